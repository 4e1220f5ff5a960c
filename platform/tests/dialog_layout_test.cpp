// Dialog templates found by name and laid out in pixels: dialog units, the place from the owner,
// kept on the screen.
#include "platform/core/dialog_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace tibo::win {
namespace {

constexpr std::array<DialogItem, 1> kItems{{{1, "BUTTON", "OK", 4, 8, 40, 16, 0x50030001}}};
constexpr std::array<DialogResource, 2> kDialogs{{
    {1, 0x80400000, 39, 7, 118, 102, kItems},
    {2, 0x80400000, 30, 14, 96, 108, kItems},
}};
constexpr std::array<ResourceName, 2> kNames{{{"TIBO_ABOUT", 1}, {"TIBO_OPTIONEN", 2}}};
const ResourceTable kTable{{}, {}, kDialogs, kNames};

TEST(DialogLayout, TemplatesAreFoundByNameOrNumber) {
  struct Case {
    const char* name;
    int number;  // 0: none found
  };
  const Case cases[] = {{"TIBO_ABOUT", 1}, {"tibo_optionen", 2}, {"#2", 2},
                        {"#7", 0},         {"TIBO", 0},          {"#", 0}};
  for (const Case& c : cases) {
    const DialogResource* found = findDialogTemplate(kTable, c.name);
    EXPECT_EQ(found ? found->number : 0, c.number) << c.name;
  }
  EXPECT_EQ(findDialogTemplate(kTable, nullptr), nullptr);
}

// Dialog units: across a quarter of the average width (8 here), down an eighth of the height (16).
TEST(DialogLayout, UnitsAndPlacesOnTheScreen) {
  const DialogUnits units{8, 16};
  const DialogResource& options = kDialogs[1];
  struct Case {
    const char* name;
    POINT origin;  // the owner's client area
    RECT placed;
  };
  const Case cases[] = {
      {"from the owner", {100, 50}, {160, 78, 352, 294}},
      {"pushed back from the right and the bottom", {600, 400}, {448, 264, 640, 480}},
      {"pushed back from the left and the top", {-300, -100}, {0, 0, 192, 216}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeDialog(options, units, c.origin, 640, 480), c.placed) << c.name;
  EXPECT_EQ(placeItem(kItems[0], units), (RECT{8, 16, 88, 48}));
}

}  // namespace
}  // namespace tibo::win
