// What a backend at scale 2 reports reaches the core in the program's pixels: rectangles divided
// (a part to repaint grown to whole program pixels), mouse points divided, icons enlarged.
#include "platform/core/scaled_host.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/tests/recording_host.h"

namespace tibo::win {
namespace {

TEST(ScaledHost, ReportsArriveInTheProgramsPixels) {
  RecordingHost core;
  ScaledHost host(core);
  host.setScale(2);

  host.placementChanged(7, Placement{{100, 40, 581, 521}, {104, 62, 577, 517}, SIZENORMAL});
  ASSERT_EQ(core.placements.size(), 1u);
  EXPECT_EQ(core.placements[0].windowRect, (RECT{50, 20, 291, 261}));
  EXPECT_EQ(core.placements[0].clientRect, (RECT{52, 31, 289, 259}));

  host.exposed(7, RECT{3, 3, 8, 9});  // every program pixel it touches: 1..4 by 1..5
  ASSERT_EQ(core.exposures.size(), 1u);
  EXPECT_EQ(core.exposures[0].area, (RECT{1, 1, 4, 5}));

  // A click's point is divided; a key's lParam is not a point and stays.
  host.post(7, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 51));
  host.post(7, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-3), 8));
  host.post(7, WM_KEYDOWN, 0x41, 0x00410001);
  ASSERT_EQ(core.posts.size(), 3u);
  EXPECT_EQ(core.posts[0].lParam, MAKELPARAM(50, 25));
  EXPECT_EQ(core.posts[1].lParam, MAKELPARAM(static_cast<WORD>(-2), 4));
  EXPECT_EQ(core.posts[2].lParam, 0x00410001);
}

TEST(ScaledHost, TheTasksIconIsTheSameIconTwiceAsLargePixelForPixel) {
  const std::array<std::uint32_t, 4> pixels = {0xFF000001, 0x00000000, 0xFF000003, 0xFF000004};
  const IconResource icon{"TEST", 2, 2, pixels.data()};
  RecordingHost core;
  core.icon = &icon;
  ScaledHost host(core);
  host.setScale(2);
  const IconResource* large = host.taskIcon("TEST");
  ASSERT_NE(large, nullptr);
  ASSERT_EQ(large->width, 4);
  ASSERT_EQ(large->height, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(large->argb[y * 4 + x], pixels[(y / 2) * 2 + x / 2]) << x << "," << y;
  EXPECT_EQ(host.taskIcon("TEST"), large) << "made once";
  EXPECT_EQ(host.taskIcon("OTHER"), nullptr);
}

}  // namespace
}  // namespace tibo::win
