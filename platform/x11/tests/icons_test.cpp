// Icon resources as _NET_WM_ICON data and as an opaque-pixel mask.

#include "platform/x11/icons.h"

#include <gtest/gtest.h>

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

TEST(Icons, DarkBitsMarkTheOpaqueDarkPixels) {
  auto pixels = testPixels();
  pixels[0] = 0xFFFFFFFF;  // opaque white is light; the black at (8, 1) is dark
  pixels[1] = 0x00000000;  // transparent black is nothing
  const IconResource icon{"TEST_ICON", 9, 2, pixels.data()};
  EXPECT_EQ(darkBits(icon), (std::vector<unsigned char>{0x00, 0x00, 0x00, 0x01}));
}

// The set holds the icon, then copies 48, 64 and 128 pixels square, each pixel the nearest of
// the icon's: doubled at 64, four times at 128, every second one repeated at 48.
TEST(Icons, TheIconSetHoldsEnlargedCopiesWithoutSmoothing) {
  std::vector<std::uint32_t> argb(32 * 32);
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
  const IconResource icon{"TEST_ICON", 32, 32, argb.data()};
  const std::vector<long> set = netWmIconSet(icon);
  std::vector<int> sizes;
  for (std::size_t at = 0; at + 1 < set.size();
       at += 2 + static_cast<std::size_t>(set[at] * set[at + 1]))
    sizes.push_back(static_cast<int>(set[at]));
  EXPECT_EQ(sizes, (std::vector<int>{32, 48, 64, 128}));
  const auto pixelOf = [&](int size, int x, int y) {
    std::size_t at = 0;
    while (set[at] != size) at += 2 + static_cast<std::size_t>(set[at] * set[at + 1]);
    return set[at + 2 + static_cast<std::size_t>(y * size + x)] & 0xFFFFFF;
  };
  struct Case {
    int size, x, y;
    long source;  // index of the icon's pixel
  };
  for (const Case c :
       {Case{64, 0, 0, 0}, Case{64, 1, 1, 0}, Case{64, 2, 1, 1}, Case{64, 63, 63, 1023},
        Case{128, 3, 3, 0}, Case{128, 4, 0, 1}, Case{48, 1, 0, 0}, Case{48, 2, 0, 1},
        Case{48, 3, 0, 2}, Case{48, 47, 47, 1023}})
    EXPECT_EQ(pixelOf(c.size, c.x, c.y), c.source) << c.size << " at " << c.x << "," << c.y;
}

TEST(Icons, AnEmptyIconHasNoData) {
  const IconResource icon{"EMPTY", 0, 0, nullptr};
  EXPECT_TRUE(netWmIconData(icon).empty());
  EXPECT_TRUE(netWmIconSet(icon).empty());
}

}  // namespace
}  // namespace tibo::x11
