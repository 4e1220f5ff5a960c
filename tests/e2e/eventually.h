// Waiting in the end-to-end tests for what a program, a server or a compositor does in its own
// time.
#pragma once

#include <chrono>
#include <thread>

namespace tibo::e2e {

// How long a test waits for what it needs before it fails: far longer than the program, the
// server and the window manager take, even on a loaded machine.
inline constexpr int kWaitMs = 30000;

// Polls `condition` until it holds or `ms` have passed; the cat moves every 120 ms, so a 20 ms
// poll sees every step. The caller says what it waited for when this gives false.
template <typename Condition>
bool eventually(Condition condition, int ms = kWaitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tibo::e2e
