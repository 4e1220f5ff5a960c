// Procedure addresses on the simulated system: replacing window procedures, the desktop hook chain,
// instance records and data.
#include <gtest/gtest.h>

#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::Simulation;
using sim::WindowRef;

// One instance of a program that hooks the desktop, as the cat's first instance does.
struct Hooker : TestApp {
  // The desktop's procedure as it was before the hook. hookProc passes each message on to it, and
  // a program that takes its hook off puts this value back.
  FARPROC previous = 0;
  FARPROC hook = 0;
  std::vector<UINT> hookSaw;
};

// Records the message and hands it down the chain, returning the answer it gets. The record was
// stored as a TestApp pointer, so the void pointer is cast to that type first and only then down
// to Hooker.
LRESULT hookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record is found from the procedure instance, whichever task caused the message.
  auto* self = static_cast<Hooker*>(static_cast<TestApp*>(GetInstanceRecord()));
  // Without a record there is no previous procedure to call, so the message ends here with 0.
  if (!self) return 0;
  self->hookSaw.push_back(message);
  // The desktop's own procedure sits further down the chain. If the message stopped here, the
  // desktop would no longer erase or draw its pattern.
  return CallWindowProc(self->previous, window, message, wParam, lParam);
}

int startHooker(Simulation& world, Hooker& hooker) {
  // Installs the hook from inside the task, before its message loop. The old procedure must be
  // read before the new one is set: read afterwards, previous would be the hook itself and
  // hookProc would call itself without end.
  hooker.beforeLoop = [&hooker] {
    const HWND desktop = GetDesktopWindow();
    hooker.previous = static_cast<FARPROC>(GetWindowLong(desktop, GWL_WNDPROC));
    hooker.hook = MakeProcInstance(hookProc, hooker.instance);
    // Window longs are signed 32-bit values, so the procedure id is cast on the way in and cast
    // back to FARPROC when it is read.
    SetWindowLong(desktop, GWL_WNDPROC, static_cast<std::int32_t>(hooker.hook));
  };
  return startApp(world, hooker, "hooker");
}

TEST(UserProcs, WindowProcedureIdsAreStableAndReplaceable) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.runOnTask(1, [&app] {
    const std::int32_t original = GetWindowLong(app.window, GWL_WNDPROC);
    EXPECT_NE(original, 0);
    EXPECT_EQ(GetWindowLong(app.window, GWL_WNDPROC), original);
    // Binding the same function to an instance yields a new id, different from the one the window
    // was created with, so the replacement can be told from the original.
    const FARPROC bound = MakeProcInstance(testAppProc, app.instance);
    EXPECT_NE(static_cast<std::int32_t>(bound), original);
    EXPECT_EQ(SetWindowLong(app.window, GWL_WNDPROC, static_cast<std::int32_t>(bound)), original);
    EXPECT_EQ(GetWindowLong(app.window, GWL_WNDPROC), static_cast<std::int32_t>(bound));
    app.seen.clear();
    SendMessage(app.window, 0x0401, 1, 2);  // through the new procedure, which records it
    EXPECT_EQ(app.messages(), (std::vector<UINT>{0x0401}));
    // The id is freed while it is still the window's procedure. A message sent to the window then
    // gets 0 and leaves no trace in seen, as does a direct call with an id that was never handed
    // out.
    FreeProcInstance(bound);
    app.seen.clear();
    EXPECT_EQ(SendMessage(app.window, 0x0402, 0, 0), 0);  // a freed id runs nothing
    EXPECT_TRUE(app.seen.empty());
    EXPECT_EQ(CallWindowProc(0x12345678, app.window, 0x0403, 0, 0), 0);
    // Puts a working procedure back, since the window would otherwise go on with the freed id
    // after this block.
    SetWindowLong(app.window, GWL_WNDPROC, original);
  });
}

