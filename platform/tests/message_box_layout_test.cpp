// The message box's layout: its lines, its size and where its OK button is.

#include "platform/core/message_box_layout.h"

#include <gtest/gtest.h>

namespace tibo::win {
namespace {

int sixPerChar(const std::string& text) { return 6 * static_cast<int>(text.size()); }

TEST(MessageBoxLayout, LineBreaksSplitTheTextAndSetTheHeight) {
  const MessageBoxLayout one = layoutMessageBox("You have enough Tibos now!", sixPerChar, 13);
  const MessageBoxLayout two =
      layoutMessageBox("Desktop has changed!\nYou cannot kill me now!", sixPerChar, 13);
  EXPECT_EQ(one.lines, (std::vector<std::string>{"You have enough Tibos now!"}));
  EXPECT_EQ(two.lines,
            (std::vector<std::string>{"Desktop has changed!", "You cannot kill me now!"}));
  // Both boxes share the same margins and button, so the second line adds exactly one line height,
  // the 13 passed in.
  EXPECT_EQ(two.height - one.height, 13);
  // The longer line has 23 characters, 138 units wide, so the box must be at least 170 wide.
  EXPECT_GE(two.width, sixPerChar("You cannot kill me now!") + 32);
}

TEST(MessageBoxLayout, ButtonIsCentredBelowTheText) {
  // A carriage return and line feed together count as one break, and neither stays in a line.
  const MessageBoxLayout layout = layoutMessageBox("a\r\nb", sixPerChar, 13);
  EXPECT_EQ(layout.lines, (std::vector<std::string>{"a", "b"}));
  // Centring halves a whole number: with an even button width, an odd box width loses one unit to
  // rounding.
  EXPECT_EQ(layout.buttonLeft * 2 + layout.buttonWidth, layout.width - layout.width % 2);
  EXPECT_GT(layout.buttonTop, layout.textTop + 2 * 13);
  EXPECT_LT(layout.buttonTop + layout.buttonHeight, layout.height);
  // The button's left and top edges belong to it, while the row at top plus height is already
  // outside.
  EXPECT_TRUE(layout.onButton(layout.buttonLeft, layout.buttonTop));
  EXPECT_FALSE(layout.onButton(layout.buttonLeft - 1, layout.buttonTop));
  EXPECT_FALSE(layout.onButton(layout.buttonLeft, layout.buttonTop + layout.buttonHeight));
}

}  // namespace
}  // namespace tibo::win
