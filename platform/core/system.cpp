// One window system and the tasks that run on it; the calling thread's current system and task.
#include "platform/core/system.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/gdi_state.h"
#include "platform/core/user_state.h"

namespace tibo::win {

namespace {
// The task register of the calling thread: which system and task its calls act on.
thread_local System* tSystem = nullptr;
thread_local Task* tTask = nullptr;
// Whose code runs: set while a procedure is called, else the task's instance.
thread_local bool tCodeInstanceSet = false;
thread_local HINSTANCE tCodeInstance = 0;
}  // namespace

System* currentSystem() { return tSystem; }
Task* currentTask() { return tTask; }

HINSTANCE currentCodeInstance() {
  if (tCodeInstanceSet) return tCodeInstance;
  return tTask ? tTask->instance : 0;
}

CodeInstanceScope::CodeInstanceScope(HINSTANCE instance)
    : savedSet_(tCodeInstanceSet), savedInstance_(tCodeInstance) {
  tCodeInstanceSet = true;
  tCodeInstance = instance;
}

CodeInstanceScope::~CodeInstanceScope() {
  tCodeInstanceSet = savedSet_;
  tCodeInstance = savedInstance_;
}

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
      profilePath_(std::move(profilePath)) {
  userSystemStarted(*this);
}

System::~System() = default;

void System::tellOnce(const std::string& subject, const std::string& line) {
  if (!told_.insert(subject).second) return;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

Task* System::findTask(HINSTANCE instance) {
  if (!handles_.is(instance, HandleKind::Instance)) return nullptr;
  auto it = std::find_if(tasks_.begin(), tasks_.end(),
                         [instance](const auto& t) { return t->instance == instance; });
  return it == tasks_.end() ? nullptr : it->get();
}

int System::runTask(const std::string& program, const ResourceTable& resources, WINMAIN main) {
  return runTask(program, resources, TaskMain(main));
}

int System::runTask(const std::string& program, const ResourceTable& resources,
                    const TaskMain& main) {
  auto owned = std::make_unique<Task>();
  Task& task = *owned;
  task.program = program;
  task.resources = &resources;
  task.instance = handles_.allocate(HandleKind::Instance);
  tasks_.push_back(std::move(owned));

  TaskScope scope(*this, &task);
  // A task starts with its own code running, whatever the thread ran before.
  CodeInstanceScope code(task.instance);
  task.previous = backend_.previousInstance(task);
  task.exitCode = main ? main(task.instance, task.previous, "", SW_SHOWNORMAL) : 0;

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
