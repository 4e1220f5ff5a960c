// The clock and the sleep of the event loop: milliseconds from the performance counter, and a
// wait for the next message or a deadline on a high-resolution waitable timer, so that 120 ms
// ticks are 120 ms apart and not 109 or 125 (the default timer granularity is 15.6 ms).
#pragma once

#include "platform/win32/native.h"

namespace tibo::win32 {

class EventWait {
 public:
  EventWait();
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Milliseconds of a clock that only goes forward.
  DWORD now() const;
  // Sleeps until a message is in the thread's queue, or for `milliseconds` (negative: no limit).
  void until(int milliseconds);
  // Whether the timer is Windows' high-resolution one (else the system's period is lowered).
  bool highResolution() const { return highResolution_; }

 private:
  HANDLE timer_ = nullptr;
  bool highResolution_ = false;
  bool periodLowered_ = false;
  LARGE_INTEGER frequency_{};
};

}  // namespace tibo::win32
