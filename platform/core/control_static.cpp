// The static control: text, left-aligned or centred and broken into lines, or an icon.
#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"

namespace tibo::win {

namespace {

// Window procedure and painting of the static control, which holds no state of its own: style,
// title and rectangles come from its window record. Creation fits an icon control's rectangles to
// the icon, and each WM_PAINT redraws everything from the record.
void paintStatic(HWND window) {
  System& system = *currentSystem();
  const WindowRecord* record = findWindow(system, window);
  if (!record) return;
  // The low four bits are one number, not flags: WS_CHILD | SS_ICON is 0x40000003 and gives 3.
  const DWORD type = record->style & 0x0F;
  const std::string text = record->title;
  ControlCanvas canvas(window);
  const RECT all{0, 0, static_cast<std::int16_t>(canvas.width()),
                 static_cast<std::int16_t>(canvas.height())};
  // Erasing draws nothing, so this fill must clear the old contents.
  canvas.fill(all, kDialogFace);
  if (type == SS_ICON) {
    // For an icon control the title names the icon.
    canvas.icon(0, 0, text.c_str());
    return;
  }
  int top = 0;
  for (std::string_view line : wrapText(canvas.font(), text, canvas.width())) {
    const long width = canvas.font().width(line);
    // A 60-pixel line in a 100-pixel control starts at 20 when centred.
    const int left = type == SS_CENTER ? static_cast<int>((canvas.width() - width) / 2) : 0;
    canvas.text(left, top, line, kWindowText, all);
    top += canvas.font().height();
  }
}

}  // namespace

LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // An icon control takes the size of its icon, whatever the template says.
      System& system = *currentSystem();
      WindowRecord* record = findWindow(system, window);
      if (record && (record->style & 0x0F) == SS_ICON) {
        const int iconSize = GetSystemMetrics(SM_CXICON);
        record->childRect.right = static_cast<std::int16_t>(record->childRect.left + iconSize);
        record->childRect.bottom = static_cast<std::int16_t>(record->childRect.top + iconSize);
        record->clientRect.right = static_cast<std::int16_t>(record->clientRect.left + iconSize);
        record->clientRect.bottom = static_cast<std::int16_t>(record->clientRect.top + iconSize);
        // Window and client area become equal, leaving no room for a frame.
        record->windowRect = record->clientRect;
      }
      return 0;
    }
    case WM_GETDLGCODE:
      // Without push-button or key-wanting bits, the default mark skips this control.
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_PAINT:
      paintStatic(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tibo::win
