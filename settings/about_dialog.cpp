// The About box's procedure: only "OK" (by mouse or Enter) closes it; the cancel command does not.
#include "settings/dialogs.h"

namespace tibo::settings {

win::BOOL TIBOABOUTPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM) {
  switch (message) {
    case win::WM_INITDIALOG:
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam != win::IDOK) return win::FALSE;
      win::EndDialog(dialog, 1);
      return win::TRUE;
    default:
      return win::FALSE;
  }
}

}  // namespace tibo::settings
