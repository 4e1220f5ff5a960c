// The main window through the real program: titles, menu commands, timers, minimising, restoring,
// painting.
#include "host/main_window.h"

#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

using sim::Access;

// Drives the main window with menu commands, timers and window operations, and checks the instance
// record, the window system's view and the profile. Most tests begin with startRestored, which
// gives the first instance a normal window at a known place. Drawing is checked through the access
// log: a test clears it, acts, and then searches what was recorded since. The first instance lets
// its cat out onto the desktop when minimised, while a later one keeps it in its icon, so several
// tests depend on the ordinal.
class MainWindowTest : public HostFixture {
 protected:
  // The profile has to be written before the start, because the program reads it then.
  void startRestored() {
    writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
    ASSERT_EQ(startTibo(), 1);
  }

  // Searches everything since the last clearAccessLog, so clear the log just before the action
  // under test.
  bool loggedOn(Access kind, HWND target) const {
    for (const auto& record : sim->accessLog())
      if (record.kind == kind && record.target == target) return true;
    return false;
  }
};

TEST_F(MainWindowTest, TitlesNumberTheLaterInstances) {
  startRestored();
  sim->startAgain();
  sim->startAgain();
  EXPECT_EQ(sim->title(mainWindow(1)), "Tibo");
  EXPECT_EQ(sim->title(mainWindow(2)), "Tibo 2");
  EXPECT_EQ(sim->title(mainWindow(3)), "Tibo 3");
}

TEST_F(MainWindowTest, TheSystemMenuGetsASeparatorAndTwoEntries) {
  startRestored();
  const auto& menu = simWindow(1).systemMenu;
  // Also guards the subtractions below: the size is unsigned and would wrap with fewer than three
  // entries. Counting from the end leaves out the window system's own entries.
  ASSERT_GE(menu.size(), 3u);
  EXPECT_TRUE(menu[menu.size() - 3].separator);
  EXPECT_EQ(menu[menu.size() - 2].text, "options ..");
  // Both ids are multiples of 16, because Windows keeps the low four bits of a WM_SYSCOMMAND
  // command for itself.
  EXPECT_EQ(menu[menu.size() - 2].id, 16);
  EXPECT_EQ(menu[menu.size() - 1].text, "about Tibo ..");
  EXPECT_EQ(menu[menu.size() - 1].id, 32);
}

