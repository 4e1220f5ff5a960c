// One window system and the tasks that run on it; the calling thread's current system and task.
#include "platform/core/system.h"

#include <algorithm>
#include <utility>

#include "platform/core/gdi_state.h"
#include "platform/core/user_state.h"

namespace tibo::win {

namespace {
// The task register of the calling thread: which system and task its calls act on.
thread_local System* tSystem = nullptr;
thread_local Task* tTask = nullptr;
}  // namespace

System* currentSystem() { return tSystem; }
Task* currentTask() { return tTask; }

TaskScope::TaskScope(System& system, Task* task) : savedSystem_(tSystem), savedTask_(tTask) {
  tSystem = &system;
  tTask = task;
}

TaskScope::~TaskScope() {
  tSystem = savedSystem_;
  tTask = savedTask_;
}

System::System(Backend& backend, std::string profilePath)
    : backend_(backend),
      gdi_(std::make_unique<GdiState>()),
      user_(std::make_unique<UserState>()),
      profilePath_(std::move(profilePath)) {}

System::~System() = default;

Task* System::findTask(HINSTANCE instance) {
  if (!handles_.is(instance, HandleKind::Instance)) return nullptr;
  auto it = std::find_if(tasks_.begin(), tasks_.end(),
                         [instance](const auto& t) { return t->instance == instance; });
  return it == tasks_.end() ? nullptr : it->get();
}

int System::runTask(const std::string& program, const ResourceTable& resources, WINMAIN main) {
  auto owned = std::make_unique<Task>();
  Task& task = *owned;
  task.program = program;
  task.resources = &resources;
  task.instance = handles_.allocate(HandleKind::Instance);
  tasks_.push_back(std::move(owned));

  TaskScope scope(*this, &task);
  task.previous = backend_.previousInstance(task);
  task.exitCode = main(task.instance, task.previous, "", SW_SHOWNORMAL);

  userTaskEnded(*this, task);
  gdiTaskEnded(*this, task);
  task.ended = true;
  backend_.instanceEnded(task);
  handles_.release(task.instance);
  int exitCode = task.exitCode;
  std::erase_if(tasks_, [&task](const auto& t) { return t.get() == &task; });
  return exitCode;
}

}  // namespace tibo::win
