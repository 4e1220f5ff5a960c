// What the win32 backend's tests run in the core, kept apart from Windows' headers (whose macros
// would rewrite the core's names): the real program on a thread of its own, and a program that
// counts its timer's ticks.
#pragma once

#include <memory>
#include <vector>

namespace tibo::win32::testing {

// tibo as tibo.exe runs it (its WinMain on the win32 backend, its profile in %APPDATA%), on a
// thread of its own; it has ended when join() returns its exit status.
class ProgramThread {
 public:
  ProgramThread();
  ~ProgramThread();
  ProgramThread(const ProgramThread&) = delete;
  ProgramThread& operator=(const ProgramThread&) = delete;
  int join();

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

// The core's clock (GetCurrentTime) at each of `count` WM_TIMERs of a window's timer set to
// `interval` ms, run as a program on the win32 backend.
std::vector<unsigned> timerTicks(int count, unsigned interval);

// Where the program keeps its profile.
std::string profilePath();

}  // namespace tibo::win32::testing
