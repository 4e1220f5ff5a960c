// A dialog's keyboard interface: Tab and Shift+Tab through the tab stops, Enter, Escape; other
// input goes to the controls.
#include <algorithm>

#include "platform/core/controls.h"

namespace tibo::win {

namespace {

std::vector<HWND> tabStops(System& system, HWND dialog) {
  std::vector<HWND> stops;
  for (const HWND child : childrenOf(system, dialog)) {
    const WindowRecord* record = findWindow(system, child);
    if (record && (record->style & WS_TABSTOP) && record->visible && !record->disabled)
      stops.push_back(child);
  }
  return stops;
}

// The focus to the next (or previous) tab stop in template order, round to the first again.
void tab(System& system, HWND dialog, bool backwards) {
  const std::vector<HWND> stops = tabStops(system, dialog);
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), system.user().focus);
  std::size_t index = 0;
  if (at == stops.end()) {
    index = backwards ? stops.size() - 1 : 0;
  } else {
    const auto here = static_cast<std::size_t>(at - stops.begin());
    index = backwards ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
  }
  focusByKeyboard(stops[index]);
}

void command(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
              MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

int templateDefault(System& system, HWND dialog) {
  auto state = system.user().dialogs.find(dialog);
  return state == system.user().dialogs.end() ? 0 : state->second.defaultId;
}

// The push button of the dialog that has the focus, or 0.
HWND focusedPushButton(System& system, HWND dialog) {
  const WindowRecord* focused = findWindow(system, system.user().focus);
  if (!focused || focused->parent != dialog) return 0;
  return isPushButton(dialogCode(focused->handle)) ? focused->handle : 0;
}

// Enter presses the push button that has the focus, else the default button.
void enter(System& system, HWND dialog) {
  if (const HWND button = focusedPushButton(system, dialog)) {
    command(dialog, findWindow(system, button)->id);
    return;
  }
  if (const int id = templateDefault(system, dialog); id != 0) command(dialog, id);
}

// Whether the control with the focus takes `key` itself.
bool focusWants(System& system, WPARAM key) {
  const UINT code = dialogCode(system.user().focus);
  if (code & DLGC_WANTALLKEYS) return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE;
  return key == VK_TAB && (code & DLGC_WANTTAB);
}

}  // namespace

void focusByKeyboard(HWND control) {
  SetFocus(control);
  if (dialogCode(control) & DLGC_HASSETSEL) SendMessage(control, kEditSelectAll, 0, 0);
}

void moveDefaultMark(System& system, HWND dialog) {
  const HWND focused = focusedPushButton(system, dialog);
  const HWND marked = focused ? focused : GetDlgItem(dialog, templateDefault(system, dialog));
  for (const HWND child : childrenOf(system, dialog)) {
    const UINT code = dialogCode(child);
    if (!isPushButton(code)) continue;
    const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (isDefault != (child == marked))
      SendMessage(child, BM_SETSTYLE, child == marked ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  System* system = currentSystem();
  if (!system || !msg || !findWindow(*system, dialog) || !isDescendant(*system, msg->hwnd, dialog))
    return FALSE;
  const HWND focusBefore = system->user().focus;
  if (msg->message == WM_KEYDOWN && !focusWants(*system, msg->wParam) &&
      (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) {
    if (msg->wParam == VK_TAB) tab(*system, dialog, GetKeyState(VK_SHIFT) < 0);
    if (msg->wParam == VK_ESCAPE) command(dialog, IDCANCEL);
    if (msg->wParam == VK_RETURN) enter(*system, dialog);
  } else {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  // The focus moved by the keyboard or the mouse: the default mark follows it.
  if (IsWindow(dialog) && system->user().focus != focusBefore) moveDefaultMark(*system, dialog);
  return TRUE;
}

}  // namespace tibo::win
