// Window classes, their cursors, and the desktop window that every system starts with.
#include <cstring>

#include "platform/core/controls.h"
#include "platform/core/gdi.h"
#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// Keeps the window classes of a system, finds them by name, and creates the desktop window.
// userSystemStarted runs from the System constructor and registers the desktop's class, its window
// and then the control classes. Later calls from programs go through currentSystem: RegisterClass
// adds a class, GetClassInfo reads it back, and SetClassWord changes its cursor. The system's
// class table owns the classes, while window records point to them.
constexpr const char* kDesktopClass = "#32769";

// The desktop's own procedure: it paints the desktop background when erased.
LRESULT desktopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  if (message == WM_ERASEBKGND && system) {
    if (const WindowRecord* desktop = findWindow(*system, window))
      system->backend().paintDesktop(desktop->eraseArea);
    // Erasing is reported as done even when no record of the window is found.
    return 1;
  }
  if (message == WM_CLOSE || message == WM_SYSCOMMAND) return 0;  // the desktop never goes
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

WindowClass* findWindowClass(System& system, const char* name) {
  if (!name) return nullptr;
  auto it = system.user().classes.find(name);
  return it == system.user().classes.end() ? nullptr : it->second.get();
}

void userSystemStarted(System& system) {
  UserState& user = system.user();
  auto desktopClass = std::make_unique<WindowClass>();
  desktopClass->name = kDesktopClass;
  desktopClass->proc = addProcedure(system, ProcEntry{desktopProcedure, nullptr, 0, false});
  desktopClass->registered.lpszClassName = kDesktopClass;
  desktopClass->registered.lpfnWndProc = desktopProcedure;

  const HWND handle = system.handles().allocate(HandleKind::Window);
  WindowRecord& desktop = user.windows[handle];
  desktop.handle = handle;
  desktop.sequence = user.nextSequence++;
  // This plain pointer stays good after the class moves into the table below, since moving a
  // unique_ptr does not move the object it owns.
  desktop.windowClass = desktopClass.get();
  desktop.proc = desktopClass->proc;
  const RECT screen =
      wrappedRect(0, 0, system.backend().screenWidth(), system.backend().screenHeight());
  desktop.windowRect = screen;
  desktop.clientRect = screen;
  desktop.visible = true;
  desktop.placed = true;
  user.desktop = handle;
  user.classes[kDesktopClass] = std::move(desktopClass);
  registerControlClasses(system);
}

UINT RegisterClass(const WNDCLASS* wc) {
  System* system = currentSystem();
  if (!system || !wc || !wc->lpszClassName || !wc->lpfnWndProc || !*wc->lpszClassName) return 0;
  if (findWindowClass(*system, wc->lpszClassName)) return 0;  // one class of a name per system
  auto windowClass = std::make_unique<WindowClass>();
  windowClass->name = wc->lpszClassName;
  // A class registered while a system but no task is current gets an empty program name.
  windowClass->program = currentTask() ? currentTask()->program : std::string();
  windowClass->style = wc->style;
  windowClass->proc = addProcedure(*system, ProcEntry{wc->lpfnWndProc, nullptr, 0, false});
  windowClass->instance = wc->hInstance;
  windowClass->icon = wc->hIcon;
  windowClass->cursor = wc->hCursor;
  windowClass->background = wc->hbrBackground;
  windowClass->registered = *wc;
  windowClass->registered.lpszClassName = nullptr;  // the caller's text may not outlive the call
  windowClass->registered.lpszMenuName = nullptr;
  // The name can still be read as the key here: std::move is only a cast, and the pointer is
  // emptied by the assignment itself, after the table entry has been found.
  system->user().classes[windowClass->name] = std::move(windowClass);
  return system->user().nextClassAtom++;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
  System* system = currentSystem();
  WindowClass* windowClass = system ? findWindowClass(*system, className) : nullptr;
  if (!windowClass) return FALSE;
  if (wc) {
    *wc = windowClass->registered;
    // The cursor comes from the class, as SetClassWord may have changed it since registration. The
    // name points into the class's own string, because the stored copy of the caller's pointer was
    // cleared.
    wc->hCursor = windowClass->cursor;
    wc->lpszClassName = windowClass->name.c_str();
  }
  return TRUE;
}

WORD SetClassWord(HWND window, int index, WORD value) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  // A result of 0 is ambiguous: it stands for an unknown window or another index, but also for a
  // class that had no cursor before.
  if (!record || !record->windowClass || index != GCW_HCURSOR) return 0;
  WindowClass* windowClass = record->windowClass;
  const WORD previous = windowClass->cursor;
  windowClass->cursor = value;
  const CursorResource* picture = cursorResource(*system, value);
  // The cursor belongs to the class, so the backend is told for every window that shares it, not
  // just the one named in the call.
  for (const auto& [handle, other] : system->user().windows)
    if (other.windowClass == windowClass) system->backend().setCursor(handle, picture);
  return previous;
}

}  // namespace tibo::win
