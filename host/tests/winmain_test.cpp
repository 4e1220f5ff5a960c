// Start and end of the program: placements from the profile, later instances, the unhook rule, no
// timer free.
#include "host/winmain.h"

#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

// Starts the program from a profile written by hand and checks the window it makes, what it writes
// back and how it ends. The profile text goes in before startTibo, because the program reads it
// while starting. The tests then compare the instance record, the window as the window system sees
// it, and the keys left in the file. The tests driven by tables repeat this in a fresh world for
// each row. The later ones cover a second instance, which keeps no placement, a first instance
// that refuses to close while the desktop's procedure is changed, and a start without a free
// timer.
class WinMainTest : public HostFixture {};

TEST_F(WinMainTest, AProfileWithoutTheSectionStartsWithTheCatOnTheDesktop) {
  writeProfile("[Other]\nkey=value\n");
  startTibo();
  Instance& self = instance(1);
  // A missing state key counts as the desktop state, and the default rectangle is kept for when
  // the window is restored.
  EXPECT_EQ(self.world.windowState, WindowState::DesktopMode);
  EXPECT_EQ(self.world.playArea, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(self.world.spleen, 10);
  EXPECT_EQ(self.world.egoism, 10);
  EXPECT_EQ(self.renderer.compositor.blackCat, 0);
  EXPECT_EQ(simWindow(1).normalRect, (RECT{10, 100, 250, 350}));
  EXPECT_EQ(simWindow(1).placedBy, ChosenBy::Program) << "the default, not the user's choice";
  EXPECT_EQ(profile(), "[Other]\nkey=value\n") << "loading wrote nothing";
}

// One value of the state key and what becomes of it. The value read and the state shown are kept
// apart because they can differ: 2 is read as 2, but the first instance then shows as DesktopMode,
// which is 1.
struct StateCase {
  const char* text;
  WindowState shownAs;  // after the first size change
  std::int16_t read;    // what loadWindowPlacement made of it
};

// 0 and 9 are read as 1, while -5 is taken as it stands. All three end up minimised, with the cat
// on the desktop.
constexpr StateCase kStateCases[] = {
    {"0", WindowState::DesktopMode, 1},   {"2", WindowState::DesktopMode, 2},
    {"4", WindowState::Maximised, 4},     {"9", WindowState::DesktopMode, 1},
    {"-5", WindowState::DesktopMode, -5}, {"3", WindowState::Normal, 3},
};

TEST_F(WinMainTest, TheStateKeyChoosesHowTheWindowIsShown) {
  for (const StateCase& c : kStateCases) {
    SCOPED_TRACE(c.text);
    // Ends the old world first. makeWorld alone would build the new one before the assignment
    // destroyed the old.
    sim.reset();
    makeWorld();
    writeProfile(std::string("[Tibo]\nstate=") + c.text + "\n");
    startTibo();
    Instance& self = instance(1);
    EXPECT_EQ(self.world.windowState, c.shownAs);
    // 3 and 4 have a show command of their own; any other value in the table is shown minimised.
    EXPECT_EQ(showCommandSeen(1), c.read == 3   ? SW_SHOWNORMAL
                                  : c.read == 4 ? SW_SHOWMAXIMIZED
                                                : SW_SHOWMINIMIZED);
    // The first size change stores the real state when it differs from what was read.
    std::string stored = std::to_string(static_cast<int>(c.shownAs));
    // For 9 the value read is 1 and so is the state shown, so the file keeps its 9. For 2 the
    // state shown is 1, which differs, so 1 is stored.
    EXPECT_EQ(profileValue("state"), static_cast<int>(c.shownAs) == c.read ? c.text : stored);
  }
}

// One position text, the window it gives and what the key holds afterwards. The rectangle created
// and the one stored are separate because clamping applies to the stored one.
struct PositionCase {
  const char* text;   // the profile's position, with state 3
  RECT created;       // the window's outer rectangle as created
  const char* after;  // position after start
  ChosenBy placedBy;  // whose choice the rectangle is: the user's only when read from the profile
};

constexpr ChosenBy kUser = ChosenBy::User;
constexpr ChosenBy kProgram = ChosenBy::Program;

// With fewer than four numbers the default is used and written to the file. Semicolons separate as
// well as commas do. Where clamping changes nothing the text stays as it was, which is why the
// semicolons and 65636 survive. Where it does, the clamped rectangle is stored: a left of -300
// becomes -200, a corner at 700,490 becomes 640,480 and a bottom of 5000 becomes 3000. 65636 -
// 65536 is 100, the left edge of the last row.
const PositionCase kPositionCases[] = {
    {"", {10, 100, 250, 350}, "10,100,250,350", kProgram},
    {"1,2", {10, 100, 250, 350}, "10,100,250,350", kProgram},
    {"100,100,400", {10, 100, 250, 350}, "10,100,250,350", kProgram},
    {"100,100,400,", {10, 100, 250, 350}, "10,100,250,350", kProgram},
    {"10,100,250,350", {10, 100, 250, 350}, "10,100,250,350", kUser},  // saved by an earlier run
    {"10;100;250;350", {10, 100, 250, 350}, "10;100;250;350", kUser},
    {"-50,20,300,260", {-50, 20, 300, 260}, "-50,20,300,260", kUser},
    {"120,140,300,5000", {120, 140, 300, 5000}, "120,140,300,3000", kUser},
    {"-300,100,200,300", {-300, 100, 200, 300}, "-200,100,200,300", kUser},
    {"700,490,900,700", {700, 490, 900, 700}, "640,480,900,700", kUser},
    {"65636,100,300,300", {100, 100, 300, 300}, "65636,100,300,300", kUser},  // 65636 wraps
};

TEST_F(WinMainTest, ThePositionKeyIsReadAndClampedOnlyWhenSaved) {
  for (const PositionCase& c : kPositionCases) {
    SCOPED_TRACE(c.text);
    sim.reset();
    makeWorld();
    // State 3 matters here: with state 4 a bad position is left in the file, as a later test
    // shows.
    writeProfile(std::string("[Tibo]\nstate=3\nposition=") + c.text + "\n");
    startTibo();
    EXPECT_EQ(simWindow(1).normalRect, c.created);
    EXPECT_EQ(simWindow(1).placedBy, c.placedBy);
    EXPECT_EQ(profileValue("position"), c.after);
  }
}

TEST_F(WinMainTest, WithoutAPositionKeyTheShownWindowHasTheProgramsDefault) {
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  EXPECT_EQ(simWindow(1).normalRect, (RECT{10, 100, 250, 350}));
  EXPECT_EQ(simWindow(1).placedBy, ChosenBy::Program);
  // Unlike an empty position key, which has the default written into it, a missing key is not
  // added.
  EXPECT_EQ(profile(), "[Tibo]\nstate=3\n") << "nothing written";
}

TEST_F(WinMainTest, BlanksAfterTheCommasReadAsNumbersWithoutDigits) {
  writeProfile("[Tibo]\nstate=3\nposition=10, 100, 250, 350\n");
  startTibo();
  EXPECT_EQ(instance(1).position.loadedRect.left, 10);
  EXPECT_EQ(simWindow(1).normalRect.left, 10);
  // The blank after the first comma gives a number without digits, 0, and is then taken as the
  // separator. So 100 lands one place late, in right instead of top.
  EXPECT_EQ(simWindow(1).normalRect.top, 0);
  EXPECT_EQ(simWindow(1).normalRect.right, 100);
}

TEST_F(WinMainTest, AnotherStateLeavesABadPositionAlone) {
  writeProfile("[Tibo]\nstate=4\nposition=1,2\n");
  startTibo();
  EXPECT_EQ(profileValue("position"), "1,2");
  EXPECT_EQ(instance(1).world.windowState, WindowState::Maximised);
}

TEST_F(WinMainTest, TwoSizeChangesThatKeepTheRectangleWritePositionOnce) {
  writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
  startTibo();
  // The move shifts both corners by 20 and 10, from 100,80,400,330 to 120,90,420,340, but does not
  // write them. The size message after it does.
  ASSERT_TRUE(sim->move(sim::WindowRef::instance(1), 120, 90));
  HWND window = mainWindow(1);
  onTask(1, [&] { SendMessage(window, WM_SIZE, SIZENORMAL, 0); });
  EXPECT_EQ(profileValue("position"), "120,90,420,340");
  // A marker put in behind the program's back: a second write of the same rectangle would replace
  // it.
  sim->call([] { WriteProfileString("Tibo", "position", "1,1,1,1"); });
  onTask(1, [&] { SendMessage(window, WM_SIZE, SIZENORMAL, 0); });
  EXPECT_EQ(profileValue("position"), "1,1,1,1") << "an unchanged rectangle is not written again";
}

TEST_F(WinMainTest, MaximisingWritesOnlyTheState) {
  writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
  startTibo();
  ASSERT_TRUE(sim->maximise(sim::WindowRef::instance(1)));
  EXPECT_EQ(profileValue("state"), "4");
  // The key keeps the normal rectangle, not the one that fills the screen.
  EXPECT_EQ(profileValue("position"), "100,80,400,330");
}

TEST_F(WinMainTest, SettingsOutOfRangeAreBoundedInMemoryOnly) {
  writeProfile("[Tibo]\nstate=3\nspleen=250\negoism=0\nblack=7\n");
  startTibo();
  Instance& self = instance(1);
  // 250 is cut to 100 and 0 raised to 1, while black keeps its 7. The file still holds the numbers
  // as they were typed.
  EXPECT_EQ(self.world.spleen, 100);
  EXPECT_EQ(self.world.egoism, 1);
  EXPECT_EQ(self.renderer.compositor.blackCat, 7);
  EXPECT_EQ(profileValue("spleen"), "250");
  EXPECT_EQ(profileValue("egoism"), "0");
  EXPECT_EQ(profileValue("black"), "7");
}

TEST_F(WinMainTest, ALaterInstanceIsNumberedAndPlacedByTheSystem) {
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  std::string before = profile();
  ASSERT_EQ(sim->startAgain(), 2);
  Instance& later = instance(2);
  EXPECT_EQ(later.instanceOrdinal, 2);
  EXPECT_EQ(later.world.windowState, WindowState::Normal);
  const RECT& r = simWindow(2).normalRect;
  // Just the size is checked, 240 by 240, since the place is the system's choice.
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.bottom - r.top, 240);
  EXPECT_EQ(simWindow(2).placedBy, ChosenBy::Program);
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(2)));
  EXPECT_FALSE(sim->running(2));
  EXPECT_EQ(profile(), before) << "a later instance keeps no placement";
}

