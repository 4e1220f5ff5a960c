// The screen read ahead round the last drawing: its pixels are the screen's, and it answers
// only for what it holds and only until the program draws again.

#include "platform/x11/tick/screen_prefetch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

constexpr Pixel kLeft = 0x3366CC;  // the screen left of x = 64
constexpr Pixel kRight = 0xCC6633;

class ScreenPrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(own, nullptr);
    // Another program paints a corner of the screen in two colours.
    Display* d = other.display();
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(d, other.root(), GCSubwindowMode, &values);
    XSetForeground(d, gc, format.encode(kLeft));
    XFillRectangle(d, other.root(), gc, 0, 0, 64, 200);
    XSetForeground(d, gc, format.encode(kRight));
    XFillRectangle(d, other.root(), gc, 64, 0, 136, 200);
    XFreeGC(d, gc);
    XSync(d, False);
  }
  void TearDown() override {
    ahead.reset();  // before its display
    if (own) XCloseDisplay(own);
  }
  // Asks for the area round a drawing at `drawn`, and lets the answer come in.
  void askRound(const RECT& drawn) {
    ahead->damaged(drawn);
    ahead->prefetch(DefaultRootWindow(own), screen);
    XSync(own, False);
  }
  bool read(const RECT& area, std::vector<Pixel>* pixels) {
    pixels->assign(static_cast<std::size_t>((area.right - area.left) * (area.bottom - area.top)),
                   0);
    return ahead->read(area, pixels->data(), area.right - area.left);
  }

  Display* own = XOpenDisplay(nullptr);
  OtherClient other;
  PixelFormat format = PixelFormat::ofScreen(own, DefaultScreen(own));
  RECT screen{0, 0, static_cast<std::int16_t>(DisplayWidth(own, DefaultScreen(own))),
              static_cast<std::int16_t>(DisplayHeight(own, DefaultScreen(own)))};
  std::optional<ScreenPrefetch> ahead{std::in_place, own, DefaultScreen(own), format, true};
};

TEST_F(ScreenPrefetchTest, ReadsRoundTheLastDrawingComeFromTheCopyWithTheScreensPixels) {
  askRound(RECT{80, 80, 112, 112});
  std::vector<Pixel> pixels;
  ASSERT_TRUE(read(RECT{56, 48, 72, 144}, &pixels));  // a strip across the colours' edge
  for (std::size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(pixels[i], format.nearest(i % 16 < 8 ? kLeft : kRight)) << "pixel " << i;
}

TEST_F(ScreenPrefetchTest, NothingOutsideTheMarginOrAfterTheNextDrawing) {
  askRound(RECT{80, 80, 112, 112});
  std::vector<Pixel> pixels;
  EXPECT_FALSE(read(RECT{40, 80, 50, 90}, &pixels)) << "further than the margin";
  ahead->damaged(RECT{90, 90, 100, 100});
  EXPECT_FALSE(read(RECT{80, 80, 90, 90}, &pixels)) << "the program drew since";
}

TEST_F(ScreenPrefetchTest, ItIsClippedToTheScreenAndNeedsADrawingToAskAbout) {
  askRound(RECT{0, 0, 20, 20});
  std::vector<Pixel> pixels;
  EXPECT_TRUE(read(RECT{0, 0, 52, 52}, &pixels));
  ahead->prefetch(DefaultRootWindow(own), screen);  // nothing drawn since: nothing asked
  XSync(own, False);
  EXPECT_TRUE(read(RECT{0, 0, 52, 52}, &pixels)) << "the last copy stands";
}

}  // namespace
}  // namespace tibo::x11
