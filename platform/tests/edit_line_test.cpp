// One line of text being edited: the caret, the selection, typing, deleting and pasting.
#include "platform/core/edit_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace tibo::win {
namespace {

// The steps start from the text "10"; text, caret and anchor are what they must leave. Equal caret
// and anchor mean that nothing is selected.
struct Case {
  const char* name;
  std::function<void(EditLine&, std::string&)> steps;
  std::string text;
  std::size_t caret;
  std::size_t anchor;
};

TEST(EditLine, Editing) {
  const Case cases[] = {
      {"typing goes in at the caret",
       [](EditLine& e, std::string& t) {
         // The last argument of moveTo tells whether the anchor stays behind: false moves both
         // ends, true extends the selection.
         e.moveTo(t, 1, false);
         e.replaceSelection(t, "x");
       },
       "1x0", 2, 2},
      {"typing replaces the selection",
       [](EditLine& e, std::string& t) {
         e.selectAll(t);
         e.replaceSelection(t, "42");
       },
       "42", 2, 2},
      {"backspace takes the character before the caret",
       [](EditLine& e, std::string& t) {
         e.moveTo(t, 2, false);
         e.erase(t, false);
       },
       "1", 1, 1},
      {"backspace at the start does nothing",
       [](EditLine& e, std::string& t) { e.erase(t, false); }, "10", 0, 0},
      {"delete takes the character after the caret",
       [](EditLine& e, std::string& t) { e.erase(t, true); }, "0", 0, 0},
      {"delete at the end does nothing",
       [](EditLine& e, std::string& t) {
         // A position past the end is cut to the text's length, here 2.
         e.moveTo(t, 99, false);
         e.erase(t, true);
       },
       "10", 2, 2},
      {"delete takes the selection",
       [](EditLine& e, std::string& t) {
         e.moveTo(t, 2, false);
         // The caret goes from 2 back to 1 with the anchor left at 2, which selects the "0".
         e.moveTo(t, 1, true);
         e.erase(t, true);
       },
       "1", 1, 1},
      {"a selection grows from its anchor",
       [](EditLine& e, std::string& t) {
         e.moveTo(t, 2, false);
         // The caret may lie before the anchor; the two are not put in order.
         e.moveTo(t, 0, true);
       },
       "10", 0, 2},
      {"a paste of any length goes in once",
       [](EditLine& e, std::string& t) {
         e.moveTo(t, 1, false);
         // The caret ends behind the pasted text: 1 + 100000 = 100001.
         e.replaceSelection(t, std::string(100000, '7'));
       },
       "1" + std::string(100000, '7') + "0", 100001, 100001},
  };
  for (const Case& c : cases) {
    // Text and line are new for each case, with the caret at 0, which the cases that erase without
    // moving first rely on.
    std::string text = "10";
    EditLine line;
    c.steps(line, text);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(line.caret(), c.caret) << c.name;
    EXPECT_EQ(line.anchor(), c.anchor) << c.name;
  }
}

}  // namespace
}  // namespace tibo::win
