// The desktop copy under the cat: its geometry, captures, scrolls, releases, and a walk that leaves
// no trace.
#include "render/save_under.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/animation.h"
#include "render/tests/render_fixture.h"

namespace tibo::render::testing {
namespace {

using sim::Access;

// Both rectangles of a case have the same size. The buffer one tells which part of the 64 by 64
// square is left after clipping.
struct GeometryCase {
  Point pos;
  RECT screen;
  RECT buffer;
};

// The square starts 16 pixels left of and above the cat. At (8, 100) it would start at x = -8, so
// 8 columns are cut: the screen part is 0 to 56 and the buffer part 8 to 64. Clipping at the right
// or bottom shortens the buffer part at its far end instead: at x = 608 the square would reach
// 656, and 16 columns fall away.
constexpr GeometryCase kGeometryCases[] = {
    {{0, 0}, {0, 0, 48, 48}, {16, 16, 64, 64}},
    {{608, 448}, {592, 432, 640, 480}, {0, 0, 48, 48}},
    {{100, 100}, {84, 84, 148, 148}, {0, 0, 64, 64}},
    {{608, 0}, {592, 0, 640, 48}, {0, 16, 48, 64}},
    {{0, 448}, {0, 432, 48, 480}, {16, 0, 64, 48}},
    {{8, 100}, {0, 84, 56, 148}, {8, 0, 64, 64}},
};

TEST(SaveUnderGeometry, ClipsTheSquareAroundTheCatToThePlayArea) {
  const Rect screen{0, 0, 640, 480};
  for (const GeometryCase& c : kGeometryCases) {
    SaveUnderArea area = saveUnderGeometry(screen, c.pos.x, c.pos.y);
    EXPECT_EQ(area.screenRect, c.screen) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(area.bufferRect, c.buffer) << c.pos.x << "," << c.pos.y;
  }
}

class SaveUnderTest : public RenderFixture {
 protected:
  // Desktop mode has to be set before the first draw. It selects the desktop as the drawing
  // window, and the fixture's hook clears the save-under's validity only in this mode.
  void SetUp() override {
    RenderFixture::SetUp();
    setUpGraphics();
    liveOnDesktop();
  }

  std::vector<sim::AccessRecord> records(Access kind) const {
    std::vector<sim::AccessRecord> found;
    for (const auto& record : sim.accessLog())
      if (record.kind == kind) found.push_back(record);
    return found;
  }

  // The screen equals the desktop everywhere outside the cat's square and the windows.
  void expectNoTrace(Point square, const char* when) {
    const auto& pixels = sim.screen().pixels();
    int width = sim.screen().width();
    for (int y = 0; y < sim.screen().height(); ++y) {
      for (int x = 0; x < width; ++x) {
        // Inside its own square the cat may show. A caller that wants the whole screen checked
        // passes a square that lies off the screen.
        if (x >= square.x && x < square.x + 32 && y >= square.y && y < square.y + 32) continue;
        // Where a window covers the desktop, the screen shows the window, so these pixels cannot
        // be compared with the desktop.
        if (sim.backend().windowAt({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}))
          continue;
        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * width + x], sim.desktopPixel(x, y))
            << "trace at " << x << "," << y << " " << when;
      }
    }
  }
};

// captureSaveUnder makes the desktop erase the area first, and that erase reaches the hook, which
// marks the buffer invalid. So the capture made at the switch to the desktop is followed by a
// second one in the same draw, and the buffer must be valid at the end.
TEST_F(SaveUnderTest, TheFirstDrawOnTheDesktopCapturesTwice) {
  sim.clearAccessLog();
  draw({100, 100}, kMati2Xbm);
  auto reads = records(Access::Read);
  ASSERT_EQ(reads.size(), 2u) << "the switch's capture and the one after its own repaint";
  for (const auto& read : reads) EXPECT_EQ(read.area, (RECT{84, 84, 148, 148}));
  EXPECT_EQ(records(Access::DesktopPaint).size(), 2u);
  EXPECT_TRUE(renderer.saveUnder.valid);
  EXPECT_TRUE(renderer.compositor.drawingOnDesktop);
}

