// The message box: a dialog window of the window system's own with the text, an OK button, and
// the caption as its title; MessageBox runs it until it is answered.
#include <algorithm>

#include "platform/core/control_canvas.h"
#include "platform/core/controls.h"
#include "platform/core/message_box_layout.h"

namespace tibo::win {

namespace {

// State of one box, shared by the painting, the input handler and the loop in MessageBox. `answer`
// counts only once `open` is false.
struct BoxData : ControlData {
  MessageBoxLayout layout;
  bool pressed = false;
  bool open = true;
  int answer = IDOK;
};

BoxData* dataOf(HWND box) { return controlData<BoxData>(box); }

void paintBox(HWND window) {
  const BoxData* box = dataOf(window);
  ControlCanvas canvas(window, menuTextFont);
  if (!box) return;
  const MessageBoxLayout& layout = box->layout;
  const RECT all = wrappedRect(0, 0, layout.width, layout.height);
  canvas.fill(all, kMenuFace);
  int top = layout.textTop;
  for (const std::string& line : layout.lines) {
    canvas.text(layout.textLeft, top, line, kWindowText, all);
    top += canvas.font().height();
  }
  const RECT b =
      wrappedRect(layout.buttonLeft, layout.buttonTop, layout.buttonLeft + layout.buttonWidth,
                  layout.buttonTop + layout.buttonHeight);
  // The frame lies one pixel outside the button's rectangle, so the bevel drawn next does not
  // cover it.
  canvas.frame(wrappedRect(b.left - 1, b.top - 1, b.right + 1, b.bottom + 1), kWindowText);
  canvas.bevel(b, box->pressed);
  // The label moves one pixel right and down with the pressed button.
  const int shift = box->pressed ? 1 : 0;
  const int textWidth = static_cast<int>(canvas.font().width("OK"));
  canvas.text(b.left + (layout.buttonWidth - textWidth) / 2 + shift,
              b.top + kMessageBoxButtonPadY + shift, "OK", kWindowText, all);
}

void press(HWND window, BoxData& box, bool pressed) {
  // Without a change there is nothing to repaint.
  if (box.pressed == pressed) return;
  box.pressed = pressed;
  InvalidateRect(window, nullptr, FALSE);
}

// Only records the result. The window stays until MessageBox sees `open` false, reads the answer
// and destroys it.
void answer(BoxData& box, int with) {
  box.open = false;
  box.answer = with;
}

bool onButton(const BoxData& box, LPARAM lParam) {
  const POINT at = MAKEPOINT(lParam);
  return box.layout.onButton(at.x, at.y);
}

// Enter, Escape, space, a click on OK and a close request all answer OK; a command (the
// window system answering for the user) answers with its id.
LRESULT onInput(HWND window, BoxData& box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) answer(box, IDOK);
      return 0;
    case WM_LBUTTONDOWN:
      press(window, box, onButton(box, lParam));
      return 0;
    case WM_LBUTTONUP:
      // A click needs both the press and the release on the button. This test must come before the
      // next line, which clears `pressed` wherever the release lands.
      if (box.pressed && onButton(box, lParam)) answer(box, IDOK);
      press(window, box, false);
      return 0;
    case WM_COMMAND:
      answer(box, static_cast<int>(LOWORD(static_cast<DWORD>(wParam))));
      return 0;
    case WM_CLOSE:
      answer(box, IDOK);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) answer(box, IDOK);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT messageBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ownWindowProcedure<BoxData, paintBox, onInput>(window, message, wParam, lParam);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  System* system = currentSystem();
  if (!system) return 0;
  // An owner handle that no longer names a window is replaced by 0, for the native box and the
  // drawn one alike.
  const HWND ownerNow = findWindow(*system, owner) ? owner : 0;
  // The backend may show a box of its own: a nonzero result is the final answer, and 0 leads on to
  // the box drawn here.
  if (const int answer = system->backend().nativeMessageBox(ownerNow, text ? text : "",
                                                            caption ? caption : "Error", type))
    return answer;
  const TextFont& font = menuTextFont(*system);
  MessageBoxLayout layout = layoutMessageBox(
      text ? text : "",
      [&font](const std::string& line) { return static_cast<int>(font.width(line)); },
      font.height());
  // Centred on the screen: a width of 160 on 640 gives 240. A box larger than the screen starts at
  // 0, so its top left corner stays visible.
  const int left = std::max(0, (system->backend().screenWidth() - layout.width) / 2);
  const int top = std::max(0, (system->backend().screenHeight() - layout.height) / 2);
  const HWND box = CreateWindow(kMessageBoxClass, caption ? caption : "Error", WS_CAPTION, left,
                                top, layout.width, layout.height, ownerNow, 0, 0, text ? text : "");
  BoxData* data = dataOf(box);
  if (!data) return 0;
  // The layout goes in before the window is shown, because painting and hit testing both read it
  // from the data.
  data->layout = std::move(layout);
  ShowWindow(box, SW_SHOW);
  // A quit request ends the box as if answered.
  runOwnLoop([box] {
    // Looked up afresh at each check, since the box may be destroyed while messages run and a kept
    // pointer would then dangle.
    const BoxData* now = dataOf(box);
    return now && now->open;
  });
  const BoxData* now = dataOf(box);
  // A box that vanished or was never answered counts as OK. The answer is read before
  // DestroyWindow, while the data can still be found.
  const int answered = now && !now->open ? now->answer : IDOK;
  DestroyWindow(box);
  return answered;
}

}  // namespace tibo::win
