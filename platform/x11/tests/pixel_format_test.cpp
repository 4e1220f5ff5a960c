// Conversions between our pixels and the pixels of true-colour and indexed visuals.

#include "platform/x11/pixel_format.h"

#include <gtest/gtest.h>

namespace tibo::x11 {
namespace {

TEST(PixelFormat, TrueColourReportsAPositiveColourCount) {
  EXPECT_EQ(PixelFormat::trueColour(0xFF0000, 0xFF00, 0xFF).colourCount(), 32767);
}

TEST(PixelFormat, PlainRgbKeepsEveryColour) {
  const PixelFormat format = PixelFormat::trueColour(0xFF0000, 0xFF00, 0xFF);
  EXPECT_TRUE(format.isPlainRgb());
  for (Pixel p : {0x000000u, 0x123456u, 0xFFFFFFu, 0x80FF01u}) {
    EXPECT_EQ(format.encode(p), p);
    EXPECT_EQ(format.nearest(p), p);
  }
}

TEST(PixelFormat, FiveSixFiveRoundsToTheVisualsBits) {
  const PixelFormat format = PixelFormat::trueColour(0xF800, 0x07E0, 0x001F);
  EXPECT_FALSE(format.isPlainRgb());
  struct Case {
    Pixel wanted;
    unsigned long native;
    Pixel nearest;
  };
  const Case cases[] = {
      {0x000000, 0x0000, 0x000000}, {0xFFFFFF, 0xFFFF, 0xFFFFFF},
      {0xFF0000, 0xF800, 0xFF0000}, {0x00FF00, 0x07E0, 0x00FF00},
      {0x0000FF, 0x001F, 0x0000FF}, {0x808080, 0x8410, 0x848284},  // 16 of 31, 32 of 63, 16 of 31
      {0x040204, 0x0000, 0x000000},                                // below half a step: rounds down
      {0x050305, 0x0821, 0x080408},                                // above half a step: rounds up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format.encode(c.wanted), c.native) << std::hex << c.wanted;
    EXPECT_EQ(format.nearest(c.wanted), c.nearest) << std::hex << c.wanted;
  }
}

TEST(PixelFormat, IndexedVisualChoosesTheNearestEntry) {
  const PixelFormat format = PixelFormat::indexed({0x000000, 0xFFFFFF, 0xFF0000, 0x0000C0});
  EXPECT_EQ(format.colourCount(), 4);
  EXPECT_EQ(format.encode(0xF01010), 2u);
  EXPECT_EQ(format.nearest(0x101090), 0x0000C0u);
  EXPECT_EQ(format.nearest(0xE0E0E0), 0xFFFFFFu);
  EXPECT_EQ(format.nearest(0xF01010), 0xFF0000u);  // again, from the cache
  EXPECT_EQ(format.decode(99), 0u);                // no such entry
}

}  // namespace
}  // namespace tibo::x11
