// The button control: push buttons, the default push button, and the automatic check box with its
// text on the left.
#include <algorithm>

#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"

namespace tibo::win {

namespace {

// Draws and runs push buttons and check boxes from one window procedure, telling them apart by the
// low four bits of the window's style. WM_CREATE hangs a ButtonData on the window record; the
// mouse and key handlers change its flags and invalidate the window, and the next WM_PAINT draws
// the state it finds there. A completed press, by mouse or space bar, ends in click(), which flips
// the tick of a check box and sends BN_CLICKED to the parent.
constexpr int kBoxSize = 12;
constexpr int kFocusGap = 1;

struct ButtonData : ControlData {
  bool checked = false;
  bool pressed = false;   // drawn pushed in
  bool tracking = false;  // the left button went down on it
  // Set by a space key-down here, so that a key-up whose key-down went to another window does not
  // click.
  bool spaceDown = false;
};

ButtonData* dataOf(HWND window) { return controlData<ButtonData>(window); }

bool focused(HWND window) { return GetFocus() == window; }

DWORD typeOf(const WindowRecord& record) { return record.style & 0x0F; }
bool isCheckBox(HWND window) {
  const WindowRecord* record = findWindow(*currentSystem(), window);
  return record && typeOf(*record) == BS_AUTOCHECKBOX;
}

// A push button tells its dialog whether it is the default one; the dialog moves that mark.
LRESULT dialogCodeOf(HWND window) {
  const WindowRecord* record = findWindow(*currentSystem(), window);
  if (!record) return 0;
  switch (typeOf(*record)) {
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    default:
      return DLGC_BUTTON;
  }
}

// BM_SETSTYLE: the button's type changes (the default mark moves), and it is drawn again when
// asked.
void setStyle(HWND window, WPARAM style, LPARAM redrawNow) {
  WindowRecord* record = findWindow(*currentSystem(), window);
  if (!record) return;
  const DWORD type = static_cast<DWORD>(style) & 0x0F;
  if (typeOf(*record) == type) return;
  // The bits above the type stay as they are: 0x50010000 given type 1 becomes 0x50010001.
  record->style = (record->style & ~static_cast<DWORD>(0x0F)) | type;
  if (redrawNow) InvalidateRect(window, nullptr, FALSE);
}

// Right and bottom lie just outside the area: left 2 with width 76 covers columns 2 to 77.
RECT rectAround(int left, int top, int width, int height) {
  return wrappedRect(left, top, left + width, top + height);
}

void paintPushButton(ControlCanvas& canvas, const std::string& text, const ButtonData& data,
                     bool isDefault, bool hasFocus) {
  const int w = canvas.width(), h = canvas.height();
  const RECT all = rectAround(0, 0, w, h);
  canvas.fill(all, kButtonFace);
  const int outline = isDefault ? 2 : 1;
  canvas.frame(all, kWindowText, outline);
  // On a button 80 wide with an outline of 2, the face spans 2 to 78 and `inside` below spans 3 to
  // 77, which keeps text off the bevel's one-pixel edge.
  const RECT face = rectAround(outline, outline, w - 2 * outline, h - 2 * outline);
  canvas.bevel(face, data.pressed);
  const int shift = data.pressed ? 1 : 0;
  const long textWidth = canvas.font().width(text);
  const int x = static_cast<int>((w - textWidth) / 2) + shift;
  const int y = (h - canvas.font().height()) / 2 + shift;
  const RECT inside =
      rectAround(outline + 1, outline + 1, w - 2 * outline - 2, h - 2 * outline - 2);
  canvas.text(x, y, text, kWindowText, inside);
  if (hasFocus) {
    // A text 30 wide on a button 80 wide starts at 25; its mark is 30 + 2 + 2 = 34 wide and starts
    // at 23, two pixels before the text. A long text's mark is held to the inside area.
    const int width =
        std::min<int>(static_cast<int>(textWidth) + 2 * kFocusGap + 2, inside.width());
    const int height = std::min(canvas.font().height() + 2, inside.height());
    canvas.dottedFrame(
        rectAround((w - width) / 2 + shift, (h - height) / 2 + shift, width, height));
  }
}

// The box stands at the right edge, the text on its left.
void paintCheckBox(ControlCanvas& canvas, const std::string& text, const ButtonData& data,
                   bool hasFocus) {
  const int w = canvas.width(), h = canvas.height();
  canvas.fill(rectAround(0, 0, w, h), kDialogFace);
  // A window 100 by 20 gets its box at 88, 4. In one smaller than the box the position stops at 0,
  // so the box's top left corner stays in view.
  const int boxLeft = std::max(0, w - kBoxSize);
  const int boxTop = std::max(0, (h - kBoxSize) / 2);
  const RECT box = rectAround(boxLeft, boxTop, kBoxSize, kBoxSize);
  canvas.frame(box, kWindowText);
  if (data.checked) {
    // A cross from corner to corner, as the box shows it ticked.
    for (int i = 2; i < kBoxSize - 2; ++i) {
      // i runs from 2 to 9: one stroke falls from the left, its mirror at 11 - i from the right,
      // and a blank pixel stays between the cross and the frame.
      canvas.fill(rectAround(boxLeft + i, boxTop + i, 1, 1), kWindowText);
      canvas.fill(rectAround(boxLeft + kBoxSize - 1 - i, boxTop + i, 1, 1), kWindowText);
    }
  }
  const int textTop = (h - canvas.font().height()) / 2;
  // The text area ends two pixels before the box, so a long text is cut there instead of running
  // under the tick.
  const RECT textArea = rectAround(0, 0, std::max(0, boxLeft - 2), h);
  canvas.text(kFocusGap + 1, textTop, text, kWindowText, textArea);
  if (hasFocus) {
    const long width =
        std::min<long>(canvas.font().width(text) + 2 * kFocusGap + 2, textArea.right);
    canvas.dottedFrame(rectAround(0, std::max(0, textTop - 1), static_cast<int>(width),
                                  std::min(h, canvas.font().height() + 2)));
  }
}

void paintButton(HWND window) {
  const WindowRecord* record = findWindow(*currentSystem(), window);
  ButtonData* data = dataOf(window);
  if (!record || !data) return;
  const DWORD type = typeOf(*record);
  const std::string text = record->title;
  const bool hasFocus = focused(window);
  // Begins the paint; its destructor, on leaving this function, copies the picture to the window
  // and ends the paint. It therefore has to outlive the drawing below.
  ControlCanvas canvas(window);
  if (type == BS_AUTOCHECKBOX)
    paintCheckBox(canvas, text, *data, hasFocus);
  else
    paintPushButton(canvas, text, *data, type == BS_DEFPUSHBUTTON, hasFocus);
}

void redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// The button is used: a check box changes its tick, and the dialog hears of it.
void click(HWND window) {
  ButtonData* data = dataOf(window);
  if (!data) return;
  // The tick flips before the parent is told, so a parent that sends BM_GETCHECK while handling
  // BN_CLICKED reads the new state.
  if (isCheckBox(window)) data->checked = !data->checked;
  redraw(window);
  // Kept last: the parent handles this before the call returns and may destroy the button, so
  // `data` must not be used afterwards.
  notifyParent(window, BN_CLICKED);
}

bool inside(HWND window, LPARAM lParam) {
  RECT client;
  GetClientRect(window, &client);
  return PtInRect(&client, MAKEPOINT(lParam)) != FALSE;
}

void setPressed(HWND window, ButtonData& data, bool pressed) {
  if (data.pressed == pressed) return;
  // A check box stores false here even when a press is asked for, as its picture has no pressed
  // look.
  data.pressed = pressed && !isCheckBox(window);
  redraw(window);
}

LRESULT onMouse(HWND window, UINT message, LPARAM lParam) {
  ButtonData* data = dataOf(window);
  if (!data) return 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(window);
      // With the mouse captured, moves and the release still arrive when the pointer has left the
      // button.
      SetCapture(window);
      data->tracking = true;
      setPressed(window, *data, true);
      break;
    case WM_MOUSEMOVE:
      // Dragging off the button lets it up and dragging back pushes it in again, while tracking
      // stays set.
      if (data->tracking) setPressed(window, *data, inside(window, lParam));
      break;
    case WM_LBUTTONUP:
      if (!data->tracking) break;
      data->tracking = false;
      ReleaseCapture();
      setPressed(window, *data, false);
      // A release outside gives the press up without a click.
      if (inside(window, lParam)) click(window);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT onKey(HWND window, UINT message, WPARAM key) {
  ButtonData* data = dataOf(window);
  if (!data || key != VK_SPACE) return 0;
  if (message == WM_KEYDOWN) {
    // Key repeat sends further key-downs while the bar is held; they find the flag set, and the
    // click waits for the key-up.
    data->spaceDown = true;
    setPressed(window, *data, true);
  } else if (data->spaceDown) {
    data->spaceDown = false;
    setPressed(window, *data, false);
    click(window);
  }
  return 0;
}

}  // namespace

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (WindowRecord* record = findWindow(*currentSystem(), window))
        record->control = std::make_unique<ButtonData>();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased: painting fills the whole client area anyway, and a
      // separate erase would flicker.
      return 1;
    case WM_PAINT:
      paintButton(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
      // The title and the focus are looked up afresh at each paint, so a redraw is enough to show
      // the change.
      redraw(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return onMouse(window, message, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return onKey(window, message, wParam);
    case WM_GETDLGCODE:
      return dialogCodeOf(window);
    case BM_SETSTYLE:
      setStyle(window, wParam, lParam);
      return 0;
    case BM_GETCHECK: {
      const ButtonData* data = dataOf(window);
      return data && data->checked ? 1 : 0;
    }
    case BM_SETCHECK:
      // Any nonzero value means ticked. The parent gets no BN_CLICKED for a tick set this way, and
      // setting the present state again draws nothing.
      if (ButtonData* data = dataOf(window); data && data->checked != (wParam != 0)) {
        data->checked = wParam != 0;
        redraw(window);
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tibo::win
