// Where a window saved off every monitor comes up: the rule, over monitors of the test's own.
#include "platform/core/reachable_placement.h"

#include <gtest/gtest.h>

namespace tibo::win {
namespace {

// A monitor whose whole area is for windows, as on X.
MonitorArea whole(RECT monitor) { return MonitorArea{monitor, monitor}; }

// Moved, not resized, into the work area of the nearest monitor; as asked where the user can
// take hold of its title bar.
TEST(ReachablePlacement, AWindowComesUpWithItsTitleBarOnAMonitor) {
  // The primary monitor with the taskbar at its bottom.
  const MonitorArea primary{{0, 0, 1024, 768}, {0, 0, 1024, 728}};
  // Left of the primary one (negative coordinates), a little lower; above it; right of it.
  const MonitorArea left{{-1920, 100, 0, 1180}, {-1920, 100, 0, 1140}};
  const MonitorArea above = whole({0, -1080, 1920, 0});
  const MonitorArea right = whole({1024, 0, 2944, 1080});
  const std::vector<MonitorArea> screen{whole(primary.monitor)};
  const std::vector<MonitorArea> one{primary};
  const std::vector<MonitorArea> withLeft{primary, left};
  const std::vector<MonitorArea> withAbove{primary, above};
  const std::vector<MonitorArea> withRight{primary, right};
  struct Case {
    RECT asked;
    std::vector<MonitorArea> monitors;
    RECT shown;
  };
  const Case cases[] = {
      // As asked: on the screen; partly off it with enough title bar showing; its title bar over
      // the taskbar; on a monitor left of, above and right of the primary one; no monitors.
      {{10, 100, 250, 350}, one, {10, 100, 250, 350}},
      {{-200, 100, 100, 400}, one, {-200, 100, 100, 400}},
      {{100, 740, 400, 1040}, one, {100, 740, 400, 1040}},
      {{-1500, 300, -1200, 600}, withLeft, {-1500, 300, -1200, 600}},
      {{100, -900, 400, -600}, withAbove, {100, -900, 400, -600}},
      {{2000, 100, 2300, 400}, withRight, {2000, 100, 2300, 400}},
      {{-5000, 300, -4700, 600}, {}, {-5000, 300, -4700, 600}},
      // Off every monitor: to the right, below (above the taskbar), far off, above and left.
      {{2000, 100, 2300, 400}, one, {724, 100, 1024, 400}},
      {{100, 900, 400, 1200}, one, {100, 428, 400, 728}},
      {{100, 900, 400, 1200}, screen, {100, 468, 400, 768}},
      {{5000, 4000, 9000, 9000}, one, {0, 0, 4000, 5000}},
      {{-500, -500, -100, -100}, one, {0, 0, 400, 400}},
      // Partly off: its title bar above the top edge, though the rest shows; too little of the
      // title bar showing, 20 of 300 pixels.
      {{100, -10, 400, 300}, one, {100, 0, 400, 310}},
      {{-280, 100, 20, 400}, one, {0, 100, 300, 400}},
      // Onto the nearest monitor, not the primary one: far left, and far above; above the left
      // one, down into it.
      {{-5000, 300, -4700, 600}, withLeft, {-1920, 300, -1620, 600}},
      {{100, -3000, 400, -2700}, withAbove, {100, -1080, 400, -780}},
      {{-1500, 0, -1200, 300}, withLeft, {-1500, 100, -1200, 400}},
      // Below both monitors side by side: onto the one under the middle of its title bar.
      {{900, 1200, 1300, 1400}, withRight, {1024, 880, 1424, 1080}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reachablePlacement(c.asked, 20, c.monitors), c.shown)
        << c.asked.left << "," << c.asked.top << "," << c.asked.right << "," << c.asked.bottom;
}

}  // namespace
}  // namespace tibo::win
