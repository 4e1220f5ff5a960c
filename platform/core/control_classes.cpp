// The window system's own classes for dialogs, and what a control is to its dialog.
#include <cstring>

#include "platform/core/controls.h"

namespace tibo::win {

namespace {

// Enters the built-in control and dialog classes into the system's class table, which takes
// ownership of each and is keyed by name. The other two functions carry messages between a dialog
// and its controls.
void addClass(System& system, const char* name, WNDPROC procedure) {
  auto windowClass = std::make_unique<WindowClass>();
  windowClass->name = name;
  windowClass->proc = addProcedure(system, ProcEntry{procedure, nullptr, 0, false});
  windowClass->registered.lpszClassName = nullptr;
  windowClass->registered.lpfnWndProc = procedure;
  system.user().classes[name] = std::move(windowClass);
}

}  // namespace

void registerControlClasses(System& system) {
  addClass(system, kStaticClass, staticProcedure);
  addClass(system, kButtonClass, buttonProcedure);
  addClass(system, kEditClass, editProcedure);
  addClass(system, kDialogClass, dialogProcedure);
  addClass(system, kMenuClass, menuProcedure);
  addClass(system, kMessageBoxClass, messageBoxProcedure);
}

// A handle that is no longer a window answers 0, which sets no DLGC_ flag.
UINT dialogCode(HWND control) {
  return IsWindow(control) ? static_cast<UINT>(SendMessage(control, WM_GETDLGCODE, 0, 0)) : 0;
}

void notifyParent(HWND control, WORD code) {
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, control) : nullptr;
  if (!record || record->parent == 0) return;
  // Sent, not posted: the parent has handled the code when this returns, and may have destroyed
  // the control.
  SendMessage(record->parent, WM_COMMAND, static_cast<WPARAM>(record->id),
              MAKELPARAM(control, code));
}

}  // namespace tibo::win
