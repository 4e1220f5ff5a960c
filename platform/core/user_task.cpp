// The end of a task: what its windows, timers, procedure instances and classes leave behind.
#include <algorithm>

#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

bool programStillRuns(System& system, const Task& ended) {
  return std::any_of(system.tasks().begin(), system.tasks().end(), [&](const auto& t) {
    return t.get() != &ended && !t->ended && t->program == ended.program;
  });
}

bool classInUse(System& system, const WindowClass* windowClass) {
  return std::any_of(system.user().windows.begin(), system.user().windows.end(),
                     [windowClass](const auto& w) { return w.second.windowClass == windowClass; });
}

}  // namespace

void userTaskEnded(System& system, Task& task) {
  UserState& user = system.user();
  // The task's code is gone: its procedure instances go first, so that nothing calls into it
  // while its windows are taken away. A desktop still hooked by it gets its own procedure back.
  std::erase_if(user.procs, [&task](const auto& p) { return p.second.bound == task.instance; });
  if (WindowRecord* desktop = findWindow(system, user.desktop);
      desktop && !user.procs.contains(desktop->proc))
    desktop->proc = desktop->windowClass->proc;

  std::vector<const WindowRecord*> owned;
  for (const auto& [handle, record] : user.windows)
    if (record.task == task.instance && handle != user.desktop) owned.push_back(&record);
  std::sort(owned.begin(), owned.end(),
            [](const WindowRecord* a, const WindowRecord* b) { return a->sequence < b->sequence; });
  std::vector<HWND> windows;
  for (const WindowRecord* record : owned) windows.push_back(record->handle);
  // Removed without messages: the task's code has returned.
  for (const HWND window : windows) {
    forgetWindow(system, window);
    system.backend().destroyWindow(window);
  }

  const auto timers =
      std::erase_if(user.timers, [&task](const Timer& t) { return t.task == task.instance; });
  for (std::size_t i = 0; i < timers; ++i) system.backend().releaseTimer();

  user.queues.erase(task.instance);
  task.quitPosted = false;

  if (programStillRuns(system, task)) return;
  for (auto it = user.classes.begin(); it != user.classes.end();) {
    WindowClass* windowClass = it->second.get();
    if (windowClass->program == task.program && !classInUse(system, windowClass)) {
      user.procs.erase(windowClass->proc);
      it = user.classes.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tibo::win