TEST_F(WinMainTest, ALaterInstanceNeverLooksAtTheDesktopProcedure) {
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  sim->startAgain();
  // The same change makes the first instance refuse to close in the next test; here the second one
  // ends without a message.
  sim->replaceDesktopProc();
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(2)));
  EXPECT_FALSE(sim->running(2));
  EXPECT_TRUE(sim->messageBoxes().empty());
}

TEST_F(WinMainTest, ClosingAfterTheDesktopChangedIsRefusedUntilItIsPutBack) {
  makeWorld();
  // Read before the program starts, so that the last check can show that its end puts the
  // desktop's own procedure back. The world is made by hand for this, since the call needs one.
  FARPROC original = desktopProc();
  writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
  startTibo();
  sim->pointer(300, 200);
  sim->runFor(2000);
  ASSERT_TRUE(sim->move(sim::WindowRef::instance(1), 50, 60));
  Instance& self = instance(1);
  Point catBefore = self.world.catPos;

  sim->replaceDesktopProc();
  // True even though the instance goes on running, so running() has to be asked whether it ended.
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(1)));
  ASSERT_EQ(sim->messageBoxes().size(), 1u);
  EXPECT_EQ(sim->messageBoxes()[0].text, "Desktop has changed!\nYou cannot kill me now!");
  EXPECT_EQ(sim->messageBoxes()[0].caption, "Tibo says");
  EXPECT_EQ(sim->messageBoxes()[0].owner, 0);
  ASSERT_TRUE(sim->running(1));
  // The corner comes from the move to 50,60. The size is that of the profile's rectangle: 400 -
  // 100 is 300 and 330 - 80 is 250.
  const RECT& back = simWindow(1).normalRect;
  EXPECT_EQ(back.left, 50);
  EXPECT_EQ(back.top, 60);
  EXPECT_EQ(back.right - back.left, 300) << "the width fixed at start";
  EXPECT_EQ(back.bottom - back.top, 250);
  EXPECT_EQ(self.world.catPos, catBefore) << "the World is kept";

  sim->restoreDesktopProc();
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(1)));
  EXPECT_FALSE(sim->running(1));
  EXPECT_EQ(sim->exitCode(1), 0);
  EXPECT_EQ(desktopProc(), original);
}

