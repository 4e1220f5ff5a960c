// X key symbols, modifier masks and pointer positions translated into the program's input.
#include "platform/x11/input.h"

#include <algorithm>

#include <X11/keysym.h>

namespace tibo::x11 {

namespace {
constexpr win::WPARAM kMouseLeft = 0x0001;
constexpr win::WPARAM kMouseRight = 0x0002;
constexpr win::WPARAM kMouseShift = 0x0004;
constexpr win::WPARAM kMouseControl = 0x0008;
constexpr win::WPARAM kMouseMiddle = 0x0010;
constexpr win::UINT kKeyF1 = 0x70;
}  // namespace

// Small and capital letters give the same code, so XK_c becomes 'A' + 2 = 'C'. Keypad digits fold
// onto the main digits, and the left and right Shift or Control keys are not told apart.
std::optional<win::UINT> virtualKeyFor(KeySym key) {
  if (key >= XK_a && key <= XK_z) return static_cast<win::UINT>('A' + (key - XK_a));
  if (key >= XK_A && key <= XK_Z) return static_cast<win::UINT>(key);
  if (key >= XK_0 && key <= XK_9) return static_cast<win::UINT>(key);
  if (key >= XK_KP_0 && key <= XK_KP_9) return static_cast<win::UINT>('0' + (key - XK_KP_0));
  // The function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
  if (key >= XK_F1 && key <= XK_F12) return static_cast<win::UINT>(kKeyF1 + (key - XK_F1));
  switch (key) {
    case XK_BackSpace:
      return 0x08;
    case XK_Tab:
    // With Shift held, Tab commonly arrives as this symbol instead of XK_Tab.
    case XK_ISO_Left_Tab:
      return 0x09;
    case XK_Return:
    case XK_KP_Enter:
      return 0x0D;
    case XK_Escape:
      return 0x1B;
    case XK_space:
      return 0x20;
    case XK_End:
      return 0x23;
    case XK_Home:
      return 0x24;
    case XK_Left:
      return 0x25;
    case XK_Up:
      return 0x26;
    case XK_Right:
      return 0x27;
    case XK_Down:
      return 0x28;
    case XK_Delete:
      return 0x2E;
    case XK_Insert:
      return 0x2D;
    case XK_Shift_L:
    case XK_Shift_R:
      return 0x10;
    case XK_Control_L:
    case XK_Control_R:
      return 0x11;
    default:
      return std::nullopt;
  }
}

// X numbers the buttons left, middle, right, so Button3 is the right one and Button2 the middle
// one. The state in an X button event is that from just before it, so a press does not yet include
// its own button.
win::WPARAM mouseKeyState(unsigned state) {
  win::WPARAM flags = 0;
  if (state & Button1Mask) flags |= kMouseLeft;
  if (state & Button3Mask) flags |= kMouseRight;
  if (state & Button2Mask) flags |= kMouseMiddle;
  if (state & ShiftMask) flags |= kMouseShift;
  if (state & ControlMask) flags |= kMouseControl;
  return flags;
}

// Each coordinate must fit a signed 16-bit half. Without the clamp, 40000 would wrap round to
// -25536 and land on the opposite side; with it, the point stays at 32767. Negative values keep
// their two's complement bits, -5 becoming 0xFFFB.
win::LPARAM pointParam(int x, int y) {
  return win::MAKELPARAM(static_cast<win::WORD>(std::clamp(x, -32768, 32767)),
                         static_cast<win::WORD>(std::clamp(y, -32768, 32767)));
}

}  // namespace tibo::x11
