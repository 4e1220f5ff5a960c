// The desktop hook: every message passes through unchanged; an erase in DesktopMode marks the
// desktop copy stale.
#include "host/desktop_hook.h"

#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

class DesktopHookTest : public HostFixture {};

TEST_F(DesktopHookTest, OutsideDesktopModeAnEraseChangesNothing) {
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  Instance& self = instance(1);
  EXPECT_EQ(desktopProc(), self.desktopHook);
  self.renderer.saveUnder.valid = true;
  sim->repaintDesktop({0, 0, 640, 480});
  EXPECT_TRUE(self.renderer.saveUnder.valid);
  EXPECT_EQ(sim->screenPixel(5, 470), sim->desktopPixel(5, 470)) << "the desktop still paints";
}

TEST_F(DesktopHookTest, InDesktopModeAnEraseAnywhereMarksTheCopyStale) {
  startTibo();  // no profile: the cat starts on the desktop
  Instance& self = instance(1);
  sim->runFor(500);
  EXPECT_TRUE(self.renderer.saveUnder.valid);
  sim->repaintDesktop({600, 0, 640, 20});
  EXPECT_FALSE(self.renderer.saveUnder.valid);
}

TEST_F(DesktopHookTest, AnotherProgramInFrontStillGetsEveryMessageThroughTheHook) {
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  sim->replaceDesktopProc();
  sim->repaintDesktop({0, 0, 100, 100});
  bool sawErase = false;
  for (UINT message : sim->foreignDesktopMessages()) sawErase |= message == WM_ERASEBKGND;
  EXPECT_TRUE(sawErase);
  EXPECT_EQ(sim->screenPixel(50, 50), sim->desktopPixel(50, 50));
}

}  // namespace
}  // namespace tibo::host::testing
