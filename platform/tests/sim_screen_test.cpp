// The simulated display: transfers clipped to what a target may touch, and the log and totals of
// what they touched.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/screen.h"

namespace tibo::sim {
namespace {

using win::POINT;
using win::RECT;

// Exercises the simulated screen directly, with no window system around it. Each test makes a
// fresh Screen, sends it transfers in a target's own coordinates together with that target's
// origin and clip, and looks at single pixels. A new screen shows desktopPattern, so a pixel that
// still matches it was left alone. Transfers also leave a log record and add to running totals,
// which the tests compare with counts worked out by hand.
TEST(SimScreen, StartsWithTheDesktopPattern) {
  Screen screen(64, 48, Display::trueColour());
  for (POINT p : {POINT{0, 0}, POINT{13, 7}, POINT{63, 47}})
    EXPECT_EQ(screen.pixel(p.x, p.y), desktopPattern(p.x, p.y));
  EXPECT_EQ(screen.pixel(-1, 0), 0u);
  EXPECT_EQ(screen.pixel(64, 0), 0u);
}

TEST(SimScreen, WritesTouchOnlyTheClipAndCountWhatTheyTouched) {
  Screen screen(100, 100, Display::trueColour());
  const std::vector<Pixel> source(10 * 10, 0xABCDEF);
  Region clip(RECT{20, 20, 25, 100});  // only a strip of the target shows
  // The origin puts the 10 x 10 block at 18 to 28 on both axes; the clip leaves x 20 to 25 and y
  // 20 to 28, hence 5 x 8 = 40 pixels. The log keeps the unclipped rectangle in target coordinates
  // beside that clipped count.
  screen.write(7, RECT{0, 0, 10, 10}, POINT{18, 18}, clip, source.data(), 10);
  EXPECT_EQ(screen.pixel(20, 20), 0xABCDEFu);
  EXPECT_EQ(screen.pixel(24, 27), 0xABCDEFu);
  EXPECT_EQ(screen.pixel(19, 20), desktopPattern(19, 20));
  EXPECT_EQ(screen.pixel(25, 20), desktopPattern(25, 20));
  ASSERT_EQ(screen.log().size(), 1u);
  EXPECT_EQ(screen.log()[0], (AccessRecord{Access::Write, 7, RECT{0, 0, 10, 10}, 5 * 8}));
  EXPECT_EQ(screen.totals().pixelsWritten, 40);
}

TEST(SimScreen, ReadsGiveBlackOutsideTheClipAndTheScreen) {
  Screen screen(50, 50, Display::trueColour());
  // Filled with a colour that is neither black nor expected, so the zeros below must have been
  // written by read.
  std::vector<Pixel> out(4 * 4, 0x123456);
  screen.read(3, RECT{0, 0, 4, 4}, POINT{48, 48}, Region(RECT{0, 0, 50, 50}), out.data(), 4);
  EXPECT_EQ(out[0], desktopPattern(48, 48));
  EXPECT_EQ(out[1 * 4 + 1], desktopPattern(49, 49));
  EXPECT_EQ(out[2], 0u);          // beyond the right edge
  EXPECT_EQ(out[3 * 4 + 0], 0u);  // beyond the bottom
  EXPECT_EQ(screen.totals().pixelsRead, 4);
}

TEST(SimScreen, FillsIconsAndTheDesktopAreLoggedApart) {
  Screen screen(40, 40, Display::trueColour());
  const Region all(RECT{0, 0, 40, 40});
  screen.fill(2, RECT{0, 0, 4, 4}, POINT{1, 1}, all, 0x00FF00);
  // The top byte is alpha: two pixels are opaque and two fully transparent, so the icon counts as
  // 2 pixels, not 4.
  static const std::uint32_t argb[4] = {0xFF0000FF, 0x00000000, 0x00000000, 0xFFFF0000};
  static const win::IconResource icon{"I", 2, 2, argb};
  screen.drawIcon(2, 10, 10, POINT{0, 0}, all, icon);
  EXPECT_EQ(screen.pixel(10, 10), 0x0000FFu);
  EXPECT_EQ(screen.pixel(11, 10), desktopPattern(11, 10));  // transparent
  // This covers 0 to 3 while the fill covered 1 to 5, so (1, 1) returns to the pattern and (3, 3)
  // stays green. Its 9 pixels go to desktopPainted and leave both pixelsWritten and transfers as
  // they were.
  screen.paintDesktop(Region(RECT{0, 0, 3, 3}));
  EXPECT_EQ(screen.pixel(1, 1), desktopPattern(1, 1));
  EXPECT_EQ(screen.pixel(3, 3), 0x00FF00u);
  ASSERT_EQ(screen.log().size(), 3u);
  EXPECT_EQ(screen.log()[1].kind, Access::Icon);
  EXPECT_EQ(screen.log()[1].pixels, 2);
  EXPECT_EQ(screen.log()[2].kind, Access::DesktopPaint);
  EXPECT_EQ(screen.totals().pixelsWritten, 16 + 2);
  EXPECT_EQ(screen.totals().desktopPainted, 9);
  EXPECT_EQ(screen.totals().transfers, 2);
  screen.clearLog();
  EXPECT_TRUE(screen.log().empty());
  EXPECT_EQ(screen.totals().transfers, 2);  // totals stay
}

TEST(SimScreen, ColoursAreThoseTheDisplayCanShow) {
  Screen screen(8, 8, Display::monochrome());
  // A monochrome display stores the colour it can show, not the one asked for: this grey becomes
  // white, the dark red below black.
  screen.fill(1, RECT{0, 0, 8, 8}, POINT{0, 0}, Region(RECT{0, 0, 8, 8}), 0x808080);
  EXPECT_EQ(screen.pixel(0, 0), 0xFFFFFFu);
  screen.fill(1, RECT{0, 0, 8, 8}, POINT{0, 0}, Region(RECT{0, 0, 8, 8}), 0x7F0000);
  EXPECT_EQ(screen.pixel(0, 0), 0u);
}

}  // namespace
}  // namespace tibo::sim
