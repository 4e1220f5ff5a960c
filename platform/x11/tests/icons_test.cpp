// Icon resources as _NET_WM_ICON data and as an opaque-pixel mask.

// GoogleTest comes before any X header: X defines None, which GoogleTest also names.
#include <gtest/gtest.h>
// Then the code under test and X.
#include "platform/x11/icons.h"

namespace tibo::x11 {
namespace {

// 9 by 2: opaque red at (0, 0), opaque black at (8, 1), transparent elsewhere.
std::array<std::uint32_t, 18> testPixels() {
  std::array<std::uint32_t, 18> pixels{};
  pixels[0] = 0xFFFF0000;
  pixels[17] = 0xFF000000;
  return pixels;
}

TEST(Icons, NetWmIconIsSizeThenArgbRows) {
  const auto pixels = testPixels();
  const IconResource icon{"TEST_ICON", 9, 2, pixels.data()};
  const std::vector<long> data = netWmIconData(icon);
  ASSERT_EQ(data.size(), 20u);
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(data[1], 2);
  EXPECT_EQ(data[2], 0xFFFF0000L);  // unsigned in a long, not sign-extended
  EXPECT_EQ(data[3], 0);
  EXPECT_EQ(data[19], 0xFF000000L);
}

TEST(Icons, OpaqueBitsMarkEveryDrawnPixel) {
  const auto pixels = testPixels();
  const IconResource icon{"TEST_ICON", 9, 2, pixels.data()};
  const std::vector<unsigned char> bits = opaqueBits(icon);
  EXPECT_EQ(bits, (std::vector<unsigned char>{0x01, 0x00, 0x00, 0x01}));  // 2 bytes per row
}

TEST(Icons, AnEmptyIconHasNoData) {
  const IconResource icon{"EMPTY", 0, 0, nullptr};
  EXPECT_TRUE(netWmIconData(icon).empty());
}

}  // namespace
}  // namespace tibo::x11
