// The program's alarm for the next tick: the X server holds this client's requests until the
// tick is due, so that what was asked for ahead is answered then, and its answer wakes the
// program once per tick.
//
// The hold is a SYNC Await on the server's clock, or on a counter of our own that the second
// connection (SecondConnection's, which is never held) raises to end the hold at once (an event
// came that the program will answer, or the pointer is wanted now). Without the SYNC extension
// nothing is ever held.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>
#include <xcb/sync.h>

namespace tibo::x11 {

class SyncHold {
 public:
  // `releaser`: the second connection; without one nothing is ever held.
  SyncHold(Display* display, xcb_connection_t* releaser);
  ~SyncHold();
  SyncHold(const SyncHold&) = delete;
  SyncHold& operator=(const SyncHold&) = delete;

  bool available() const { return releaser_ != nullptr; }
  // Holds every later request of this client until `ms` milliseconds from when the server
  // reads this one, or until release().
  void hold(int ms);
  // Whether a hold is out that the server may not have ended yet.
  bool holding();
  // Ends the hold now.
  void release();
  // Whether the last hold was ended by release().
  bool released() const { return released_; }

 private:
  bool setUp(xcb_connection_t* releaser);

  Display* display_;
  xcb_connection_t* connection_;
  xcb_connection_t* releaser_ = nullptr;  // the second connection: it alone can end a hold
  XSyncCounter serverTime_ = None;
  XSyncCounter releases_ = None;  // ours; raised by one per release
  std::int64_t releasesSent_ = 0;
  unsigned holdRequest_ = 0;  // the last hold's request number
  bool released_ = false;
  bool ended_ = true;  // the server has let the last hold go
};

}  // namespace tibo::x11
