// The program's other running instances: a table in named shared memory under a named mutex.
#include "platform/win32/program_instances.h"

#include <algorithm>
#include <cstring>

#include "platform/os/os.h"

namespace tibo::win32 {

namespace {
// As many instances as the window system has timers, and one more that finds none free.
constexpr int kRows = 32;
constexpr int kDataSize = 64;
// The window system's timers, shared by every program's instances.
constexpr int kTimerCount = 16;
}  // namespace

struct ProgramInstances::Table {
  struct Row {
    DWORD process;  // 0: free
    DWORD order;    // the order instances came in
    int dataSize;
    unsigned char data[kDataSize];
  };
  DWORD nextOrder;
  Row rows[kRows];
};

// Holds the table's mutex while it lives; a holder that died leaves it to the next.
class ProgramInstances::Locked {
 public:
  explicit Locked(HANDLE guard) : guard_(guard) {
    const DWORD result = guard_ ? WaitForSingleObject(guard_, 5000) : WAIT_FAILED;
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  ~Locked() {
    if (held_) ReleaseMutex(guard_);
  }
  bool held() const { return held_; }

 private:
  HANDLE guard_;
  bool held_ = false;
};

ProgramInstances::ProgramInstances(win::BackendHost& host, const std::string& className)
    : host_(host), name_(L"Local\\" + wideFromLatin1(className.empty() ? "Tibo" : className)) {
  guard_ = CreateMutexW(nullptr, FALSE, (name_ + L".instances.lock").c_str());
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table),
                                (name_ + L".instances").c_str());
  if (guard_ && mapping_)
    table_ = static_cast<Table*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Table)));
}

ProgramInstances::~ProgramInstances() {
  leave();
  while (!timers_.empty()) releaseTimer();
  if (table_) UnmapViewOfFile(table_);
  if (mapping_) CloseHandle(mapping_);
  if (guard_) CloseHandle(guard_);
}

// Each process numbers its own handles: later instances start theirs further on, so that
// instances started together make windows with different handles.
win::HINSTANCE ProgramInstances::join() {
  Locked lock(guard_);
  if (!table_ || !lock.held() || joined_) return 0;
  const DWORD self = GetCurrentProcessId();
  Table::Row* previous = nullptr;
  Table::Row* free = nullptr;
  int running = 0;
  for (Table::Row& row : table_->rows) {
    if (row.process != 0 && os::processGone(static_cast<long>(row.process))) row = Table::Row{};
    if (row.process == 0) {
      if (!free) free = &row;
      continue;
    }
    ++running;
    if (!previous || row.order > previous->order) previous = &row;
  }
  if (!free) return 0;
  *free = Table::Row{self, ++table_->nextOrder, 0, {}};
  joined_ = true;
  if (!previous) return 0;
  host_.numberHandlesFrom(static_cast<win::HANDLE>(0x1000 + (running % 14) * 0x1000));
  const win::HINSTANCE handle = host_.newForeignInstance();
  if (handle != 0) others_[handle] = previous->process;
  return handle;
}

void ProgramInstances::leave() {
  if (!joined_) return;
  joined_ = false;
  Locked lock(guard_);
  if (!table_ || !lock.held()) return;
  for (Table::Row& row : table_->rows)
    if (row.process == GetCurrentProcessId()) row = Table::Row{};
}

void ProgramInstances::ended() {
  leave();
  for (const auto& [handle, process] : others_) host_.releaseForeignInstance(handle);
  others_.clear();
}

void ProgramInstances::publish(const void* data, int count) {
  Locked lock(guard_);
  if (!table_ || !lock.held() || !data || count <= 0) return;
  for (Table::Row& row : table_->rows)
    if (row.process == GetCurrentProcessId()) {
      row.dataSize = std::min(count, kDataSize);
      std::memcpy(row.data, data, static_cast<std::size_t>(row.dataSize));
    }
}

int ProgramInstances::read(win::HINSTANCE other, void* data, int count) {
  const auto found = others_.find(other);
  if (found == others_.end() || !data || count <= 0) return 0;
  Locked lock(guard_);
  if (!table_ || !lock.held()) return 0;
  for (const Table::Row& row : table_->rows)
    if (row.process == found->second) {
      const int copied = std::min(count, row.dataSize);
      std::memcpy(data, row.data, static_cast<std::size_t>(copied));
      return copied;
    }
  return 0;
}

// Mutexes are owned again by the thread that owns them: the ones this instance holds are skipped.
bool ProgramInstances::acquireTimer() {
  for (int i = 0; i < kTimerCount; ++i) {
    if (std::any_of(timers_.begin(), timers_.end(), [i](const Timer& t) { return t.index == i; }))
      continue;
    const std::wstring name = name_ + L".timer." + std::to_wstring(i);
    HANDLE timer = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!timer) continue;
    const DWORD result = WaitForSingleObject(timer, 0);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      timers_.push_back(Timer{i, timer});
      return true;
    }
    CloseHandle(timer);
  }
  return false;
}

void ProgramInstances::releaseTimer() {
  if (timers_.empty()) return;
  const Timer timer = timers_.back();
  timers_.pop_back();
  ReleaseMutex(timer.mutex);
  CloseHandle(timer.mutex);
}

}  // namespace tibo::win32
