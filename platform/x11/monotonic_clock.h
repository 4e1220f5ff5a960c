// The backend's clocks: milliseconds of the system's monotonic clock, which wrap as DWORDs do,
// and the time a wait has taken.
#pragma once

#include <chrono>

#include "platform/win.h"

namespace tibo::x11 {

win::DWORD monotonicMilliseconds();

// Milliseconds since `start`, a point of the steady clock.
long millisecondsSince(std::chrono::steady_clock::time_point start);

}  // namespace tibo::x11
