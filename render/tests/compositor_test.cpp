// Drawing the cat: its pixels, the dirty rectangles, the skip rule and one copy per draw.
#include "render/compositor.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "render/tests/render_fixture.h"

namespace tibo::render::testing {
namespace {

using sim::Access;

// The base SetUp has to come first: it starts the simulated program that makes the window and the
// instance, and graphicsSetUp needs both. After that the cat lives in the window's client area, so
// no save-under copy of the desktop takes part in these tests.
class CompositorTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    setUpGraphics();
    liveInWindow();
  }

  // Collects what was painted since the last clearAccessLog(), in log order. Fills count as well
  // as copies, so a draw that cleared the background on the screen before copying the cat would
  // give two records and fail the tests that expect one.
  std::vector<sim::AccessRecord> writes() const {
    std::vector<sim::AccessRecord> found;
    for (const auto& record : sim.accessLog())
      if (record.kind == Access::Write || record.kind == Access::Fill) found.push_back(record);
    return found;
  }
};

// The two kinds of colour differ in byte order: background is a COLORREF with red in the low byte,
// while body and line are pixels with red in the high byte. RGB(200, 10, 10) is the pixel
// 0xC80A0A, hence pixelFromColorref before a comparison.
struct CatColours {
  const char* name;
  std::int16_t blackCat;
  COLORREF background;
  sim::Pixel body;
  sim::Pixel line;
};

constexpr CatColours kCatColours[] = {
    {"white cat on dark", 0, RGB(20, 30, 90), 0xFFFFFF, 0x000000},
    {"white cat on light", 0, RGB(230, 220, 120), 0xFFFFFF, 0x000000},
    {"black cat on dark", 1, RGB(20, 30, 90), 0x000000, 0xFFFFFF},
    {"black cat on light", 1, RGB(230, 220, 120), 0x000000, 0xFFFFFF},
};

TEST_F(CompositorTest, BodyTakesTheBodyColourLinesTheLineColourTheRestKeepsTheBackground) {
  for (const CatColours& colours : kCatColours) {
    SCOPED_TRACE(colours.name);
    useBackground(colours.background);
    renderer.compositor.blackCat = colours.blackCat;
    const FrameId frame = kMati2Xbm;
    // From the second case on, place and frame equal those of the case before. Without this line
    // the draw would be skipped and the old colours would stay on the screen.
    cat.drawnPos = {99, 100};  // a move, so that every case draws
    draw({100, 100}, frame);
    POINT origin = clientOrigin();
    sim::Pixel background = pixelFromColorref(colours.background);
    for (int v = 0; v < 32; ++v) {
      for (int u = 0; u < 32; ++u) {
        int kind = spritePixel(frame, u, v);
        // A line pixel shows the line colour whatever the mask says, because spritePixel tests for
        // it first. Only kind 0 lets the background through.
        sim::Pixel expected = kind == 2 ? colours.line : kind == 1 ? colours.body : background;
        ASSERT_EQ(sim.screenPixel(origin.x + 100 + u, origin.y + 100 + v), expected)
            << "at sprite pixel " << u << "," << v;
      }
    }
  }
}

// Two samples lie just outside the copied rectangle: x = 99 is one column left of it, and y = 132
// is the first row below it, as the bottom edge is exclusive. They are read before the background
// changes, so a copy that reached too far would show in them.
TEST_F(CompositorTest, OneCopyErasesTheOldImageAndTouchesNothingAround) {
  POINT origin = clientOrigin();
  draw({100, 100}, kMati2Xbm);
  sim::Pixel outside = sim.screenPixel(origin.x + 99, origin.y + 100);
  sim::Pixel below = sim.screenPixel(origin.x + 100, origin.y + 132);
  useBackground(RGB(200, 10, 10));
  draw({116, 100}, kRight1Xbm);
  // The union of old and new square is (100, 100)-(148, 132) in the window:
  // the old image is erased with the background, nothing around it is touched.
  EXPECT_EQ(sim.screenPixel(origin.x + 100, origin.y + 100), 0xC80A0Au);
  EXPECT_EQ(sim.screenPixel(origin.x + 99, origin.y + 100), outside);
  EXPECT_EQ(sim.screenPixel(origin.x + 100, origin.y + 132), below);
}

