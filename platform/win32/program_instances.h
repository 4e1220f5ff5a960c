// The program's other running instances in this session: which one ran before this one, and the
// instance data they publish; and the timers they hold between them.
//
// A named mutex guards a small table in named shared memory: one row per running instance (its
// process, the order it came in, its data). A row whose process has ended is dropped, so an
// instance that was killed leaves nothing behind. Timers are named mutexes, one per timer the
// window system has: owning one is holding that timer, and Windows lets go of it when the
// process ends, however it ends.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/win32/native.h"

namespace tibo::win32 {

class ProgramInstances {
 public:
  // Filed under the program's class name.
  ProgramInstances(win::BackendHost& host, const std::string& className);
  ~ProgramInstances();
  ProgramInstances(const ProgramInstances&) = delete;
  ProgramInstances& operator=(const ProgramInstances&) = delete;

  bool ready() const { return table_ != nullptr; }

  // Joins the running instances: the handle of the one before, or 0 for the first.
  win::HINSTANCE join();
  // This instance ends: it leaves the table, and lets go of the handles of the others.
  void ended();
  void publish(const void* data, int count);
  // Up to `count` bytes of `other`'s data; 0 when it is not one of the others or has gone.
  int read(win::HINSTANCE other, void* data, int count);

  // One of the window system's timers; false when all are held.
  bool acquireTimer();
  void releaseTimer();

 private:
  struct Table;
  class Locked;
  void leave();

  win::BackendHost& host_;
  std::wstring name_;
  HANDLE guard_ = nullptr;    // the mutex over the table
  HANDLE mapping_ = nullptr;  // the shared memory
  Table* table_ = nullptr;
  bool joined_ = false;
  std::unordered_map<win::HINSTANCE, DWORD> others_;  // the handles of the others: their processes
  struct Timer {
    int index;
    HANDLE mutex;
  };
  std::vector<Timer> timers_;  // the timers this instance holds
};

}  // namespace tibo::win32
