// The backend's clocks.
#include "platform/x11/monotonic_clock.h"

#include <ctime>

namespace tibo::x11 {

// Reads clocks that setting the system's time does not move; the count is made in 64 bits and only
// then cut to a DWORD.
win::DWORD monotonicMilliseconds() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<win::DWORD>(static_cast<unsigned long long>(time.tv_sec) * 1000ULL +
                                 static_cast<unsigned long long>(time.tv_nsec) / 1000000ULL);
}

// Part milliseconds are dropped: 1.9 ms counts as 1.
long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace tibo::x11