struct DirtyCase {
  const char* name;
  Point from;
  Point to;
  RECT src;
  RECT dst;
};

// src is dst moved into the work surface, where the new sprite sits at (16, 16): src = dst - to +
// 16. For the move by (-11, 11) the union is (100, 89)-(143, 132), so left is 100 - 100 + 16 = 16,
// top 89 - 100 + 16 = 5, right 59 and bottom 48.
constexpr DirtyCase kDirtyCases[] = {
    {"a move by (16, 0)", {84, 100}, {100, 100}, {0, 16, 48, 48}, {84, 100, 132, 132}},
    {"a move by (-11, 11)", {111, 89}, {100, 100}, {16, 5, 59, 48}, {100, 89, 143, 132}},
    {"a new frame without a move", {100, 100}, {100, 100}, {16, 16, 48, 48}, {100, 100, 132, 132}},
};

TEST_F(CompositorTest, DirtyRectanglesCoverTheOldAndTheNewImage) {
  for (const DirtyCase& c : kDirtyCases) {
    SCOPED_TRACE(c.name);
    // Each case starts with another frame than the one it ends with. The third case depends on it:
    // the cat already stands at (100, 100), so only the change of frame makes both of its draws
    // happen.
    draw(c.from, kMati2Xbm);
    sim.clearAccessLog();
    draw(c.to, kJare2Xbm);
    EXPECT_EQ(renderer.compositor.srcRect, c.src);
    EXPECT_EQ(renderer.compositor.dstRect, c.dst);
    auto written = writes();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].area, c.dst);
    EXPECT_EQ(cat.drawnPos, c.to);
  }
}

// The pending repaint makes the test stricter: a draw that updated the window before finding that
// nothing changed would leave painting in the log, even without copying the cat.
TEST_F(CompositorTest, SamePlaceAndSameFrameDrawsNothing) {
  draw({50, 60}, kMati2Xbm);
  onTask([this] { InvalidateRect(window, nullptr, TRUE); });  // a repaint pending
  sim.clearAccessLog();
  draw({50, 60}, kMati2Xbm);
  EXPECT_TRUE(sim.accessLog().empty()) << "no blit and no UpdateWindow painting";
  EXPECT_EQ(cat.drawnPos, (Point{50, 60}));
}

// Set-up leaves the handle of the empty frame in drawnFrame. The first real frame therefore
// differs from it, and the skip rule, which needs the same place and the same frame, does not
// apply.
TEST_F(CompositorTest, FirstDrawAfterSetUpAlwaysDraws) {
  sim.clearAccessLog();
  draw({0, 0}, kMati2Xbm);  // drawnPos is (0, 0) already
  EXPECT_EQ(writes().size(), 1u);
}

TEST_F(CompositorTest, AnUnchangedFrameIsNotSelectedAgain) {
  draw({100, 100}, kMati2Xbm);
  // Put the empty frame into the sprite surface behind the compositor's back:
  // a draw that selected its frame again would show the cat, one that does not shows nothing.
  onTask([this] {
    SelectObject(renderer.graphics.spriteSurface,
                 renderer.graphics.frames.entries[kSpaceXbm].handle);
  });
  useBackground(RGB(10, 200, 10));
  // The move by 10 keeps the draw from being skipped, while the frame stays the one that
  // drawnFrame remembers. The loop below reads sprite row 16 (116 - 100), which must show
  // background in all 32 columns.
  draw({110, 100}, kMati2Xbm);
  POINT origin = clientOrigin();
  for (int u = 0; u < 32; ++u)
    ASSERT_EQ(sim.screenPixel(origin.x + 110 + u, origin.y + 116), 0x0AC80A);
}