TEST_F(MainWindowTest, MenuCommandsIgnoreTheLowFourBitsAndOthersGoToTheDefault) {
  startRestored();
  HWND window = mainWindow(1);
  struct Case {
    WPARAM command;
    const char* opens;  // the dialog's first text
  };
  // The lowest and highest command of each entry: 31 is 16 + 15 and still means 16, and 47 is 32 +
  // 15 and still means 32.
  for (const Case c : {Case{16, "Tibo`s options"}, Case{31, "Tibo`s options"},
                       Case{32, "Tibo for Windows 3.0"}, Case{47, "Tibo for Windows 3.0"}}) {
    // Starts at -1 so that the 0 expected below must come from the window. It is checked after
    // RETURN has closed the dialog.
    LRESULT result = -1;
    onTask(1, [&] { result = SendMessage(window, WM_SYSCOMMAND, c.command, 0); });
    const HWND dialog = sim->backend().activeWindow();
    char title[32] = "";
    sim->call([&] { GetDlgItemText(dialog, 100, title, sizeof title); });
    EXPECT_STREQ(title, c.opens) << c.command;
    sim->key("RETURN");  // each dialog's default button closes it
    EXPECT_EQ(result, 0) << c.command;
    EXPECT_TRUE(sim->call([&] { return IsWindow(window); }));
  }
  // A command of the window system's own reaches the default handling: it minimises.
  onTask(1, [&] { SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
  EXPECT_EQ(instance(1).world.windowState, WindowState::DesktopMode);
}

// Two worlds alike in all but a foreign timer on the window run alike.
TEST(MainWindowTimer, AForeignTimerIsKilledAndDoesNotTick) {
  ResourceTable resources = assets::programResources();
  sim::Simulation plain, withTimer;
  plain.start("tibo", resources, WinMain);
  withTimer.start("tibo", resources, WinMain);
  int timersBefore = withTimer.backend().timersInUse();
  HWND window = withTimer.find(sim::WindowRef::instance(1));
  // Timer id 2 with no callback, so its WM_TIMER goes to the window procedure. Left alive, it
  // would come up to 40 times in the 2000 ms below.
  ASSERT_TRUE(withTimer.runOnTask(1, [&] { SetTimer(window, 2, 50, 0); }));
  EXPECT_EQ(withTimer.backend().timersInUse(), timersBefore + 1);
  withTimer.runFor(2000);
  plain.runFor(2000);
  EXPECT_EQ(withTimer.backend().timersInUse(), timersBefore);
  World a, b;
  // Copies the whole World, so both can be compared after the tasks have gone on. A tick run for
  // the foreign timer would put this tickCount ahead.
  ASSERT_TRUE(withTimer.runOnTask(1, [&] { a = currentInstance().world; }));
  ASSERT_TRUE(plain.runOnTask(1, [&] { b = currentInstance().world; }));
  EXPECT_EQ(a.tickCount, b.tickCount);
  EXPECT_EQ(a.stateAge, b.stateAge);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.catPos, b.catPos);
}

TEST_F(MainWindowTest, MinimisingTheFirstInstanceLetsTheCatOutOntoTheDesktop) {
  startRestored();
  sim->runFor(1000);
  // From here the log holds what minimising causes, which the icon and fill checks below rely on.
  sim->clearAccessLog();
  ASSERT_TRUE(sim->minimise(sim::WindowRef::instance(1)));
  Instance& self = instance(1);
  EXPECT_EQ(self.world.windowState, WindowState::DesktopMode);
  ASSERT_NE(sim->backend().desktopCursor(), nullptr);
  EXPECT_STREQ(sim->backend().desktopCursor()->name, "TIBO_CUR");
  const sim::SimWindow& icon = simWindow(1);
  // The cat starts from the corner of the icon, and its play area grows to the whole 640 by 480
  // screen.
  EXPECT_EQ(self.world.catPos, (Point{icon.clientRect.left, icon.clientRect.top}));
  EXPECT_EQ(self.world.playArea, (Rect{0, 0, 640, 480}));
  bool bird = false;
  // Each icon record overwrites the result, so the last icon drawn in the window decides.
  for (const auto& record : sim->accessLog())
    if (record.kind == Access::Icon && record.target == mainWindow(1))
      bird = record.area.left == 2 && record.area.top == 2;
  EXPECT_TRUE(bird) << "the bird at (2, 2) of the icon";
  EXPECT_FALSE(loggedOn(Access::Fill, mainWindow(1))) << "no background fill in the icon";
  // Cleared again, so that the write on the desktop must come from the ticks that follow.
  sim->clearAccessLog();
  sim->runFor(240);
  EXPECT_TRUE(loggedOn(Access::Write, desktop())) << "the cat is drawn on the desktop";
}

TEST_F(MainWindowTest, MinimisingALaterInstanceKeepsTheCatInItsWindow) {
  startRestored();
  sim->startAgain();
  ASSERT_TRUE(sim->minimise(sim::WindowRef::instance(2)));
  Instance& later = instance(2);
  EXPECT_EQ(later.world.windowState, WindowState::Minimised);
  EXPECT_EQ(sim->backend().desktopCursor(), nullptr);
  // The play area is the icon itself, 32 by 32, so the cat has no room outside it.
  EXPECT_EQ(later.world.playArea, (Rect{0, 0, 32, 32}));
  sim->clearAccessLog();
  sim->runFor(600);
  EXPECT_FALSE(loggedOn(Access::Write, desktop()));
}

TEST_F(MainWindowTest, RestoringCallsTheCatBackAndRemembersThePlacement) {
  startRestored();
  ASSERT_TRUE(sim->minimise(sim::WindowRef::instance(1)));
  sim->pointer(500, 300);
  sim->runFor(3000);
  Instance& self = instance(1);
  // A copy, since self refers to the live record and the restore below may change it.
  Point last = self.world.drawnPos;
  EXPECT_EQ(profileValue("state"), "1");
  sim->clearAccessLog();
  ASSERT_TRUE(sim->restore(sim::WindowRef::instance(1)));
  bool repaintedUnderCat = false;
  // One repaint has to cover the cat's whole 32 by 32 square; two that each cover a part do not
  // count.
  for (const auto& record : sim->accessLog())
    if (record.kind == Access::DesktopPaint && record.area.left <= last.x &&
        record.area.right >= last.x + 32 && record.area.top <= last.y &&
        record.area.bottom >= last.y + 32)
      repaintedUnderCat = true;
  EXPECT_TRUE(repaintedUnderCat);
  EXPECT_EQ(sim->backend().desktopCursor(), nullptr) << "the arrow is back";
  EXPECT_EQ(self.world.windowState, WindowState::Normal);
  EXPECT_EQ(profileValue("state"), "3");
  EXPECT_EQ(profileValue("position"), "100,80,400,330");
}

TEST_F(MainWindowTest, PaintFillsTheBackgroundWhileTheCatIsInTheWindow) {
  startRestored();
  sim->clearAccessLog();
  onTask(1, [&] {
    // TRUE asks for the background to be erased, and UpdateWindow paints at once, so the log is
    // complete when the task returns.
    InvalidateRect(mainWindow(1), nullptr, TRUE);
    UpdateWindow(mainWindow(1));
  });
  EXPECT_TRUE(loggedOn(Access::Fill, mainWindow(1)));
}

TEST_F(MainWindowTest, AMoveChangesTheRectangleButWritesNothing) {
  startRestored();
  std::string before = profile();
  ASSERT_TRUE(sim->move(sim::WindowRef::instance(1), 150, 120));
  // The new place is held in memory. A later WM_SIZE writes it, as winmain_test.cpp shows.
  EXPECT_EQ(instance(1).position.windowRect.left, 150);
  EXPECT_EQ(profile(), before);
}

}  // namespace
}  // namespace tibo::host::testing
