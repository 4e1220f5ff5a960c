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
  const HWND next = stops[index];
  SetFocus(next);
  const WindowRecord* record = findWindow(system, next);
  if (record && controlKind(*record) == ControlKind::Edit) SendMessage(next, kEditSelectAll, 0, 0);
}

void command(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
              MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

// Enter presses the push button that has the focus, else the default button.
void enter(System& system, HWND dialog) {
  const WindowRecord* focused = findWindow(system, system.user().focus);
  if (focused && focused->parent == dialog && isPushButton(controlKind(*focused))) {
    command(dialog, focused->id);
    return;
  }
  auto state = system.user().dialogs.find(dialog);
  if (state != system.user().dialogs.end() && state->second.defaultId != 0)
    command(dialog, state->second.defaultId);
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  System* system = currentSystem();
  if (!system || !msg || !findWindow(*system, dialog) || !isDescendant(*system, msg->hwnd, dialog))
    return FALSE;
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
        tab(*system, dialog, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
      case VK_ESCAPE:
        command(dialog, IDCANCEL);
        return TRUE;
      case VK_RETURN:
        enter(*system, dialog);
        return TRUE;
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

}  // namespace tibo::win