TEST(UserProcs, TheDesktopHookSeesTheEraseInsideUpdateWindow) {
  Hooker hooker;
  Simulation world;
  startHooker(world, hooker);
  std::vector<UINT> duringUpdate;
  world.runOnTask(1, [&] {
    const RECT area{10, 10, 50, 50};
    hooker.hookSaw.clear();
    InvalidateRect(GetDesktopWindow(), &area, TRUE);
    UpdateWindow(GetDesktopWindow());
    // Copied straight after UpdateWindow returns and before the task goes back to its loop. What
    // is in the copy was therefore sent during the call and not fetched later from the queue.
    duringUpdate = hooker.hookSaw;
  });
  EXPECT_EQ(duringUpdate, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

// The hook's task is not the one running in either half: first the repaint comes from the other
// program's task, then from no task at all. hookProc must still find its own Hooker through the
// procedure instance.
TEST(UserProcs, RepaintsCausedElsewhereReachTheHookWithItsOwnRecord) {
  Hooker hooker;
  TestApp other;
  other.className = "Other";
  other.title = "Other";
  other.x = 300;
  Simulation world;
  startHooker(world, hooker);
  startApp(world, other);
  hooker.hookSaw.clear();
  other.seen.clear();
  world.minimise(WindowRef::titled("Other"));  // uncovers the desktop, on the other task
  // Here it is enough that the erase is among the messages. The repaint further down is compared
  // as a whole list.
  EXPECT_NE(std::find(hooker.hookSaw.begin(), hooker.hookSaw.end(), WM_ERASEBKGND),
            hooker.hookSaw.end());
  hooker.hookSaw.clear();
  world.repaintDesktop(RECT{0, 0, 8, 8});  // by the world itself, outside every task
  EXPECT_EQ(hooker.hookSaw, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
}

// The scribble covers windows and desktop alike, but the repaint that follows is clipped to where
// the desktop shows. Both (5, 5) and the last pixel, (639, 479), get their pattern back, while
// (150, 150) lies in the app's window and keeps the red.
TEST(UserProcs, TheDesktopPaintsItsPatternOnlyWhereItShows) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  // Scribble over the whole screen through the desktop, then let the desktop repaint.
  scribbleOnDesktop(world, RECT{0, 0, 640, 480});
  world.repaintDesktop(RECT{0, 0, 640, 480});
  EXPECT_EQ(world.screenPixel(5, 5), world.desktopPixel(5, 5));
  EXPECT_EQ(world.screenPixel(639, 479), world.desktopPixel(639, 479));
  EXPECT_EQ(world.screenPixel(150, 150), 0xFF0000u);  // inside the window: not the desktop's
}

TEST(UserProcs, AnotherProgramsProcedureChainsInFrontAndIsPutBack) {
  Hooker hooker;
  Simulation world;
  startHooker(world, hooker);
  // Puts a further procedure in front of the hook, so the chain runs from the foreign one to the
  // hook to the desktop's own. Both recorders must see the same two messages, and the pixel shows
  // that the end of the chain was reached.
  world.replaceDesktopProc();
  EXPECT_TRUE(world.desktopProcReplaced());
  const FARPROC current = world.call(
      [] { return static_cast<FARPROC>(GetWindowLong(GetDesktopWindow(), GWL_WNDPROC)); });
  EXPECT_NE(current, hooker.hook);
  hooker.hookSaw.clear();
  world.repaintDesktop(RECT{0, 0, 8, 8});
  EXPECT_EQ(world.foreignDesktopMessages(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(hooker.hookSaw, (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(world.screenPixel(3, 3), world.desktopPixel(3, 3));
  // Taking the front procedure off must bring back the exact id that was there before it, which is
  // the hook's and not the desktop's original one.
  world.restoreDesktopProc();
  EXPECT_EQ(world.call([] {
    return static_cast<FARPROC>(GetWindowLong(GetDesktopWindow(), GWL_WNDPROC));
  }),
            hooker.hook);
}

// The hook is taken off the desktop before the program ends, so this looks at the freed procedure
// instance alone. The next test covers a hook that is left in place.
TEST(UserProcs, AnEndedTasksProcedureInstancesAreFreed) {
  Hooker hooker;
  Simulation world;
  const int ordinal = startHooker(world, hooker);
  world.runOnTask(ordinal, [&] {
    SetWindowLong(GetDesktopWindow(), GWL_WNDPROC, static_cast<std::int32_t>(hooker.previous));
  });
  world.close(WindowRef::instance(ordinal));
  ASSERT_FALSE(world.running(ordinal));
  hooker.hookSaw.clear();
  // The old id is called directly after its task has ended. It must give 0 without entering
  // hookProc, whose Hooker would otherwise record the message.
  EXPECT_EQ(
      world.call([&] { return CallWindowProc(hooker.hook, GetDesktopWindow(), WM_PAINT, 0, 0); }),
      0);
  EXPECT_TRUE(hooker.hookSaw.empty());
}

TEST(UserProcs, ADesktopHookLeftByAnEndedTaskGivesWayToTheDesktopsOwnProcedure) {
  Hooker hooker;
  Simulation world;
  const int ordinal = startHooker(world, hooker);
  world.close(WindowRef::instance(ordinal));  // ends with its hook still on the desktop
  ASSERT_FALSE(world.running(ordinal));
  const FARPROC now = world.call(
      [] { return static_cast<FARPROC>(GetWindowLong(GetDesktopWindow(), GWL_WNDPROC)); });
  EXPECT_NE(now, hooker.hook);
  // The desktop falls back to the very id the hook had replaced. The scribble and repaint below
  // then show that this procedure really draws.
  EXPECT_EQ(now, hooker.previous);
  scribbleOnDesktop(world, RECT{0, 0, 10, 10});
  world.repaintDesktop(RECT{0, 0, 10, 10});
  EXPECT_EQ(world.screenPixel(5, 5), world.desktopPixel(5, 5));
}

TEST(UserProcs, ALaterInstanceReadsTheDataTheFirstPublished) {
  TestApp first, second, stranger;
  Simulation world;
  // read starts at 0, so 41 can only have come from the first instance's data. Both calls give the
  // size of the variable, two bytes, to match what was published.
  std::int16_t published = 41, read = 0;
  HINSTANCE previousSeen = 0;
  first.beforeLoop = [&] { SetInstanceData(first.instance, &published, sizeof published); };
  second.beforeLoop = [&] {
    // The program's previous instance, as the system told it at start.
    previousSeen = currentTask()->previous;
    GetInstanceData(previousSeen, &read, sizeof read);
  };
  startApp(world, first);
  startApp(world, second);
  EXPECT_EQ(previousSeen, first.instance);
  EXPECT_EQ(read, 41);
  stranger.className = "Stranger";
  // Starts at 1, so that the 0 expected at the end must have been written by the task. A program
  // started under another name has no previous instance, even with two others running.
  HINSTANCE strangersPrevious = 1;
  stranger.beforeLoop = [&] { strangersPrevious = currentTask()->previous; };
  startApp(world, stranger, "another program");
  EXPECT_EQ(strangersPrevious, 0);
}

TEST(UserProcs, InstanceRecordsFollowTheCodeThatRuns) {
  TestApp first, second;
  Simulation world;
  second.title = "Second";
  startApp(world, first);
  startApp(world, second);
  // The second task sends to the first task's window: that procedure runs with the first's record.
  first.seen.clear();
  second.seen.clear();
  void* recordAfter = nullptr;
  // The send crosses from the second task to the first one's window and back. The record is read
  // after SendMessage returns, which shows that the switch to the first instance's record lasts no
  // longer than the call.
  world.runOnTask(2, [&] {
    SendMessage(first.window, 0x0401, 0, 0);
    recordAfter = GetInstanceRecord();
  });
  EXPECT_EQ(first.messages(), (std::vector<UINT>{0x0401}));
  EXPECT_TRUE(second.seen.empty());
  EXPECT_EQ(recordAfter, &second);  // restored on return
}

}  // namespace
}  // namespace tibo::testing
