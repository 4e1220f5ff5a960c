// Cooperative tasks of a simulated world: one thread per task, of which exactly one runs at a time.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/system.h"
#include "platform/sim/sim_backend.h"

namespace tibo::sim {

enum class TaskState { Starting, Running, Waiting, Finished };

struct SimTask {
  int ordinal = 0;  // 1 for the first task started in the world, and so on
  std::string program;
  const win::ResourceTable* resources = nullptr;
  win::TaskMain main;
  std::thread thread;
  win::Task* task = nullptr;  // while it runs
  win::HINSTANCE instance = 0;
  TaskState state = TaskState::Starting;
  DWORD deadline = win::kNoDeadline;        // while waiting
  std::deque<std::function<void()>> inbox;  // run on the task's thread when it next waits
  int exitCode = 0;
  std::condition_variable turn;
};

// The turn passes only when the task that has it waits for messages or ends;
// between tasks it comes back to the driver (the thread that runs the world).
class TaskRunner : public TaskHost {
 public:
  explicit TaskRunner(win::System& system, SimBackend& backend);
  ~TaskRunner() override;
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // A new task, which runs `main` when the driver first gives it the turn; its ordinal.
  int spawn(const std::string& program, const win::ResourceTable& resources, win::TaskMain main);

  // ---- Driver side ----
  // Gives the turn, in order of start, to every task that has something to do; false if none had.
  bool runReady();
  // The earliest deadline of a waiting task, or kNoDeadline.
  DWORD nextDeadline() const;
  // How far a task that is alone with its next deadline may move the clock on by itself, as
  // the driver would have: nothing else can happen up to there (the end of the run, or just
  // before the next script event).
  void setHorizon(DWORD horizon) { horizon_ = horizon; }
  // `action` runs on the task's thread, the next time it waits, as a message it handles would.
  bool post(int ordinal, std::function<void()> action);
  // Asks every task to end (each GetMessage returns FALSE from now on) and joins their threads.
  void stopAll();

  SimTask* byOrdinal(int ordinal);
  const SimTask* byOrdinal(int ordinal) const;
  int count() const { return static_cast<int>(tasks_.size()); }

  // ---- TaskHost, called on a task's own thread ----
  void taskStarted(win::Task& task) override;
  void wait(win::Task& task, DWORD deadline) override;

 private:
  bool ready(const SimTask& task) const;
  DWORD deadlineOf(const SimTask& task) const;
  bool aloneUntil(const SimTask& self, DWORD deadline) const;
  void give(SimTask& task);
  void threadMain(SimTask& task);
  SimTask* holding();

  win::System& system_;
  SimBackend& backend_;
  std::vector<std::unique_ptr<SimTask>> tasks_;
  std::mutex mutex_;
  std::condition_variable driverTurn_;
  int holder_ = 0;  // the ordinal of the task that has the turn; 0: the driver
  DWORD horizon_ = 0;
  bool stopping_ = false;
};

}  // namespace tibo::sim
