// Procedure addresses: the table behind FARPROC, window procedure replacement, and instance records
// and data.
#include <algorithm>
#include <cstring>

#include "platform/core/user_state.h"

namespace tibo::win {

FARPROC addProcedure(System& system, ProcEntry entry) {
  UserState& user = system.user();
  const FARPROC id = user.nextProc++;
  user.procs[id] = entry;
  return id;
}

LRESULT callProcedure(System& system, FARPROC proc, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  auto it = system.user().procs.find(proc);
  // An id that was freed or never given out does nothing and returns 0.
  if (it == system.user().procs.end()) return 0;
  // A copy: the procedure may free its own entry while it runs.
  const ProcEntry entry = it->second;
  // The instance bound by MakeProcInstance comes first, then the window's own, and without a
  // window record that of the code now running.
  HINSTANCE instance = entry.bound;
  if (instance == 0) {
    const WindowRecord* record = findWindow(system, window);
    instance = record ? record->instance : currentCodeInstance();
  }
  // Must live until the procedure returns: GetInstanceRecord looks up its task by the current code
  // instance.
  CodeInstanceScope code(instance);
  if (entry.windowProc) return entry.windowProc(window, message, wParam, lParam);
  if (entry.dialogProc) return entry.dialogProc(window, message, wParam, lParam);
  return 0;
}

// Lets a replacement procedure pass messages on to the one that SetWindowLong returned.
LRESULT CallWindowProc(FARPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  return system ? callProcedure(*system, proc, window, message, wParam, lParam) : 0;
}

// Each call adds a new entry, even for the same procedure and instance, and it stays until it is
// freed.
FARPROC MakeProcInstance(WNDPROC proc, HINSTANCE instance) {
  System* system = currentSystem();
  if (!system || !proc) return 0;
  return addProcedure(*system, ProcEntry{proc, nullptr, instance, true});
}

FARPROC MakeProcInstance(DLGPROC proc, HINSTANCE instance) {
  System* system = currentSystem();
  if (!system || !proc) return 0;
  return addProcedure(*system, ProcEntry{nullptr, proc, instance, true});
}

void FreeProcInstance(FARPROC proc) {
  System* system = currentSystem();
  if (!system) return;
  auto it = system->user().procs.find(proc);
  // Entries not made by MakeProcInstance stay, since windows may still reach their procedures
  // through them; unknown ids are ignored.
  if (it != system->user().procs.end() && it->second.madeByProgram) system->user().procs.erase(it);
}

std::int32_t GetWindowLong(HWND window, int index) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || index != GWL_WNDPROC) return 0;
  // The value is a table id, not an address; it is meant for CallWindowProc or SetWindowLong.
  return static_cast<std::int32_t>(record->proc);
}

std::int32_t SetWindowLong(HWND window, int index, std::int32_t value) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || index != GWL_WNDPROC) return 0;
  const FARPROC previous = record->proc;
  // The value is not looked up here; with an id the table lacks, callProcedure answers the
  // window's messages with 0.
  record->proc = static_cast<FARPROC>(value);
  return static_cast<std::int32_t>(previous);
}

// Keeps the pointer, not a copy, so the record must outlive its use by the instance.
void SetInstanceRecord(HINSTANCE instance, void* record) {
  System* system = currentSystem();
  if (Task* task = system ? system->findTask(instance) : nullptr) task->record = record;
}

void* GetInstanceRecord() {
  System* system = currentSystem();
  // Found by the instance whose code is running, so instances sharing the same code each get their
  // own record.
  Task* task = system ? system->findTask(currentCodeInstance()) : nullptr;
  return task ? task->record : nullptr;
}

void SetInstanceData(HINSTANCE instance, const void* data, int count) {
  System* system = currentSystem();
  Task* task = system ? system->findTask(instance) : nullptr;
  // A count of 0 is allowed and empties the data; a negative one changes nothing.
  if (!task || !data || count < 0) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  task->instanceData.assign(bytes, bytes + count);
  system->backend().publishInstanceData(*task, data, count);
}

int GetInstanceData(HINSTANCE instance, void* data, int count) {
  System* system = currentSystem();
  if (!system || !data || count <= 0) return 0;
  if (Task* task = system->findTask(instance)) {
    // The shorter length wins: 10 bytes stored and a count of 4 copy 4, while 4 stored and a count
    // of 10 leave the last 6 bytes of the buffer untouched.
    const int copied = std::min(count, static_cast<int>(task->instanceData.size()));
    if (copied > 0) std::memcpy(data, task->instanceData.data(), static_cast<std::size_t>(copied));
    return copied;
  }
  // An instance that is no task of this system is asked for through the backend, the counterpart
  // of publishInstanceData.
  return system->backend().readInstanceData(instance, data, count);
}

}  // namespace tibo::win
