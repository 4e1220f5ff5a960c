// X keys and pointer state as the program's input messages carry them.

#include "platform/x11/input.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace tibo::x11 {
namespace {

// Feeds keysyms and X pointer state straight to the conversion functions, with no display opened,
// and compares the results with Windows key codes and mouse message parameters.
TEST(Input, KeySymbolsBecomeVirtualKeys) {
  struct Case {
    KeySym key;
    win::UINT code;
  };
  // A small letter gives its capital's code, and a keypad digit the plain digit's.
  const Case cases[] = {
      {XK_a, 'A'},        {XK_Z, 'Z'},          {XK_7, '7'},       {XK_KP_3, '3'},
      {XK_Return, 0x0D},  {XK_KP_Enter, 0x0D},  {XK_Escape, 0x1B}, {XK_BackSpace, 0x08},
      {XK_Tab, 0x09},     {XK_space, 0x20},     {XK_Left, 0x25},   {XK_Down, 0x28},
      {XK_F1, 0x70},      {XK_F12, 0x7B},       {XK_Delete, 0x2E}, {XK_Insert, 0x2D},
      {XK_Shift_L, 0x10}, {XK_Control_R, 0x11},
  };
  for (const Case& c : cases) {
    // Must stop the test here: the next line dereferences the optional.
    ASSERT_TRUE(virtualKeyFor(c.key).has_value()) << c.key;
    EXPECT_EQ(*virtualKeyFor(c.key), c.code) << c.key;
  }
  EXPECT_FALSE(virtualKeyFor(XK_Alt_L).has_value());
  EXPECT_FALSE(virtualKeyFor(XK_eacute).has_value());
}

TEST(Input, PointerStateAndPosition) {
  // X's 0x0100 | 0x0001 becomes left button 0x0001 | shift 0x0004.
  EXPECT_EQ(mouseKeyState(Button1Mask | ShiftMask), 0x0005);
  EXPECT_EQ(mouseKeyState(Button3Mask | ControlMask), 0x000A);
  EXPECT_EQ(mouseKeyState(0), 0);
  EXPECT_EQ(pointParam(10, 20), win::MAKELPARAM(10, 20));
  // As a 16-bit word -1 is 0xFFFF; its sign must not spill into y's half.
  EXPECT_EQ(pointParam(-1, 5), win::MAKELPARAM(0xFFFF, 5));
}

}  // namespace
}  // namespace tibo::x11