TEST_F(WinMainTest, ARefusedCloseInDesktopModeComesBackMinimisedAtTheScreenCorner) {
  writeProfile("[Tibo]\nstate=1\n");
  startTibo();
  sim->replaceDesktopProc();
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(1)));
  ASSERT_TRUE(sim->running(1));
  EXPECT_EQ(showCommandSeen(1), SW_SHOWMINIMIZED);
  // With the cat on the desktop the corner goes to 0,0, unlike the normal window above, which
  // keeps its place.
  EXPECT_EQ(simWindow(1).normalRect.left, 0);
  EXPECT_EQ(simWindow(1).normalRect.top, 0);
}

TEST_F(WinMainTest, WithNoTimerFreeTheInstanceSaysSoAndEndsCleanly) {
  sim::SimulationOptions options;
  // The first instance takes the single timer, so the second finds none.
  options.timerLimit = 1;
  makeWorld(options);
  writeProfile("[Tibo]\nstate=3\n");
  startTibo();
  // Counted with the first instance running, so any object the second one leaves behind would
  // show.
  GdiCounts before = objects();
  ASSERT_EQ(sim->startAgain(), 2);
  sim->runFor(500);
  ASSERT_EQ(sim->messageBoxes().size(), 1u);
  EXPECT_EQ(sim->messageBoxes()[0].text, "You have enough Tibos now!");
  EXPECT_EQ(sim->messageBoxes()[0].caption, "Tibo says");
  EXPECT_FALSE(sim->running(2));
  EXPECT_EQ(sim->exitCode(2), 0);
  EXPECT_EQ(objects(), before) << "its objects were deleted, once";
  EXPECT_TRUE(sim->running(1));
}

TEST_F(WinMainTest, ClosingWritesThePlacementAndPutsTheArrowBack) {
  writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
  startTibo();
  ASSERT_TRUE(sim->minimise(sim::WindowRef::instance(1)));
  ASSERT_NE(sim->backend().desktopCursor(), nullptr);
  ASSERT_TRUE(sim->close(sim::WindowRef::instance(1)));
  EXPECT_FALSE(sim->running(1));
  EXPECT_EQ(sim->backend().desktopCursor(), nullptr);
  // The state is that of the minimised window, while position still holds the rectangle to restore
  // to.
  EXPECT_EQ(profileValue("state"), "1");
  EXPECT_EQ(profileValue("position"), "100,80,400,330");
}

}  // namespace
}  // namespace tibo::host::testing
