// The editing of one line of text: the caret, the selection, typing, deleting and pasting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tibo::win {

// The text itself is the edit field's window text; this keeps where the caret and the other
// end of the selection (the anchor) are. Every change costs at most one pass over the text.
class EditLine {
 public:
  std::size_t caret() const { return caret_; }
  std::size_t anchor() const { return anchor_; }
  bool hasSelection() const { return caret_ != anchor_; }
  std::pair<std::size_t, std::size_t> selection() const;  // first, end

  // New text: the caret before it, nothing selected.
  void reset() { caret_ = anchor_ = 0; }
  // The caret to `to` (held inside the text); with `extend` the selection grows or shrinks.
  void moveTo(const std::string& text, std::size_t to, bool extend);
  void selectAll(const std::string& text);
  // Typing or pasting: what is selected gives way to `with`, and the caret goes behind it.
  void replaceSelection(std::string& text, std::string_view with);
  // Backspace (`forward` false) and Delete: the selection, or the character beside the caret.
  void erase(std::string& text, bool forward);

 private:
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

}  // namespace tibo::win
