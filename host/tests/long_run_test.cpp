// An hour of simulated use: two instances, a moving pointer, desktop repaints and window
// operations.
#include <gtest/gtest.h>

#include "engine/random.h"
#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

// Runs two instances through an hour of simulated time and then compares screen, profile and
// object counts with what they should be. The script of pointer paths, repaints and window
// commands is queued first, with times counted from the start of the world. The test then advances
// the clock a minute at a time and looks at the first instance between steps. While its cat is out
// on the desktop, a scan every ten minutes compares the bare desktop with its original pixels.
class LongRunTest : public HostFixture {
 protected:
  void at(DWORD minutes, sim::Command command, int ordinal = 1, int x = 0, int y = 0) {
    sim::ScriptEvent event;
    event.time = minutes * 60000;
    event.command = command;
    event.window = sim::WindowRef::instance(ordinal);
    event.x = x;
    event.y = y;
    sim->schedule(event);
  }

  // The fixed seed makes each run the same, as long as the order of the draws below is kept. A
  // path starts every 10 seconds and lasts 6, so the pointer also rests for 4.
  void schedulePointerAndRepaints(DWORD hour) {
    RandomSource random{4711};
    for (DWORD t = 0; t < hour; t += 10000) {
      sim::ScriptEvent path;
      path.time = t;
      path.command = sim::Command::Path;
      path.x = nextRandom(random) % 640;
      path.y = nextRandom(random) % 480;
      path.x2 = nextRandom(random) % 640;
      path.y2 = nextRandom(random) % 480;
      path.duration = 6000;
      sim->schedule(path);
      // True for every ninth path, so 40 times in the hour. The repaint falls 5 seconds in, while
      // the pointer is still moving.
      if (t % 90000 == 0) {
        sim::ScriptEvent repaint;
        repaint.time = t + 5000;
        repaint.command = sim::Command::RepaintDesktop;
        repaint.x = nextRandom(random) % 600;
        repaint.y = nextRandom(random) % 440;
        repaint.x2 = repaint.x + 40;
        repaint.y2 = repaint.y + 40;
        sim->schedule(repaint);
      }
    }
  }

  // The assertion ends the scan at the first wrong pixel, but not the calling test.
  void expectNoTraceOnTheDesktop(Point cat) {
    const auto& pixels = sim->screen().pixels();
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (x >= cat.x && x < cat.x + 32 && y >= cat.y && y < cat.y + 32) continue;
        if (sim->backend().windowAt({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}))
          continue;
        ASSERT_EQ(pixels[static_cast<std::size_t>(y) * 640 + x], sim->desktopPixel(x, y))
            << "a trace at " << x << "," << y;
      }
  }
};

TEST_F(LongRunTest, AnHourLeavesNoTraceTheRightProfileAndNothingLeaked) {
  makeWorld();
  writeProfile("[Tibo]\nstate=3\nposition=60,60,360,300\n");
  // Counted before either instance starts, so the comparison at the end needs both closed.
  GdiCounts baseline = objects();
  startTibo();
  ASSERT_EQ(sim->startAgain(), 2);

  const DWORD hour = 60 * 60000;
  schedulePointerAndRepaints(hour);
  at(5, sim::Command::Minimise, 1);
  at(12, sim::Command::Activate, 2);
  at(20, sim::Command::Move, 2, 300, 200);
  at(30, sim::Command::Restore, 1);
  // The second window is maximised while the first cat is indoors, from minute 30 to 45, so it
  // does not hide the desktop from a scan.
  at(35, sim::Command::Maximise, 2);
  at(40, sim::Command::Restore, 2);
  at(41, sim::Command::Minimise, 2);
  at(45, sim::Command::Minimise, 1);
  at(50, sim::Command::Activate, 2);

  for (DWORD minute = 1; minute <= 60; ++minute) {
    sim->runUntil(minute * 60000);
    Instance& first = instance(1);
    if (first.world.windowState == WindowState::DesktopMode && minute % 10 == 0) {
      SCOPED_TRACE(minute);
      expectNoTraceOnTheDesktop(first.world.drawnPos);
    }
  }

  Instance& first = instance(1);
  EXPECT_EQ(first.world.windowState, WindowState::DesktopMode);
  EXPECT_EQ(instance(2).world.windowState, WindowState::Minimised);
  // This is the first instance's state. The second one's move and minimising left the profile
  // alone.
  EXPECT_EQ(profileValue("state"), "1");
  EXPECT_EQ(profileValue("position"), "60,60,360,300");

  ASSERT_TRUE(sim->close(sim::WindowRef::instance(2)));
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(1)));
  EXPECT_FALSE(sim->running(1));
  EXPECT_FALSE(sim->running(2));
  EXPECT_EQ(objects(), baseline);
}

}  // namespace
}  // namespace tibo::host::testing
