// The frame catalogue: names and bits in frame order, and the bitmaps frameFor yields.
#include "render/frame_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/tests/render_fixture.h"

namespace tibo::render::testing {
namespace {

TEST(FrameCatalogue, HoldsEveryFrameByNameWithItsBits) {
  FrameCatalogue catalogue;
  EXPECT_STREQ(catalogue.entries[kSpaceXbm].name, "SpaceXbm");
  EXPECT_STREQ(catalogue.entries[kMati2Xbm].name, "Mati2Xbm");
  EXPECT_STREQ(catalogue.entries[kRightTogi2Xbm].name, "RightTogi2Xbm");
  for (int id = 0; id < kFrameCount; ++id) {
    EXPECT_EQ(catalogue.entries[id].handle, 0);
    EXPECT_LE(std::strlen(catalogue.entries[id].name), 13u);
    EXPECT_EQ(catalogue.entries[id].bits, assets::kFrameBits[id].data());
  }
}

class FrameBitmapsTest : public RenderFixture {};

TEST_F(FrameBitmapsTest, FrameForReadsTheHandleSlotOfTheChosenFrame) {
  FrameCatalogue catalogue;
  onTask([&] { createFrameBitmaps(catalogue); });
  struct Case {
    BehaviourState state;
    std::int16_t tickCount;
    FrameId frame;
  };
  const Case cases[] = {
      {BehaviourState::Sleep, 3, kSleep1Xbm}, {BehaviourState::Sleep, 4, kSleep2Xbm},
      {BehaviourState::Groom, 1, kMati2Xbm},  {BehaviourState::RunLeft, 9998, kLeft1Xbm},
      {static_cast<BehaviourState>(-3), 1, kMati2Xbm},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frameFor(catalogue, c.state, c.tickCount), catalogue.entries[c.frame].handle);
  // The bitmap holds the frame's bits: row 0 of the mask, as a monochrome pixel.
  onTask([&] {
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
