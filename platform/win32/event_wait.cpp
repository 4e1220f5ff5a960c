// The clock and the sleep of the event loop.
#include "platform/win32/event_wait.h"

#include <timeapi.h>

namespace tibo::win32 {

namespace {
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif
}  // namespace

// Windows before 10 (1803), and Wine, may have no high-resolution timer: the ordinary one with
// the system's timer period lowered to 1 ms for as long as the program runs.
EventWait::EventWait() {
  QueryPerformanceFrequency(&frequency_);
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  highResolution_ = timer_ != nullptr;
  if (!timer_) {
    timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    periodLowered_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  }
}

EventWait::~EventWait() {
  if (timer_) CloseHandle(timer_);
  if (periodLowered_) timeEndPeriod(1);
}

DWORD EventWait::now() const {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  if (frequency_.QuadPart <= 0) return GetTickCount();
  const long long seconds = counter.QuadPart / frequency_.QuadPart;
  const long long rest = counter.QuadPart % frequency_.QuadPart;
  return static_cast<DWORD>(seconds * 1000 + rest * 1000 / frequency_.QuadPart);
}

void EventWait::until(int milliseconds) {
  const bool timed = milliseconds >= 0 && timer_ != nullptr;
  if (timed) {
    LARGE_INTEGER due{};
    due.QuadPart = -10000LL * milliseconds;  // relative, in 100 ns steps
    if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
      Sleep(static_cast<DWORD>(milliseconds));
      return;
    }
  }
  MsgWaitForMultipleObjectsEx(
      timed ? 1 : 0, timed ? &timer_ : nullptr,
      milliseconds >= 0 && !timed ? static_cast<DWORD>(milliseconds) : INFINITE, QS_ALLINPUT,
      MWMO_INPUTAVAILABLE);
  if (timed) CancelWaitableTimer(timer_);
}

}  // namespace tibo::win32
