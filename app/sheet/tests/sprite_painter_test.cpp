// Checks that the sheet paints frames, cursors and icons by the display's rules.
#include "app/sheet/sprite_painter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tibo::sheet {
namespace {

constexpr std::uint32_t kGround = 0x3A7CA5;

TEST(SpritePainterTest, FramesFollowTheMaskAndInkRule) {
  // Row 0: outside, body, line on the body, line outside the body.
  std::string text = "\n................................\n";
  text[1 + 1] = 'o';
  text[1 + 2] = '#';
  text[1 + 3] = '+';
  for (int row = 1; row < 32; ++row) text += "................................\n";
  const assets::FrameBits frame =
      assets::packFrame(assets::parsePicture(text, assets::kFrameAlphabet));

  struct Case {
    CatColours colours;
    std::array<std::uint32_t, 4> expected;
  };
  const Case cases[] = {
      {kWhiteCat, {kGround, 0xFFFFFF, 0x000000, 0x000000}},
      {kBlackCat, {kGround, 0x000000, 0xFFFFFF, 0xFFFFFF}},
  };
  for (const Case& c : cases) {
    Canvas canvas(16, 4, kGround);
    paintFrame(canvas, 2, 1, 3, frame, c.colours);
    for (int pixel = 0; pixel < 4; ++pixel) {
      // Every screen pixel of the enlarged square, and nothing next to the square.
      EXPECT_EQ(canvas.at(2 + pixel * 3, 1), c.expected[static_cast<std::size_t>(pixel)]) << pixel;
      EXPECT_EQ(canvas.at(2 + pixel * 3 + 2, 3), c.expected[static_cast<std::size_t>(pixel)])
          << pixel;
    }
    EXPECT_EQ(canvas.at(2 + 4 * 3, 1), kGround);
    EXPECT_EQ(canvas.at(1, 1), kGround);
    EXPECT_EQ(canvas.at(2, 0), kGround);
  }
}

TEST(SpritePainterTest, CursorsAreTransparentBlackWhiteOrInverting) {
  std::array<std::uint8_t, 128> andPlane{};
  std::array<std::uint8_t, 128> xorPlane{};
  andPlane.fill(0xFF);
  andPlane[0] = 0b1001'1111;  // pixels 1 and 2 replace the screen
  xorPlane[0] = 0b0011'0000;  // pixel 2 white, pixel 3 inverts
  const win::CursorResource cursor{"C", 32, 32, 0, 0, andPlane.data(), xorPlane.data()};
  Canvas canvas(32, 32, kGround);
  paintCursor(canvas, 0, 0, 1, cursor);
  EXPECT_EQ(canvas.at(0, 0), kGround);
  EXPECT_EQ(canvas.at(1, 0), 0x000000u);
  EXPECT_EQ(canvas.at(2, 0), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(3, 0), kGround ^ 0xFFFFFFu);
}

TEST(SpritePainterTest, IconsLeaveTransparentPixelsAlone) {
  std::array<std::uint32_t, 4> argb{0x00FF0000, 0xFF00FF00, 0xFF000080, 0x00000000};
  const win::IconResource icon{"I", 2, 2, argb.data()};
  Canvas canvas(4, 4, kGround);
  paintIcon(canvas, 0, 0, 2, icon);
  EXPECT_EQ(canvas.at(1, 1), kGround);
  EXPECT_EQ(canvas.at(2, 0), 0x00FF00u);
  EXPECT_EQ(canvas.at(1, 3), 0x000080u);
  EXPECT_EQ(canvas.at(3, 3), kGround);
}

}  // namespace
}  // namespace tibo::sheet
