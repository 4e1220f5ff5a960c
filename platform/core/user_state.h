// The window state of one window system: classes, windows, message queues, timers, procedures.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/system.h"

namespace tibo::win {

// One entry of the procedure table behind FARPROC values.
struct ProcEntry {
  WNDPROC windowProc = nullptr;
  DLGPROC dialogProc = nullptr;
  HINSTANCE bound = 0;         // MakeProcInstance: the instance the procedure runs with
  bool madeByProgram = false;  // only those are freed by FreeProcInstance
};

struct WindowClass {
  std::string name;
  std::string
      program;  // the program that registered it: it goes when that program's last task ends
  UINT style = 0;
  FARPROC proc = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  WNDCLASS registered;  // as given, for GetClassInfo
};

// What a control keeps besides its window record (the edit field's caret, a box's tick).
struct ControlData {
  virtual ~ControlData() = default;
};

struct WindowRecord {
  HWND handle = 0;
  std::uint32_t sequence = 0;  // creation order, for deterministic scans
  WindowClass* windowClass = nullptr;
  std::string title;
  DWORD style = 0;
  HINSTANCE instance = 0;  // CreateWindow's instance: the window procedure runs with it
  HINSTANCE task = 0;      // the task whose queue gets the window's messages; 0: the system's
  FARPROC proc = 0;
  RECT windowRect;  // screen coordinates
  RECT clientRect;  // screen coordinates
  HWND parent = 0;  // a child window's parent; 0 for a top-level window
  HWND owner = 0;   // a top-level window's owner (a dialog's), or 0
  int id = 0;       // a child window's id
  RECT childRect;   // a child window: its rectangle in the parent's client coordinates
  bool disabled = false;
  std::unique_ptr<ControlData> control;
  int sizeType = SIZENORMAL;
  bool placed = false;  // a placement has been reported: the first one sends WM_MOVE and WM_SIZE
  bool visible = false;
  bool destroying = false;
  bool hasUpdate = false;
  bool eraseUpdate = false;
  RECT update;     // client coordinates
  RECT eraseArea;  // while BeginPaint erases: the area being erased
  HMENU systemMenu = 0;
};

struct Timer {
  HWND window = 0;
  UINT id = 0;
  UINT interval = 0;
  DWORD due = 0;
  FARPROC callback = 0;
  HINSTANCE task = 0;
  std::uint32_t sequence = 0;
  bool expired = false;  // it has expired since it was set
  bool resting = false;  // its expiries from restFrom to due pass unseen while the pointer rests
  DWORD restFrom = 0;
  UINT unseen = 0;  // how many passed unseen in the last rest, until the program asks
};

struct Menu {
  HWND window = 0;
  std::vector<MenuItem> items;
};

struct TaskQueue {
  std::deque<MSG> posted;
};

// A modal dialog while it runs.
struct DialogState {
  FARPROC proc = 0;  // the dialog procedure
  HWND owner = 0;
  int defaultId = 0;  // the id of the template's default push button, or 0
  bool ended = false;
  int result = 0;
};

struct UserState {
  std::map<std::string, std::unique_ptr<WindowClass>> classes;
  std::map<HWND, WindowRecord> windows;
  HWND desktop = 0;
  // Stands for another program's window while it is the active one; it has no record.
  HWND foreignActive = 0;
  std::map<FARPROC, ProcEntry> procs;
  FARPROC nextProc = 0x00010000;  // ids are never reused, so a freed one stays harmless
  std::map<HINSTANCE, TaskQueue> queues;
  std::vector<Timer> timers;
  std::map<HMENU, Menu> menus;
  std::map<HWND, DialogState> dialogs;
  HWND focus = 0;
  HWND capture = 0;
  // Where the pointer was last seen over the program's windows, where the window system knows it
  // only there (no globalPointer).
  POINT pointerSeen{};
  bool shiftDown = false;  // as the key messages taken from the queues tell
  bool controlDown = false;
  std::uint32_t nextSequence = 1;
  UINT nextClassAtom = 0xC000;
  UINT nextTaskTimerId = 0x7F00;  // SetTimer without a window and without an id
};

// The system made its desktop window: a window of its own class, whose client area is the screen.
void userSystemStarted(System& system);

// A task ended: its windows are destroyed, its timers killed, its procedure instances freed.
void userTaskEnded(System& system, Task& task);

// Whether GetMessage of `task` would return at once at time `now` (without filters).
bool userTaskReady(System& system, const Task& task, DWORD now);
// The time of the task's next timer expiry, or kNoDeadline.
DWORD userTaskDeadline(System& system, const Task& task);

// ---- Shared by the window sources ----

WindowRecord* findWindow(System& system, HWND window);
WindowClass* findWindowClass(System& system, const char* name);
// Calls procedure `proc` for `window` with the instance it runs with; 0 for an unknown id.
LRESULT callProcedure(System& system, FARPROC proc, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam);
FARPROC addProcedure(System& system, ProcEntry entry);
// Drops a window's record and everything that belongs to it (timers, posted messages, menu).
void forgetWindow(System& system, HWND window);
void killTimersOf(System& system, HWND window);
RECT clientArea(const WindowRecord& window);  // (0, 0, width, height)
// The top-level window that a window belongs to (itself for a top-level window).
HWND topLevelOf(System& system, HWND window);
bool isDescendant(System& system, HWND window, HWND ancestor);  // true for the window itself
// The window and its ancestors are shown.
bool shownWithAncestors(System& system, const WindowRecord& window);
// The window and its ancestors are enabled.
bool enabledWithAncestors(System& system, HWND window);
// The children of `parent` in creation order.
std::vector<HWND> childrenOf(System& system, HWND parent);
// An input message taken from a queue: sent to the focus or the control under the pointer,
// and the key state followed; false when it is for a disabled window and is dropped.
bool routeInput(System& system, MSG* msg);
// The pointer as the program may know it (GetCursorPos, a message's point).
POINT pointerPosition(System& system);
// A task's input state after one of its windows has gone.
void inputWindowGone(System& system, HWND window);

}  // namespace tibo::win
