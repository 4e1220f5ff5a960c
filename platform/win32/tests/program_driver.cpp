// What the win32 backend's tests run in the core: the real program, and a timer's ticks.
#include "platform/win32/tests/program_driver.h"

#include <string>
#include <thread>

#include "app/tibo/window_system.h"
#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/core/profile_file.h"
#include "platform/core/system.h"
#include "platform/core/system_host.h"
#include "platform/win.h"

namespace tibo::win32::testing {

namespace {

// Runs `main` as the program named `name` on the window system tibo picks.
int runOnWindows(const std::string& name, const win::TaskMain& main) {
  // Declared in order of dependence: the system uses the backend, which was opened with the host,
  // so they are destroyed in reverse.
  win::SystemHost host;
  std::unique_ptr<win::Backend> backend = program::openWindowSystem(nullptr, host, nullptr);
  if (!backend) return -1;
  win::System system(*backend, win::defaultProfilePath(program::identity().instanceName));
  return system.runTask(name, assets::programResources(), main);
}

// Shared by timerTicks and the window procedure through the instance record.
struct TimerCount {
  int wanted = 0;
  std::vector<unsigned> ticks;
};

// Reaching `wanted` destroys the window, whose WM_DESTROY posts the quit message that ends the
// loop in timerTicks. The tick is stored before the test, so even a `wanted` of 0 records one.
win::LRESULT countingProcedure(win::HWND window, win::UINT message, win::WPARAM wParam,
                               win::LPARAM lParam) {
  auto* count = static_cast<TimerCount*>(win::GetInstanceRecord());
  if (message == win::WM_TIMER && count) {
    count->ticks.push_back(win::GetCurrentTime());
    if (static_cast<int>(count->ticks.size()) >= count->wanted) win::DestroyWindow(window);
    return 0;
  }
  if (message == win::WM_DESTROY) win::PostQuitMessage(0);
  return win::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// The thread writes `status` and others read it only after joining, so it needs no lock. It stays
// -1 until the program returns.
struct ProgramThread::Running {
  int status = -1;
  std::thread thread;
};

// The thread holds a plain pointer to Running, which stays valid because it is on the heap and the
// destructor joins before freeing it.
ProgramThread::ProgramThread() : running_(std::make_unique<Running>()) {
  running_->thread = std::thread([running = running_.get()] {
    running->status = runOnWindows(program::identity().instanceName, &host::WinMain);
  });
}

// This only waits and does not ask the program to end: its window must be closed first, or the
// wait goes on.
ProgramThread::~ProgramThread() {
  if (running_->thread.joinable()) running_->thread.join();
}

// A second call skips the wait and returns the same status.
int ProgramThread::join() {
  if (running_->thread.joinable()) running_->thread.join();
  return running_->status;
}

// The program's status is dropped, so a failure to open the window system, register the class or
// set the timer shows as too few ticks, usually none.
std::vector<unsigned> timerTicks(int count, unsigned interval) {
  TimerCount counted;
  counted.wanted = count;
  runOnWindows("ticks", [&](win::HINSTANCE instance, win::HINSTANCE, const char*, int) {
    // Set before the window exists, so that the procedure finds the record from its first
    // WM_TIMER.
    win::SetInstanceRecord(instance, &counted);
    win::WNDCLASS windowClass;
    windowClass.lpfnWndProc = countingProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "Ticks";
    if (!win::RegisterClass(&windowClass)) return 1;
    const win::HWND window = win::CreateWindow("Ticks", "Ticks", win::WS_OVERLAPPEDWINDOW, 10, 10,
                                               120, 80, 0, 0, instance, nullptr);
    if (!window || !win::SetTimer(window, 1, static_cast<win::UINT>(interval), 0)) return 2;
    win::MSG message;
    while (win::GetMessage(&message, 0, 0, 0)) win::DispatchMessage(&message);
    return 0;
  });
  return counted.ticks;
}

std::string profilePath() { return win::defaultProfilePath(program::identity().instanceName); }

}  // namespace tibo::win32::testing