TEST_F(SaveUnderTest, AScrollReadsOnlyTheStripThatCameIn) {
  draw({100, 100}, kMati2Xbm);
  sim.clearAccessLog();
  draw({116, 100}, kRight1Xbm);
  auto reads = records(Access::Read);
  ASSERT_EQ(reads.size(), 1u);
  // After the move by 16 the area is (100, 84)-(164, 148). Only its last 16 columns, 148 to 164,
  // are new; the other 48 are shifted inside the buffer.
  EXPECT_EQ(reads[0].area, (RECT{148, 84, 164, 148}));
  EXPECT_EQ(reads[0].pixels, 16 * 64);
  EXPECT_TRUE(records(Access::DesktopPaint).empty());
  auto writes = records(Access::Write);
  ASSERT_EQ(writes.size(), 1u);
  // The screen copy covers the old and the new sprite, 48 by 32 pixels, without the margin around
  // them.
  EXPECT_EQ(writes[0].area, (RECT{100, 100, 148, 132}));
  EXPECT_EQ(renderer.saveUnder.rect, (RECT{0, 0, 64, 64}));
}

// At (0, 0) the buffer holds pixels only from column 16 on. The scroll moves these 48 columns to 0
// to 48, and the strip read from the screen fills 48 to 64. The top 16 rows stay outside, since
// the cat is still at the upper edge.
TEST_F(SaveUnderTest, AScrollAlongTheLeftEdgeKeepsTheWholeAreaValid) {
  draw({0, 0}, kMati2Xbm);
  EXPECT_EQ(renderer.saveUnder.rect, (RECT{16, 16, 64, 64}));
  draw({16, 0}, kRight1Xbm);
  EXPECT_EQ(renderer.saveUnder.rect, (RECT{0, 16, 64, 64}));
  expectNoTrace({16, 0}, "after a scroll along the edge");
}

TEST_F(SaveUnderTest, ANewFrameWithoutAMoveLeavesTheBufferAlone) {
  draw({200, 200}, kMati2Xbm);
  sim.clearAccessLog();
  draw({200, 200}, kJare2Xbm);
  EXPECT_TRUE(records(Access::Read).empty());
  EXPECT_TRUE(records(Access::DesktopPaint).empty());
}

TEST_F(SaveUnderTest, ARepaintAnywhereMakesTheNextDrawCapture) {
  draw({200, 200}, kMati2Xbm);
  // This rectangle is far from the cat's area, (184, 184)-(248, 248). The hook does not look at
  // where the desktop was erased, so any repaint costs a full capture at the next draw.
  sim.repaintDesktop({500, 10, 520, 30});
  EXPECT_FALSE(renderer.saveUnder.valid);
  sim.clearAccessLog();
  draw({210, 200}, kMati2Xbm);
  auto reads = records(Access::Read);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].area, (RECT{194, 184, 258, 248})) << "a full capture, not a strip";
  EXPECT_TRUE(renderer.saveUnder.valid);
  expectNoTrace({210, 200}, "after the capture");
}

TEST_F(SaveUnderTest, ReleaseRepaintsTheDesktopUnderTheCat) {
  draw({300, 300}, kMati2Xbm);
  onTask([this] { releaseSaveUnder(renderer, cat, cat.drawnPos); });
  // The square lies entirely off the screen, so no pixel is excused and the place where the cat
  // stood is checked too.
  expectNoTrace({-100, -100}, "after the release");
}

TEST_F(SaveUnderTest, AJumpFartherThanTheMarginLeavesNoTrace) {
  draw({300, 300}, kMati2Xbm);
  draw({310, 300}, kRight1Xbm);
  // A move by (40, -60), longer than the margin on both axes, so one copy from the work surface
  // cannot both erase the old image and show the new one. The step after it checks that the buffer
  // was left right, as it erases with what the buffer holds.
  draw({350, 240}, kRight2Xbm);  // pushed out of a window, say
  expectNoTrace({350, 240}, "after the jump");
  draw({340, 250}, kLeft1Xbm);
  expectNoTrace({340, 250}, "after the next step");
}

