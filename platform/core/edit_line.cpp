// The editing of one line of text: the caret, the selection, typing, deleting and pasting.
#include "platform/core/edit_line.h"

#include <algorithm>

namespace tibo::win {

// Tracks caret and anchor as positions in a text the caller owns and passes in; either may come
// first, and selection puts them in order.
std::pair<std::size_t, std::size_t> EditLine::selection() const {
  return {std::min(caret_, anchor_), std::max(caret_, anchor_)};
}

void EditLine::moveTo(const std::string& text, std::size_t to, bool extend) {
  caret_ = std::min(to, text.size());
  if (!extend) anchor_ = caret_;
  // An anchor kept by extend may lie beyond a text that has since become shorter.
  anchor_ = std::min(anchor_, text.size());
}

void EditLine::selectAll(const std::string& text) {
  anchor_ = 0;
  caret_ = text.size();
}

void EditLine::replaceSelection(std::string& text, std::string_view with) {
  const auto [first, end] = selection();
  // Held inside the text because replace throws for a start past the end.
  text.replace(std::min(first, text.size()), end - first, with);
  caret_ = anchor_ = std::min(first, text.size()) + with.size();
}

void EditLine::erase(std::string& text, bool forward) {
  if (hasSelection()) return replaceSelection(text, {});
  if (forward && caret_ < text.size()) {
    text.erase(caret_, 1);
  } else if (!forward && caret_ > 0) {
    text.erase(caret_ - 1, 1);
    --caret_;
  }
  // Nothing stays selected, even when there was no character to delete.
  anchor_ = caret_;
}

}  // namespace tibo::win