// The skip rule looks at place and frame, not at blackCat, so a change of colour alone draws
// nothing. The move by one pixel brings the new colours out.
TEST_F(CompositorTest, SwitchingToTheBlackCatShowsAtTheNextDrawThatIsNotSkipped) {
  draw({100, 100}, kMati2Xbm);
  renderer.compositor.blackCat = 1;
  draw({100, 100}, kMati2Xbm);  // skipped: same place, same frame
  POINT origin = clientOrigin();
  int bodyU = -1, bodyV = -1;
  // Finds the first body pixel, row by row; both loop conditions test bodyU, so both loops end
  // there. Its colour changes from white to black, while -1 left in bodyU would mean that the
  // frame has no body.
  for (int v = 0; v < 32 && bodyU < 0; ++v)
    for (int u = 0; u < 32 && bodyU < 0; ++u)
      if (spritePixel(kMati2Xbm, u, v) == 1) bodyU = u, bodyV = v;
  ASSERT_GE(bodyU, 0);
  EXPECT_EQ(sim.screenPixel(origin.x + 100 + bodyU, origin.y + 100 + bodyV), 0xFFFFFFu);
  draw({101, 100}, kMati2Xbm);
  EXPECT_EQ(sim.screenPixel(origin.x + 101 + bodyU, origin.y + 100 + bodyV), 0x000000u);
}

// The union of both squares would be (10, 10)-(182, 152), 172 by 142 pixels, far more than the 64
// by 64 work surface can supply. The copy has to be cut down to that size and still be a single
// one.
TEST_F(CompositorTest, AJumpLongerThanTheMarginCopiesOnlyWhatTheWorkSurfaceHolds) {
  draw({10, 10}, kMati2Xbm);
  sim.clearAccessLog();
  draw({150, 120}, kJare2Xbm);
  auto written = writes();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_LE(written[0].area.right - written[0].area.left, 64);
  EXPECT_LE(written[0].area.bottom - written[0].area.top, 64);
}

TEST_F(CompositorTest, NoObjectIsMadeOrDeletedByDrawing) {
  GdiCounts before = counts();
  Point pos{40, 40};
  for (int i = 0; i < 200; ++i) {
    // x runs through 40 to 189 and y through 40 to 139. Where the remainder wraps, as from x = 187
    // to x = 44, the cat jumps farther than the margin, so long jumps are covered too. The
    // alternating frames make every draw select another bitmap.
    pos = {static_cast<std::int16_t>(40 + (i * 7) % 150),
           static_cast<std::int16_t>(40 + (i * 5) % 100)};
    draw(pos, i % 2 ? kLeft1Xbm : kLeft2Xbm);
  }
  EXPECT_EQ(counts(), before);
}

TEST_F(CompositorTest, PaintIconDrawsTheBirdOnlyInDesktopMode) {
  for (WindowState state : {WindowState::Normal, WindowState::Maximised, WindowState::Minimised,
                            WindowState::DesktopMode}) {
    cat.windowState = state;
    sim.clearAccessLog();
    onTask([this] {
      HDC dc = GetDC(window);
      paintIcon(renderer, cat, dc);
      ReleaseDC(window, dc);
    });
    // Stays false if no icon was drawn, and also if the last one had its corner anywhere but at
    // (2, 2). The log is cleared for each state, so an icon from an earlier state cannot count.
    bool drewIcon = false;
    for (const auto& record : sim.accessLog())
      if (record.kind == Access::Icon) drewIcon = record.area.left == 2 && record.area.top == 2;
    EXPECT_EQ(drewIcon, state == WindowState::DesktopMode) << static_cast<int>(state);
  }
}

}  // namespace
}  // namespace tibo::render::testing
