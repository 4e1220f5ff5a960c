// Update regions and painting on the simulated system: invalidation, BeginPaint's erase, and window
// and desktop DCs.
#include <gtest/gtest.h>

#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::Simulation;
using sim::WindowRef;

// One entry for each WM_PAINT that PaintingApp handles. erased is worked out from the messages
// recorded while BeginPaint ran, so it can be set even though fErase says something else.
struct PaintSeen {
  RECT rcPaint;
  BOOL fErase;
  bool erased;  // WM_ERASEBKGND came inside BeginPaint
};

// An app whose WM_PAINT records what BeginPaint said.
struct PaintingApp : TestApp {
  std::vector<PaintSeen> paints;
  // Zero lets WM_ERASEBKGND fall through to the handling TestApp gives it. Any other value is
  // returned as the program's own answer, which tells BeginPaint that the background is done.
  LRESULT eraseAnswer = 0;
  PaintingApp() {
    onMessage = [this](HWND painted, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_ERASEBKGND && eraseAnswer) return eraseAnswer;
      if (m != WM_PAINT) return std::nullopt;
      // The length of the record before BeginPaint marks where its messages start. The loop below
      // looks at entries from here on, so an erase from an earlier paint is not counted again.
      const std::size_t before = seen.size();
      PAINTSTRUCT ps;
      BeginPaint(painted, &ps);
      bool erased = false;
      for (std::size_t i = before; i < seen.size(); ++i) erased |= seen[i].message == WM_ERASEBKGND;
      paints.push_back(PaintSeen{ps.rcPaint, ps.fErase, erased});
      // EndPaint closes what BeginPaint opened, and returning 0 marks WM_PAINT as handled here.
      // The entry is taken before it, while ps still holds what BeginPaint filled in.
      EndPaint(painted, &ps);
      return 0;
    };
  }
};

// Three rectangles gather into one update rectangle. a and b unite to {10, 5, 30, 20}; outside is
// cut to the client, giving {0, 0, 5, client.bottom}; the union of all is {0, 0, 30,
// client.bottom}, which is the value expected below.
TEST(UserPaint, InvalidationsUniteClipToTheClientAndKeepTheirErase) {
  PaintingApp app;
  Simulation world;
  startApp(world, app);
  RECT client;
  world.call([&] { GetClientRect(app.window, &client); });
  app.paints.clear();
  // All three calls are made in one stretch of the task, so a single WM_PAINT follows with the
  // united area. Split over several runOnTask calls they could each be painted on their own.
  world.runOnTask(1, [&app] {
    const RECT a{10, 10, 20, 20}, b{15, 5, 30, 12}, outside{-50, -50, 5, 5000};
    InvalidateRect(app.window, &a, TRUE);
    InvalidateRect(app.window, &b, FALSE);  // the erase asked for before stays
    InvalidateRect(app.window, &outside, FALSE);
  });
  ASSERT_EQ(app.paints.size(), 1u);
  EXPECT_EQ(app.paints[0].rcPaint, (RECT{0, 0, 30, client.bottom}));
  EXPECT_TRUE(app.paints[0].erased);
  EXPECT_EQ(app.paints[0].fErase, TRUE);  // no class brush: the erase was left to the program
}

// The counterpart to the case above: the same request to erase, but the program answers
// WM_ERASEBKGND with 1, so BeginPaint reports that no erase is left to do.
TEST(UserPaint, AnEraseAnsweredNonZeroLeavesFEraseFalse) {
  PaintingApp app;
  app.eraseAnswer = 1;
  Simulation world;
  startApp(world, app);
  app.paints.clear();
  world.runOnTask(1, [&app] { InvalidateRect(app.window, nullptr, TRUE); });
  ASSERT_EQ(app.paints.size(), 1u);
  EXPECT_EQ(app.paints[0].fErase, FALSE);
}

TEST(UserPaint, ValidatedAreasAreNotPaintedAndUpdateWindowSendsNothingThen) {
  PaintingApp app;
  Simulation world;
  startApp(world, app);
  app.paints.clear();
  // In the first round {0, 0, 50, 10} less {0, 0, 50, 5} leaves {0, 5, 50, 10}, which UpdateWindow
  // paints at once. In the second round the whole window is validated, so UpdateWindow finds
  // nothing and the count of paints stays at one.
  world.runOnTask(1, [&app] {
    const RECT top{0, 0, 50, 10}, topHalf{0, 0, 50, 5};
    InvalidateRect(app.window, &top, FALSE);
    ValidateRect(app.window, &topHalf);  // what is left is still one rectangle
    UpdateWindow(app.window);
    InvalidateRect(app.window, &top, TRUE);
    ValidateRect(app.window, nullptr);
    UpdateWindow(app.window);
  });
  ASSERT_EQ(app.paints.size(), 1u);
  EXPECT_EQ(app.paints[0].rcPaint, (RECT{0, 5, 50, 10}));
}

