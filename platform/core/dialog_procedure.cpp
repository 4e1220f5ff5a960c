// The dialog window's procedure: the program's dialog procedure first, then the dialog manager's
// own handling.
#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"

namespace tibo::win {

namespace {

FARPROC procedureOf(System& system, HWND dialog) {
  auto it = system.user().dialogs.find(dialog);
  return it == system.user().dialogs.end() ? 0 : it->second.proc;
}

// Closing the dialog from the window system (its close request, the end of the session) is the
// cancel command; a dialog procedure that does not handle it keeps the dialog open.
void cancel(HWND dialog) {
  SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
}

}  // namespace

LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  System* system = currentSystem();
  if (!system) return 0;
  if (const FARPROC proc = procedureOf(*system, window); proc != 0) {
    const LRESULT handled = callProcedure(*system, proc, window, message, wParam, lParam);
    if (message == WM_INITDIALOG) return handled;
    if (handled != FALSE) return handled;
  }
  switch (message) {
    case WM_ERASEBKGND: {
      const WindowRecord* record = findWindow(*system, window);
      if (!record) return 0;
      const RECT area = record->eraseArea;
      const HBRUSH face = CreateSolidBrush(colorrefFromPixel(kDialogFace));
      FillRect(static_cast<HDC>(wParam), &area, face);
      DeleteObject(face);
      return 1;
    }
    case WM_CLOSE:
      cancel(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) cancel(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tibo::win
