// The popup menu's layout: which entries it shows and which one lies under the pointer.
#include "platform/core/menu_layout.h"

#include <gtest/gtest.h>

namespace tibo::win {
namespace {

// Stands in for a real font's text measurer, so the tests can work out widths: "about Tibo .." has
// 13 characters and measures 78.
int sixPerChar(const std::string& text) { return 6 * static_cast<int>(text.size()); }

const std::vector<MenuItem> kProgramItems{
    {0, "", true}, {16, "options ..", false}, {0, "", true}, {32, "about Tibo ..", false}};

TEST(PopupMenu, LeadingSeparatorIsDroppedAndOthersKept) {
  const MenuLayout layout = layoutMenu(kProgramItems, sixPerChar, 13);
  ASSERT_EQ(layout.entries.size(), 3u);
  EXPECT_EQ(layout.entries[0].item.id, 16);
  EXPECT_TRUE(layout.entries[1].item.separator);
  EXPECT_EQ(layout.entries[2].item.id, 32);
  EXPECT_LT(layout.entries[1].height, layout.entries[0].height);
  // The menu ends 2 units below its last entry, which fixes the height whatever the entries' own
  // heights are.
  EXPECT_EQ(layout.height, layout.entries[2].top + layout.entries[2].height + 2);
  EXPECT_GE(layout.width, sixPerChar("about Tibo ..") + 24);
}

TEST(PopupMenu, PointerFindsEntriesButNotSeparatorsOrBorders) {
  const MenuLayout layout = layoutMenu(kProgramItems, sixPerChar, 13);
  const auto middleOf = [&](std::size_t i) {
    return layout.entries[i].top + layout.entries[i].height / 2;
  };
  // The result is an index into layout.entries, not an item id: the first kept entry gives 0
  // although its id is 16.
  EXPECT_EQ(layout.choosableAt(20, middleOf(0)), 0);
  EXPECT_EQ(layout.choosableAt(20, middleOf(1)), -1);  // separator
  EXPECT_EQ(layout.choosableAt(20, middleOf(2)), 2);
  EXPECT_EQ(layout.choosableAt(0, middleOf(0)), -1);  // on the border, where the menu opens
  // Below the last entry the answer is -1 too, so callers have one value for "nothing to choose".
  EXPECT_EQ(layout.choosableAt(20, layout.height + 5), -1);
}

TEST(PopupMenu, OnlySeparatorsMakeAnEmptyMenu) {
  EXPECT_TRUE(layoutMenu({{0, "", true}, {0, "", true}}, sixPerChar, 13).entries.empty());
}

}  // namespace
}  // namespace tibo::win
