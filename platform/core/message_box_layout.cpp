// Where the parts of a message box sit.
#include "platform/core/message_box_layout.h"

#include <algorithm>

namespace tibo::win {

namespace {
constexpr int kMargin = 16;
constexpr int kButtonWidth = 72;
constexpr int kMinWidth = 160;

// Begins with one line, so empty text still gives one empty line. Carriage returns are dropped:
// "a\r\nb" gives "a" and "b", and a newline at the end adds an empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  return lines;
}
}  // namespace

bool MessageBoxLayout::onButton(int x, int y) const {
  return x >= buttonLeft && x < buttonLeft + buttonWidth && y >= buttonTop &&
         y < buttonTop + buttonHeight;
}

MessageBoxLayout layoutMessageBox(const std::string& text,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight) {
  MessageBoxLayout layout;
  layout.lines = linesOf(text);
  int widest = 0;
  for (const std::string& line : layout.lines) widest = std::max(widest, textWidth(line));
  // A widest line of 200 gives 232; up to 128 the minimum of 160 holds.
  layout.width = std::max(kMinWidth, widest + 2 * kMargin);
  layout.textLeft = kMargin;
  layout.textTop = kMargin;
  layout.buttonWidth = kButtonWidth;
  layout.buttonHeight = lineHeight + 2 * kMessageBoxButtonPadY;
  layout.buttonLeft = (layout.width - kButtonWidth) / 2;
  // Counted down from the text: two lines of height 16 put the button at 16 + 32 + 16 = 64. The
  // total height below builds on this value.
  layout.buttonTop = layout.textTop + static_cast<int>(layout.lines.size()) * lineHeight + kMargin;
  layout.height = layout.buttonTop + layout.buttonHeight + kMargin;
  return layout;
}

}  // namespace tibo::win
