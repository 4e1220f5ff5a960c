// One window system: its backend, handles, graphics and window state, and the tasks that run on it.
//
// The calls of win.h act on the system of the calling thread's task. A task
// is one running instance of a program (one WinMain); a simulated world runs
// several tasks on one system, one at a time, as the 16-bit system did.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/handles.h"
#include "platform/core/task.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace tibo::win {

struct GdiState;   // gdi_state.h: bitmaps, brushes, device contexts, icons, cursors
struct UserState;  // user_state.h: classes, windows, queues, timers, procedures

// A task's entry point; WinMain itself, or any callable of its shape (tests).
using TaskMain = std::function<int(HINSTANCE, HINSTANCE, const char*, int)>;

class System {
 public:
  System(Backend& backend, std::string profilePath);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  Backend& backend() { return backend_; }
  HandleTable& handles() { return handles_; }
  GdiState& gdi() { return *gdi_; }
  UserState& user() { return *user_; }
  // The INI file behind GetProfileInt, GetProfileString and WriteProfileString.
  const std::string& profilePath() const { return profilePath_; }
  // Writes `line` and a line break to standard error the first time anything is told about
  // `subject`, so that a run says each kind of trouble once.
  void tellOnce(const std::string& subject, const std::string& line);

  // Runs `main` as a new task of `program` on the calling thread, until it returns.
  int runTask(const std::string& program, const ResourceTable& resources, WINMAIN main);
  int runTask(const std::string& program, const ResourceTable& resources, const TaskMain& main);

  Task* findTask(HINSTANCE instance);
  const std::vector<std::unique_ptr<Task>>& tasks() const { return tasks_; }

 private:
  Backend& backend_;
  HandleTable handles_;
  std::unique_ptr<GdiState> gdi_;
  std::unique_ptr<UserState> user_;
  std::string profilePath_;
  std::set<std::string> told_;
  std::vector<std::unique_ptr<Task>> tasks_;
};

// The system and task of the calling thread, set by runTask; null outside a task.
System* currentSystem();
Task* currentTask();

// The instance whose code runs on the calling thread: the procedure being
// called (a window's procedure runs with its window's instance, a procedure
// instance with the instance it is bound to), else the current task's.
HINSTANCE currentCodeInstance();

// While alive, the calling thread runs code of `instance` (calls nest).
class CodeInstanceScope {
 public:
  explicit CodeInstanceScope(HINSTANCE instance);
  ~CodeInstanceScope();
  CodeInstanceScope(const CodeInstanceScope&) = delete;
  CodeInstanceScope& operator=(const CodeInstanceScope&) = delete;

 private:
  bool savedSet_;
  HINSTANCE savedInstance_;
};

// While alive, the calling thread works on `system` as `task` (for backends
// and tests that call into the core outside runTask).
class TaskScope {
 public:
  TaskScope(System& system, Task* task);
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

 private:
  System* savedSystem_;
  Task* savedTask_;
};

// ---- Events that backends report to the core ----

// The window system moved, resized, minimised, maximised or restored a window:
// the core stores the rectangles and sends WM_MOVE and/or WM_SIZE (in that
// order, as the real system does) to the window before returning.
void placementChanged(HWND window, const Placement& placement);
// Part of a window (`area` in its client coordinates) needs painting again:
// it is invalidated with erase. The desktop repaints such a part at once,
// through its window procedure, before the call returns.
void exposed(HWND window, const RECT& area);
// The window system destroyed or lost a native window.
void nativeWindowGone(HWND window);
// The window is on the screen for the first time: its timers that have not expired yet expire
// now, so that what they draw is there as the window appears, not a period later.
void firstShown(HWND window);
// The screen has changed its size: the desktop window takes the new one, and each top-level
// window hears of it as of a move of its own (WM_MOVE), so that what it keeps of the screen
// follows at once.
void screenChanged();

}  // namespace tibo::win
