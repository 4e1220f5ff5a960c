// Checks the cursor and icons the platform loads by name.
#include "assets/program_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace tibo::assets {
namespace {

// The 16 colours of the standard VGA display.
constexpr std::array<std::uint32_t, 16> kVgaColours{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Rows are 4 bytes wide with the leftmost pixel in the top bit, so the hot spot (15, 12) is bit
// 0x01 of byte 12 * 4 + 1 = 49. Coordinates are not range-checked.
bool planeBit(const std::uint8_t* plane, int x, int y) {
  return (plane[y * 4 + x / 8] & (0x80u >> (x % 8))) != 0;
}

TEST(ProgramResourcesTest, HoldsTheMouseCursorWithItsHotSpotOnThePicture) {
  const win::ResourceTable table = programResources();
  // Fatal, because the next line indexes the first cursor.
  ASSERT_EQ(table.cursors.size(), 1u);
  const win::CursorResource& cursor = table.cursors[0];
  EXPECT_STREQ(cursor.name, "TIBO_CUR");
  EXPECT_EQ(cursor.width, 32);
  EXPECT_EQ(cursor.height, 32);
  EXPECT_EQ(cursor.hotX, 15);
  EXPECT_EQ(cursor.hotY, 12);
  // AND 1 with XOR 0 leaves the screen as it is. Black, white and inverting pixels each differ in
  // at least one plane, so they all pass.
  const bool transparentAtHotSpot = planeBit(cursor.andPlane, cursor.hotX, cursor.hotY) &&
                                    !planeBit(cursor.xorPlane, cursor.hotX, cursor.hotY);
  EXPECT_FALSE(transparentAtHotSpot);
}

TEST(ProgramResourcesTest, IconsAre32By32InTheVgaColours) {
  const win::ResourceTable table = programResources();
  ASSERT_EQ(table.icons.size(), 2u);
  EXPECT_STREQ(table.icons[0].name, "BIRD_ICON");
  EXPECT_STREQ(table.icons[1].name, "TIBO_ICON");
  for (const win::IconResource& icon : table.icons) {
    // Both size checks are fatal because the loop below reads exactly 1024 pixels.
    ASSERT_EQ(icon.width, 32) << icon.name;
    ASSERT_EQ(icon.height, 32) << icon.name;
    std::set<std::uint32_t> colours;
    for (int i = 0; i < 32 * 32; ++i) {
      const std::uint32_t pixel = icon.argb[i];
      const std::uint32_t alpha = pixel >> 24;
      ASSERT_TRUE(alpha == 0 || alpha == 0xFF) << icon.name << " pixel " << i;
      // Skipped before the palette check and the count, or 0x00000000 would pass as black and add
      // a colour.
      if (alpha == 0) continue;
      // The palette holds no alpha, so 0xFF008080 is looked up as 0x008080.
      const std::uint32_t rgb = pixel & 0xFFFFFF;
      EXPECT_NE(std::find(kVgaColours.begin(), kVgaColours.end(), rgb), kVgaColours.end())
          << icon.name << " pixel " << i << " has colour " << std::hex << rgb;
      colours.insert(rgb);
    }
    // A picture in colour, not a blank or a silhouette.
    EXPECT_GE(colours.size(), 3u) << icon.name;
  }
}

}  // namespace
}  // namespace tibo::assets
