// Where a window saved off every monitor comes up: the rule, over monitors of the test's own.
#include "platform/win32/monitors.h"

#include <gtest/gtest.h>

namespace tibo::win32 {
namespace {

bool same(const ::RECT& a, const ::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Moved, not resized, into the work area (the taskbar at the bottom) of the nearest monitor.
TEST(Monitors, AWindowOffEveryMonitorComesUpOnTheNearest) {
  const MonitorArea primary{{0, 0, 1024, 768}, {0, 0, 1024, 728}};
  // Left of the primary one (negative coordinates), a little lower.
  const MonitorArea left{{-1920, 100, 0, 1180}, {-1920, 100, 0, 1140}};
  const std::vector<MonitorArea> one{primary};
  const std::vector<MonitorArea> two{primary, left};
  struct Case {
    ::RECT asked;
    std::vector<MonitorArea> monitors;
    ::RECT shown;
  };
  const Case cases[] = {
      // Off to the right, below, far off, and above and left of the screen.
      {{2000, 100, 2300, 400}, one, {724, 100, 1024, 400}},
      {{100, 900, 400, 1200}, one, {100, 428, 400, 728}},
      {{5000, 4000, 9000, 9000}, one, {0, 0, 4000, 5000}},
      {{-500, -500, -100, -100}, one, {0, 0, 400, 400}},
      // Its title bar above the top edge, though the rest shows.
      {{100, -10, 400, 300}, one, {100, 0, 400, 310}},
      // Too little of the title bar showing: 20 of 300 pixels.
      {{-280, 100, 20, 400}, one, {0, 100, 300, 400}},
      // As asked: on the screen, partly off it with enough title bar showing, on the monitor to
      // the left, and with no monitors known.
      {{10, 100, 250, 350}, one, {10, 100, 250, 350}},
      {{-200, 100, 100, 400}, one, {-200, 100, 100, 400}},
      {{-1500, 300, -1200, 600}, two, {-1500, 300, -1200, 600}},
      {{-5000, 300, -4700, 600}, {}, {-5000, 300, -4700, 600}},
      // Far left: onto the monitor there, not the primary one; above it: down into it.
      {{-5000, 300, -4700, 600}, two, {-1920, 300, -1620, 600}},
      {{-1500, 0, -1200, 300}, two, {-1500, 100, -1200, 400}},
  };
  for (const Case& c : cases) {
    const ::RECT placed = reachablePlacement(c.asked, 20, c.monitors);
    EXPECT_TRUE(same(placed, c.shown))
        << c.asked.left << "," << c.asked.top << " came up at " << placed.left << "," << placed.top
        << "," << placed.right << "," << placed.bottom;
  }
}

}  // namespace
}  // namespace tibo::win32
