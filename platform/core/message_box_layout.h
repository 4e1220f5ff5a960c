// Where the parts of a message box sit: its lines, its size and its OK button.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tibo::win {

// Above and below the OK button's text.
inline constexpr int kMessageBoxButtonPadY = 6;

// In the box's client coordinates.
struct MessageBoxLayout {
  std::vector<std::string> lines;
  int width = 0;
  int height = 0;
  int textLeft = 0;
  int textTop = 0;  // the top of the first line
  int buttonLeft = 0;
  int buttonTop = 0;
  int buttonWidth = 0;
  int buttonHeight = 0;

  bool onButton(int x, int y) const;
};

// The text broken at its line feeds (a carriage return before one is dropped), measured by
// `textWidth`, in lines `lineHeight` apart.
MessageBoxLayout layoutMessageBox(const std::string& text,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight);

}  // namespace tibo::win
