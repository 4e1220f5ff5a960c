// The frame catalogue: the bits in frame order, and the bitmaps made from them.
#include "render/frame_catalogue.h"

#include <gtest/gtest.h>

#include "render/tests/render_fixture.h"

namespace tibo::render::testing {
namespace {

TEST(FrameCatalogue, HoldsEveryFrameWithItsBitsAndNoBitmapYet) {
  FrameCatalogue catalogue;
  for (int id = 0; id < kFrameCount; ++id) {
    EXPECT_EQ(catalogue.entries[id].handle, 0);
    EXPECT_EQ(catalogue.entries[id].bits, assets::kFrameBits[id].data());
  }
}

class FrameBitmapsTest : public RenderFixture {};

TEST_F(FrameBitmapsTest, EachBitmapHoldsTheBitsOfItsFrame) {
  FrameCatalogue catalogue;
  onTask([&] {
    createFrameBitmaps(catalogue);
    // Row 0 of the mask, as a monochrome pixel.
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, catalogue.entries[kMati2Xbm].handle);
    for (int v = 0; v < 32; v += 5)
      for (int u = 0; u < 32; u += 3) {
        bool maskBit = (assets::kFrameBits[kMati2Xbm][v * 4 + u / 8] >> (7 - u % 8)) & 1;
        EXPECT_EQ(GetPixel(dc, u, v) == RGB(255, 255, 255), maskBit) << u << "," << v;
      }
    DeleteDC(dc);
    deleteFrameBitmaps(catalogue);
  });
}

}  // namespace
}  // namespace tibo::render::testing
