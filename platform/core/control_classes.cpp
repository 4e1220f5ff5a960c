// The window system's own classes for dialogs, and what kind of control a window is.
#include <cstring>

#include "platform/core/controls.h"

namespace tibo::win {

namespace {

// Enters the static, button, edit and dialog classes in the system's class table, each with its
// window procedure. The class name stored here, with the style bits for buttons, later tells
// controlKind what a window is, and notifyParent carries a control's news to its parent.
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
}

ControlKind controlKind(const WindowRecord& window) {
  if (!window.windowClass) return ControlKind::Other;
  const std::string& name = window.windowClass->name;
  // Matters for buttons alone, whose type is in the low four bits: style 0x50010003 gives 3, the
  // automatic check box.
  const DWORD type = window.style & 0x0F;
  if (name == kStaticClass) return ControlKind::Static;
  if (name == kEditClass) return ControlKind::Edit;
  if (name != kButtonClass) return ControlKind::Other;
  if (type == BS_PUSHBUTTON) return ControlKind::PushButton;
  if (type == BS_DEFPUSHBUTTON) return ControlKind::DefaultPushButton;
  if (type == BS_AUTOCHECKBOX) return ControlKind::CheckBox;
  return ControlKind::Other;
}

void notifyParent(HWND control, WORD code) {
  System* system = currentSystem();
  const WindowRecord* record = system ? findWindow(*system, control) : nullptr;
  if (!record || record->parent == 0) return;
  // Returns only after the parent has handled the message. The id travels in wParam; lParam has
  // the control's handle in its low word and the code in its high word.
  SendMessage(record->parent, WM_COMMAND, static_cast<WPARAM>(record->id),
              MAKELPARAM(control, code));
}

}  // namespace tibo::win
