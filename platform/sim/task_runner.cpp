// Cooperative tasks of a simulated world: one thread per task, of which exactly one runs at a time.
#include "platform/sim/task_runner.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/user_state.h"

namespace tibo::sim {

namespace {
// Rounds of asking for an end before a task that will not end is left behind.
constexpr int kStopRounds = 1000;
}  // namespace

TaskRunner::TaskRunner(win::System& system, SimBackend& backend)
    : system_(system), backend_(backend) {}

TaskRunner::~TaskRunner() { stopAll(); }

// The ordinal is the task's place in tasks_ plus one, and entries are never removed, so byOrdinal
// can index directly. The thread starts at once but blocks in threadMain until give hands it the
// turn. It keeps a reference to the SimTask, which stays valid when the vector grows because each
// one is held by pointer.
int TaskRunner::spawn(const std::string& program, const win::ResourceTable& resources,
                      win::TaskMain main) {
  auto owned = std::make_unique<SimTask>();
  SimTask& task = *owned;
  task.ordinal = static_cast<int>(tasks_.size()) + 1;
  task.program = program;
  task.resources = &resources;
  task.main = std::move(main);
  tasks_.push_back(std::move(owned));
  task.thread = std::thread([this, &task] { threadMain(task); });
  return task.ordinal;
}

void TaskRunner::threadMain(SimTask& task) {
  {
    std::unique_lock lock(mutex_);
    // The predicate also covers a turn given before this thread got here: holder_ already matches,
    // so the missed notification does no harm.
    task.turn.wait(lock, [&] { return holder_ == task.ordinal; });
  }
  task.state = TaskState::Running;
  task.exitCode = system_.runTask(task.program, *task.resources, task.main);
  task.task = nullptr;
  task.inbox.clear();
  std::lock_guard lock(mutex_);
  // Finished is set before the turn goes back, so give sees it on waking and joins the thread.
  // Actions still in the inbox were dropped above without running.
  task.state = TaskState::Finished;
  holder_ = 0;
  driverTurn_.notify_one();
}

SimTask* TaskRunner::holding() {
  for (auto& task : tasks_)
    if (task->ordinal == holder_) return task.get();
  return nullptr;
}

void TaskRunner::taskStarted(win::Task& task) {
  if (SimTask* running = holding()) {
    running->task = &task;
    running->instance = task.instance;
  }
}

// The earlier of the deadline the task went to wait with and its current one. If it waits until
// 500 and another task sets it a timer due at 200, the result is 200.
DWORD TaskRunner::deadlineOf(const SimTask& task) const {
  if (task.state != TaskState::Waiting) return win::kNoDeadline;
  // Its timers may have changed since it began to wait (another task set one on its window).
  const DWORD live = task.task ? win::userTaskDeadline(system_, *task.task) : win::kNoDeadline;
  return std::min(task.deadline, live);
}

// True if nothing else can happen before the deadline. With the clock at 100 and the horizon at
// 200, a deadline of 150 qualifies unless another task is ready or due by 150, or the desktop has
// an update pending. While stopping it is always false, so wait cannot skip posting the quit.
bool TaskRunner::aloneUntil(const SimTask& self, DWORD deadline) const {
  if (stopping_ || deadline == win::kNoDeadline || deadline > horizon_ ||
      deadline <= backend_.now())
    return false;
  for (const auto& other : tasks_) {
    if (other.get() == &self) continue;
    if (ready(*other) || deadlineOf(*other) <= deadline) return false;
  }
  const win::WindowRecord* desktop = win::findWindow(system_, system_.user().desktop);
  return !(desktop && desktop->hasUpdate);
}

void TaskRunner::wait(win::Task& task, DWORD deadline) {
  SimTask* self = holding();
  // Only the task that has the turn may wait; any other call returns at once.
  if (!self || self->task != &task) return;
  if (aloneUntil(*self, deadline)) {
    // What the driver would do next is to move the clock to this deadline and give this task
    // the turn again: done here, without the two thread switches.
    backend_.setNow(deadline);
    return;
  }
  self->deadline = deadline;
  {
    std::unique_lock lock(mutex_);
    self->state = TaskState::Waiting;
    holder_ = 0;
    driverTurn_.notify_one();
    self->turn.wait(lock, [&] { return holder_ == self->ordinal; });
  }
  self->state = TaskState::Running;
  while (!self->inbox.empty()) {
    auto action = std::move(self->inbox.front());
    // Taken off the queue before it runs, so an action that itself waits does not find itself
    // there again.
    self->inbox.pop_front();
    action();
  }
  // Set again after each wait while stopping, so a task that goes on to another message loop is
  // told to quit there too.
  if (stopping_) task.quitPosted = true;
}

bool TaskRunner::ready(const SimTask& task) const {
  if (task.state == TaskState::Starting) return true;
  if (task.state != TaskState::Waiting) return false;
  if (stopping_ || !task.inbox.empty()) return true;
  if (deadlineOf(task) <= backend_.now()) return true;
  return task.task && win::userTaskReady(system_, *task.task, backend_.now());
}

void TaskRunner::give(SimTask& task) {
  {
    std::unique_lock lock(mutex_);
    holder_ = task.ordinal;
    task.turn.notify_one();
    driverTurn_.wait(lock, [&] { return holder_ == 0; });
  }
  if (task.state == TaskState::Finished && task.thread.joinable()) task.thread.join();
}

// One pass gives each ready task one turn. If task 2 makes task 1 ready, task 1 runs only in the
// next pass, so settling means calling this until it returns false.
bool TaskRunner::runReady() {
  bool ran = false;
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    SimTask& task = *tasks_[i];
    if (!ready(task)) continue;
    give(task);
    ran = true;
  }
  return ran;
}

DWORD TaskRunner::nextDeadline() const {
  DWORD next = win::kNoDeadline;
  for (const auto& task : tasks_) next = std::min(next, deadlineOf(*task));
  return next;
}

// True means queued, not run: a task that ends before its next wait drops the action.
bool TaskRunner::post(int ordinal, std::function<void()> action) {
  SimTask* task = byOrdinal(ordinal);
  if (!task || task->state == TaskState::Finished) return false;
  task->inbox.push_back(std::move(action));
  return true;
}

void TaskRunner::stopAll() {
  // From here on every waiting task counts as ready, so each round gives every unfinished task a
  // turn.
  stopping_ = true;
  backend_.refuseNewWindows(true);
  for (int round = 0; round < kStopRounds; ++round) {
    const bool allDone = std::all_of(tasks_.begin(), tasks_.end(),
                                     [](const auto& t) { return t->state == TaskState::Finished; });
    if (allDone) break;
    runReady();
  }
  for (auto& task : tasks_) {
    if (task->thread.joinable() && task->state == TaskState::Finished) task->thread.join();
    if (task->thread.joinable()) {
      std::fprintf(stderr, "sim: task %d (%s) does not end; left behind\n", task->ordinal,
                   task->program.c_str());
      // Destroying a std::thread that is still joinable would terminate the whole process.
      task->thread.detach();
    }
  }
}

SimTask* TaskRunner::byOrdinal(int ordinal) {
  if (ordinal < 1 || ordinal > static_cast<int>(tasks_.size())) return nullptr;
  return tasks_[static_cast<std::size_t>(ordinal) - 1].get();
}

const SimTask* TaskRunner::byOrdinal(int ordinal) const {
  if (ordinal < 1 || ordinal > static_cast<int>(tasks_.size())) return nullptr;
  return tasks_[static_cast<std::size_t>(ordinal) - 1].get();
}

}  // namespace tibo::sim