TEST_F(SaveUnderTest, AJumpOffAWindowPutsBackWhatTheWindowShowed) {
  // The test window covers (40, 40)-(340, 280) of the screen.
  std::vector<sim::Pixel> before;
  // The 50 by 50 block holds both squares drawn over the window, the second of which ends at 142.
  // It needs a comparison of its own because expectNoTrace passes over pixels that belong to a
  // window.
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 150; ++x) before.push_back(sim.screenPixel(x, y));
  draw({100, 100}, kMati2Xbm);
  draw({110, 110}, kDown1Xbm);
  // By 290 and 240 pixels nothing in the buffer can be kept. The strip for the columns would start
  // at buffer column 64 - 290 = -226; readStrip cuts it to column 0 and moves the screen side by
  // the same 226, from 158 to 384, which is 400 - 16.
  draw({400, 350}, kRight1Xbm);  // pushed out of the window, say
  std::size_t i = 0;
  for (int y = 100; y < 150; ++y)
    for (int x = 100; x < 150; ++x) ASSERT_EQ(sim.screenPixel(x, y), before[i++]) << x << "," << y;
  expectNoTrace({400, 350}, "after the jump");
}

// A random walk in steps of up to 16 pixels per axis, held inside the screen,
// with repaints of the desktop now and then: each draw writes one rectangle of
// at most 48 by 48 pixels, reads only the incoming strips (or captures after a
// repaint), and the screen shows no trace of the cat outside its square.
TEST_F(SaveUnderTest, ARandomWalkLeavesNoTrace) {
  RandomSource walk{12345};
  Point pos{300, 200};
  draw(pos, kMati2Xbm);
  GdiCounts objects = counts();
  // Consecutive steps use different frames, so a step that leaves the cat in place still draws.
  const FrameId strides[] = {kLeft1Xbm, kLeft2Xbm, kUp1Xbm, kDown2Xbm};
  for (int step = 1; step <= 3000; ++step) {
    bool repainted = step % 250 == 0;
    if (repainted) sim.repaintDesktop({0, 0, 640, 480});
    Point from = pos;
    // The remainder of 33 less 16 gives -16 to 16. The upper limits, 608 and 448, keep the whole
    // 32 by 32 sprite on the screen.
    pos.x = static_cast<std::int16_t>(std::clamp(pos.x + nextRandom(walk) % 33 - 16, 0, 640 - 32));
    pos.y = static_cast<std::int16_t>(std::clamp(pos.y + nextRandom(walk) % 33 - 16, 0, 480 - 32));
    int dx = pos.x - from.x;
    int dy = pos.y - from.y;
    // Cleared after the repaint, so that only the accesses of the draw itself are counted.
    sim.clearAccessLog();
    draw(pos, strides[step % 4]);
    auto writes = records(Access::Write);
    ASSERT_LE(writes.size(), 1u) << "step " << step;
    if (!writes.empty()) {
      // 48 is the sprite's 32 pixels plus the longest step of 16.
      ASSERT_LE(writes[0].area.right - writes[0].area.left, 48) << "step " << step;
      ASSERT_LE(writes[0].area.bottom - writes[0].area.top, 48) << "step " << step;
    }
    long read = 0;
    for (const auto& r : records(Access::Read)) read += r.pixels;
    if (!repainted) {
      // One strip per axis, each at most 64 long: a step by (3, -5) may read 3 * 64 + 5 * 64 = 512
      // pixels. The corner where the strips meet is read twice and fits this sum. A full capture
      // can read 4096, so steps with a repaint are left out.
      ASSERT_LE(read, std::abs(dx) * 64 + std::abs(dy) * 64) << "step " << step;
    }
    // The check compares the whole screen pixel by pixel, so it runs at every hundredth step and
    // right after a repaint. A trace left in between would normally still be there, as the draws
    // touch only the cat's surroundings.
    if (step % 100 == 0 || repainted) expectNoTrace(pos, "during the walk");
  }
  expectNoTrace(pos, "at the end of the walk");
  EXPECT_EQ(counts(), objects);
}

}  // namespace
}  // namespace tibo::render::testing