TEST(UserPaint, TheClassBrushErasesTheClientArea) {
  PaintingApp app;
  Simulation world;
  // The brush has to be there before startApp, because the paint looked at below takes place
  // during the start. 200 is 0xC8, so the pixel reads 0x00C800.
  app.background = world.call([] { return CreateSolidBrush(RGB(0, 200, 0)); });
  startApp(world, app);
  POINT inside{3, 4};
  world.call([&] { ClientToScreen(app.window, &inside); });
  EXPECT_EQ(world.screenPixel(inside.x, inside.y), 0x00C800u);
  ASSERT_FALSE(app.paints.empty());
  EXPECT_EQ(app.paints.back().fErase, FALSE);
}

// The lower window spans x from 100 to 300 and the upper one starts at 150. Hence (120, 150) is in
// the lower window alone, (200, 150) is where they overlap, and (20, 20) is bare desktop.
TEST(UserPaint, WindowDrawingIsClippedToTheVisibleClientAreaAndTheDesktopDrawsOverAll) {
  TestApp lower, upper;
  upper.title = "Upper";
  upper.x = 150;  // overlaps the right part of the lower window
  Simulation world;
  startApp(world, lower);
  startApp(world, upper);
  const Pixel upperBefore = world.screenPixel(200, 150);
  world.call([&] {
    const HDC dc = GetDC(lower.window);
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Far larger than the client area on every side, so that clipping alone decides which pixels
    // change.
    const RECT all{-100, -100, 1000, 1000};
    FillRect(dc, &all, blue);
    ReleaseDC(lower.window, dc);
    DeleteObject(blue);
  });
  EXPECT_EQ(world.screenPixel(120, 150), 0x0000FFu);    // the lower window's own visible part
  EXPECT_EQ(world.screenPixel(200, 150), upperBefore);  // the window above is untouched
  EXPECT_EQ(world.screenPixel(20, 20), world.desktopPixel(20, 20));  // outside the window
  ASSERT_FALSE(world.accessLog().empty());
  const sim::AccessRecord& fill = world.accessLog().back();
  EXPECT_EQ(fill.kind, sim::Access::Fill);
  EXPECT_EQ(fill.target, lower.window);

  // With the log emptied, the scribble must leave exactly one record. Its rectangle is 20 by 20,
  // hence 400 pixels, none of them lost to the windows it crosses.
  world.clearAccessLog();
  scribbleOnDesktop(world, RECT{190, 140, 210, 160});
  EXPECT_EQ(world.screenPixel(200, 150), 0xFF0000u);  // over the upper window too
  ASSERT_EQ(world.accessLog().size(), 1u);
  EXPECT_EQ(world.accessLog()[0].pixels, 400);
}

TEST(UserPaint, UncoveringAWindowInvalidatesOnlyTheUncoveredPart) {
  PaintingApp lower;
  TestApp upper;
  upper.title = "Upper";
  upper.x = 150;
  Simulation world;
  startApp(world, lower);
  startApp(world, upper);
  // The start already painted the window. Those entries go, so that the single one expected below
  // stems from the uncovering.
  lower.paints.clear();
  world.minimise(WindowRef::titled("Upper"));
  ASSERT_EQ(lower.paints.size(), 1u);
  RECT lowerClient;
  POINT origin{0, 0};
  world.call([&] {
    GetClientRect(lower.window, &lowerClient);
    ClientToScreen(lower.window, &origin);
  });
  // The upper window's outer left edge, in the lower window's client coordinates.
  EXPECT_EQ(lower.paints[0].rcPaint.left, 150 - origin.x);
  // The uncovered part reaches beyond the lower window on the right, so the update rectangle stops
  // at the client's edge.
  EXPECT_EQ(lower.paints[0].rcPaint.right, lowerClient.right);
  EXPECT_TRUE(lower.paints[0].erased);
}

}  // namespace
}  // namespace tibo::testing
