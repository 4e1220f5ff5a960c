// The placement a window reports from what the X server shows of it.

#include "platform/x11/placement.h"

#include <gtest/gtest.h>

namespace tibo::x11 {
namespace {

const FrameExtents kOpenboxFrame{1, 1, 20, 5};

ObservedPlacement shownAt(RECT client, bool maximised = false) {
  ObservedPlacement seen;
  seen.mapped = true;
  seen.maximised = maximised;
  seen.client = client;
  seen.frame = kOpenboxFrame;
  return seen;
}

TEST(Placement, RestoredWindowReportsItsFrameAndClientArea) {
  const auto placement = placementFor(shownAt(RECT{51, 80, 289, 295}), RECT{});
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->sizeType, win::SIZENORMAL);
  EXPECT_EQ(placement->clientRect, (RECT{51, 80, 289, 295}));
  EXPECT_EQ(placement->windowRect, (RECT{50, 60, 290, 300}));
}

TEST(Placement, MaximisedWindowReportsSizeTypeTwo) {
  const auto placement = placementFor(shownAt(RECT{1, 20, 639, 475}, true), RECT{});
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->sizeType, win::SIZEFULLSCREEN);
  EXPECT_EQ(placement->windowRect, (RECT{0, 0, 640, 480}));
}

TEST(Placement, IconifiedWindowIsAnIconWhereItsClientAreaWas) {
  ObservedPlacement seen;
  seen.iconic = true;
  seen.client = RECT{300, 300, 400, 400};  // stale: the server still tells the old geometry
  const auto placement = placementFor(seen, RECT{51, 80, 289, 295});
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->sizeType, win::SIZEICONIC);
  EXPECT_EQ(placement->clientRect, (RECT{51, 80, 83, 112}));
  EXPECT_EQ(placement->windowRect, placement->clientRect);
}

TEST(Placement, IconicMarksWinOverAMappedWindow) {
  // Some window managers keep iconified windows mapped; restoring maps before it clears the mark.
  ObservedPlacement seen = shownAt(RECT{51, 80, 289, 295});
  seen.iconic = true;
  const auto placement = placementFor(seen, RECT{10, 10, 20, 20});
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->sizeType, win::SIZEICONIC);
  EXPECT_EQ(placement->clientRect, (RECT{10, 10, 42, 42}));
}

TEST(Placement, NothingIsReportedBetweenStates) {
  ObservedPlacement unmapped;  // not yet mapped, withdrawn, or unmapped before WM_STATE arrives
  EXPECT_FALSE(placementFor(unmapped, RECT{0, 0, 100, 100}));
}

TEST(Placement, RectanglesStayInsideTheSixteenBitRange) {
  EXPECT_EQ(clampedRect(-40000, 5, 40000, 6), (RECT{-32768, 5, 32767, 6}));
  EXPECT_EQ(iconRectAt(RECT{32760, 0, 32767, 10}), (RECT{32760, 0, 32767, 32}));
}

}  // namespace
}  // namespace tibo::x11
