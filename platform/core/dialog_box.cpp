// Modal dialogs: DialogBox builds the dialog from its template and runs it until EndDialog; the
// owner takes no input meanwhile.
#include "platform/core/controls.h"
#include "platform/core/dialog_layout.h"
#include "platform/core/text_font.h"

namespace tibo::win {

namespace {

DialogUnits unitsOf(System& system) {
  const TextFont& font = systemTextFont(system);
  return DialogUnits{font.averageWidth(), font.height()};
}

POINT ownerOrigin(System& system, HWND owner) {
  const WindowRecord* record = findWindow(system, owner);
  return record ? POINT{record->clientRect.left, record->clientRect.top} : POINT{};
}

int defaultButtonOf(const DialogResource& dialog) {
  for (const DialogItem& item : dialog.items)
    if (item.className && std::string_view(item.className) == kButtonClass &&
        (item.style & 0x0F) == BS_DEFPUSHBUTTON)
      return item.id;
  return 0;
}

HWND firstTabStop(System& system, HWND dialog) {
  for (const HWND child : childrenOf(system, dialog)) {
    const WindowRecord* record = findWindow(system, child);
    if (record && (record->style & WS_TABSTOP) && record->visible && !record->disabled)
      return child;
  }
  return 0;
}

// The dialog window with its controls, not yet shown; 0 if it cannot be made.
HWND buildDialog(System& system, const DialogResource& dialog, HINSTANCE instance, HWND owner,
                 FARPROC proc) {
  const DialogUnits units = unitsOf(system);
  const RECT place = placeDialog(dialog, units, ownerOrigin(system, owner),
                                 system.backend().screenWidth(), system.backend().screenHeight());
  const HWND window =
      CreateWindow(kDialogClass, "", dialog.style & ~WS_VISIBLE, place.left, place.top,
                   place.width(), place.height(), owner, 0, instance, nullptr);
  if (window == 0) return 0;
  system.user().dialogs[window] = DialogState{proc, owner, defaultButtonOf(dialog), false, 0};
  for (const DialogItem& item : dialog.items) {
    const RECT at = placeItem(item, units);
    const HWND control =
        CreateWindow(item.className, item.text, item.style | WS_CHILD, at.left, at.top, at.width(),
                     at.height(), window, static_cast<HMENU>(item.id), instance, nullptr);
    if (control == 0) {
      DestroyWindow(window);
      return 0;
    }
  }
  return window;
}

const DialogState* stateOf(System& system, HWND dialog) {
  auto it = system.user().dialogs.find(dialog);
  return it == system.user().dialogs.end() ? nullptr : &it->second;
}

// The dialog's own loop: every message of the task goes on being delivered (the owner's timer
// included); the dialog's keys go through its keyboard interface. A quit request ends the
// dialog and is passed on to the loop outside.
void runDialog(System& system, HWND dialog) {
  for (;;) {
    const DialogState* state = stateOf(system, dialog);
    if (!state || state->ended) return;
    MSG msg;
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

}  // namespace

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, FARPROC proc) {
  System* system = currentSystem();
  const Task* resourcesOwner = system ? system->findTask(instance) : nullptr;
  if (!resourcesOwner || !resourcesOwner->resources) return -1;
  const DialogResource* dialog = findDialogTemplate(*resourcesOwner->resources, templateName);
  if (!dialog) return -1;
  if (!findWindow(*system, owner)) owner = 0;
  const HWND window = buildDialog(*system, *dialog, instance, owner, proc);
  if (window == 0) return -1;

  const HWND focusBefore = GetFocus();
  const HWND first = firstTabStop(*system, window);
  if (SendMessage(window, WM_INITDIALOG, first, 0) != 0 && first != 0) focusByKeyboard(first);
  if (IsWindow(window)) moveDefaultMark(*system, window);
  const bool ownerWasEnabled = owner != 0 && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (const DialogState* state = stateOf(*system, window); state && !state->ended)
    ShowWindow(window, SW_SHOW);
  runDialog(*system, window);

  const DialogState* state = stateOf(*system, window);
  const int result = state ? state->result : -1;
  // The owner is enabled again before the dialog goes, so that it becomes the active window.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  DestroyWindow(window);
  if (IsWindow(focusBefore)) SetFocus(focusBefore);
  return result;
}

void EndDialog(HWND dialog, int result) {
  System* system = currentSystem();
  if (!system) return;
  auto it = system->user().dialogs.find(dialog);
  if (it == system->user().dialogs.end()) return;
  it->second.ended = true;
  it->second.result = result;
}

}  // namespace tibo::win
