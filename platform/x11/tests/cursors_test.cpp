// Cursor resources turned into the two bitmaps of an X pixmap cursor.

#include "platform/x11/cursors.h"

#include <gtest/gtest.h>

#include <array>

namespace tibo::x11 {
namespace {

// 32 by 2 planes, 4 bytes per row, most significant bit leftmost.
struct Planes {
  std::array<std::uint8_t, 8> andPlane{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::array<std::uint8_t, 8> xorPlane{};
  CursorResource resource() const {
    return CursorResource{"TEST_CUR", 32, 2, 5, 1, andPlane.data(), xorPlane.data()};
  }
};

TEST(CursorPlanes, EachCombinationOfPlanesMapsToSourceAndMask) {
  Planes planes;
  // Row 0, pixels 0..3: transparent, black, white, inverted.
  planes.andPlane[0] = 0b1001'1111;
  planes.xorPlane[0] = 0b0011'0000;
  const CursorPlanes x = cursorPlanes(planes.resource());
  ASSERT_EQ(x.mask.size(), 8u);
  EXPECT_EQ(x.mask[0], 0b0000'1110);    // all but the transparent pixel, least significant first
  EXPECT_EQ(x.source[0], 0b0000'0100);  // only the white one; the inverted one is drawn black
}

TEST(CursorPlanes, BitOrderIsReversedWithinEachByte) {
  Planes planes;
  planes.andPlane[5] = 0b1011'1111;  // row 1, pixel 9: white
  planes.xorPlane[5] = 0b0100'0000;
  const CursorPlanes x = cursorPlanes(planes.resource());
  EXPECT_EQ(x.source[5], 0b0000'0010);
  EXPECT_EQ(x.mask[5], 0b0000'0010);
  for (std::size_t i = 0; i < x.source.size(); ++i) {
    if (i != 5) {
      EXPECT_EQ(x.source[i], 0) << i;
    }
  }
}

TEST(CursorPlanes, MissingPlanesGiveAnEmptyCursor) {
  const CursorResource broken{"BROKEN", 32, 32, 0, 0, nullptr, nullptr};
  const CursorPlanes x = cursorPlanes(broken);
  EXPECT_EQ(x.mask, std::vector<unsigned char>(128, 0));
}

}  // namespace
}  // namespace tibo::x11
