// The simulated world: tasks taking turns, the clock jumping between deadlines, scripts,
// screenshots and shutdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/user_state.h"
#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::Simulation;
using sim::WindowRef;

// Runs whole programs inside a Simulation and checks what they received, at what time, and what
// the world keeps afterwards. startApp gives a TestApp a task of its own; runOnTask and call run
// code inside the world, and runFor, runUntil or a script move its clock while the app's procedure
// records messages. The TestApps, and the locals that the task lambdas capture by reference, are
// declared before the Simulation, so they are destroyed after it and outlive the tasks that use
// them.
TEST(SimWorld, TwoInstancesRunSideBySideAsInstancesOfOneProgram) {
  TestApp first, second;
  first.x = second.x = CW_USEDEFAULT;
  HINSTANCE secondsPrevious = 0;
  // beforeLoop runs on the second program's own task, so currentTask is that task and its previous
  // instance can be read there.
  second.beforeLoop = [&] { secondsPrevious = currentTask()->previous; };
  Simulation world;
  EXPECT_EQ(startApp(world, first), 1);
  EXPECT_EQ(startApp(world, second), 2);
  EXPECT_TRUE(world.running(1));
  EXPECT_TRUE(world.running(2));
  EXPECT_EQ(secondsPrevious, world.instance(1));
  EXPECT_EQ(world.find(WindowRef::instance(1)), first.window);
  EXPECT_EQ(world.find(WindowRef::instance(2)), second.window);
  RECT a, b;
  world.call([&] {
    GetWindowRect(first.window, &a);
    GetWindowRect(second.window, &b);
  });
  EXPECT_NE(a.left, b.left);  // the window system cascades windows that leave it the place
  EXPECT_EQ(b.right - b.left, 200);
  // The later one was shown last: it is on top and active.
  EXPECT_EQ(world.backend().zOrder().front(), second.window);
  // Closing destroys the window; its procedure posts quit with TestApp's quitCode, 7, which
  // runTestApp returns and the world reports as the exit code. After that the ordinal no longer
  // leads to an instance, a window or a task to run code on.
  world.close(WindowRef::instance(1));
  EXPECT_FALSE(world.running(1));
  EXPECT_EQ(world.exitCode(1), 7);
  EXPECT_EQ(world.instance(1), 0);
  EXPECT_TRUE(world.running(2));
  EXPECT_EQ(world.find(WindowRef::instance(1)), 0);
  EXPECT_FALSE(world.runOnTask(1, [] {}));
}

TEST(SimWorld, AnHourOfTicksRunsTickForTickAndTheClockEndsWhereAsked) {
  TestApp app;
  int ticks = 0;
  // Counts the tick and returns nullopt, so the message still goes on to the default handling.
  app.onMessage = [&ticks](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) ++ticks;
    return std::nullopt;
  };
  Simulation world;
  startApp(world, app);
  world.runOnTask(1, [&app] { SetTimer(app.window, 1, 120, 0); });
  app.seen.clear();
  const DWORD start = world.now();
  world.runFor(60 * 60 * 1000);
  // 3,600,000 ms divided by 120 ms is 30,000 ticks. The last one falls exactly on the end time and
  // is still delivered.
  EXPECT_EQ(ticks, 30000);
  EXPECT_EQ(world.now(), start + 3600000);
  EXPECT_EQ(app.seen.back().time, start + 3600000);
}

TEST(SimWorld, ATimerThatOneTaskSetsOnAnothersWindowFiresOnTime) {
  TestApp first, second;
  second.x = 300;
  Simulation world;
  startApp(world, first);
  startApp(world, second);
  world.runOnTask(1, [&] {
    SetTimer(first.window, 1, 1000, 0);
    // The new deadline belongs to a task that did not set it. If its wait were not reconsidered,
    // the ticks at 250, 500, 750 and 1000 would be missed.
    SetTimer(second.window, 9, 250, 0);  // the second task was already waiting without a deadline
  });
  world.runFor(1000);
  const auto ticks = second.only(WM_TIMER);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0].time, 250u);
  EXPECT_EQ(ticks[3].time, 1000u);
  EXPECT_EQ(first.only(WM_TIMER).size(), 1u);
}

// An idle stretch costs the program nothing: no message is recorded, however far the clock moves.
TEST(SimWorld, WithNothingToDoTheClockJumpsStraightToTheEnd) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  app.seen.clear();
  world.runUntil(5000000);
  EXPECT_EQ(world.now(), 5000000u);
  EXPECT_TRUE(app.seen.empty());
}

TEST(SimWorld, ScriptEventsHappenAtTheirTimes) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  std::string error;
  ASSERT_TRUE(
      world.playText("at 1000 minimise 1\n"
                     "at 2500 restore \"Test\"\n"
                     "at 4000 pointer 10 20\n"
                     "at 5000 path 0 0 100 50 1000\n",
                     &error))
      << error;
  EXPECT_EQ(world.pendingEvents(), 4);
  world.runFor(3000);
  // The record was not cleared after startApp, so the WM_SIZE from the first show is at index 0
  // and the scripted ones follow.
  const auto sizes = app.only(WM_SIZE);
  ASSERT_EQ(sizes.size(), 3u);  // the first show, then the two commands
  EXPECT_EQ(sizes[1].time, 1000u);
  EXPECT_EQ(sizes[1].wParam, SIZEICONIC);
  EXPECT_EQ(sizes[2].time, 2500u);
  EXPECT_EQ(sizes[2].wParam, SIZENORMAL);
  world.runUntil(5500);
  POINT p;
  world.call([&] { GetCursorPos(&p); });
  // The path starts at 5000 and lasts 1000 ms, so at 5500 half of (100, 50) has been covered.
  EXPECT_EQ(p, (POINT{50, 25}));  // halfway along the path
  world.runUntil(7000);
  world.call([&] { GetCursorPos(&p); });
  EXPECT_EQ(p, (POINT{100, 50}));
  EXPECT_EQ(world.pendingEvents(), 0);
}

TEST(SimWorld, AScriptedStartMakesAnotherInstance) {
  TestApp app;
  std::vector<HWND> windows;
  Simulation world;
  // The first instance has no previous one and uses the outer app. Instances started by the script
  // each get a local TestApp, which lives on the task's stack for as long as its loop runs;
  // sharing one would overwrite its window and record.
  world.start("testapp", noResources(), [&](HINSTANCE i, HINSTANCE p, const char*, int) {
    TestApp local;
    local.x = CW_USEDEFAULT;
    local.beforeLoop = [&] { windows.push_back(local.window); };
    return runTestApp(p == 0 ? app : local, i, p);
  });
  world.playText("at 100 start\nat 200 start", nullptr);
  world.runFor(300);
  EXPECT_EQ(world.taskCount(), 3);
  EXPECT_EQ(windows.size(), 2u);
  EXPECT_TRUE(world.running(3));
}

// Everything the world shows a program, reduced to one list.
std::vector<std::string> runScripted(const std::string& script) {
  TestApp first, second;
  second.x = 300;
  Simulation world;
  startApp(world, first);
  startApp(world, second);
  world.runOnTask(1, [&] { SetTimer(first.window, 1, 70, 0); });
  world.runOnTask(2, [&] { SetTimer(second.window, 1, 110, 0); });
  world.playText(script, nullptr);
  world.runFor(4000);
  std::vector<std::string> trace;
  for (const TestApp* app : {&first, &second})
    for (const Seen& s : app->seen)
      trace.push_back(std::to_string(s.time) + ":" + std::to_string(s.message) + ":" +
                      std::to_string(s.wParam) + ":" + std::to_string(s.lParam));
  // Samples every third pixel in both directions. Multiplying by 31 before each addition makes the
  // sum depend on the order of the colours, and unsigned overflow just wraps.
  unsigned long checksum = 0;
  for (int y = 0; y < 480; y += 3)
    for (int x = 0; x < 640; x += 3) checksum = checksum * 31 + world.screenPixel(x, y);
  trace.push_back(std::to_string(checksum));
  return trace;
}

TEST(SimWorld, TheSameInputsGiveTheSameRun) {
  const std::string script =
      "at 300 minimise 1\nat 700 move 2 40 60\nat 900 key A\nat 1500 restore 1\n"
      "at 2000 maximise 2\nat 2500 click 5 470\nat 3000 repaint-desktop 0 0 100 100\n";
  const auto once = runScripted(script);
  const auto again = runScripted(script);
  // Guards against two traces that agree because little happened. In 4000 ms there is room for 57
  // ticks of 70 ms and 36 of 110 ms, 93 in all, before other messages are counted.
  EXPECT_GT(once.size(), 80u);
  EXPECT_EQ(once, again);
}

TEST(SimWorld, ScreenshotsAreWrittenAsPng) {
  const auto dir = std::filesystem::temp_directory_path() / "sim_world_test_shots";
  std::filesystem::create_directories(dir);
  TestApp app;
  Simulation world;
  startApp(world, app);
  const std::string direct = (dir / "direct.png").string();
  ASSERT_TRUE(world.screenshot(direct));
  std::ifstream in(direct, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // A PNG file starts with a non-text byte, and the three letters follow it. The buffer starts
  // zeroed, so a failed read cannot match.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  const std::string scripted = (dir / "scripted.png").string();
  // The second path lies in a folder that is expected not to exist. Its failure must not stop the
  // run: it is listed with false after the successful one. The direct screenshot above is not in
  // that list.
  world.playText("at 50 screenshot \"" + scripted + "\"\nat 60 screenshot /no/such/folder/x.png",
                 nullptr);
  world.runFor(100);
  ASSERT_EQ(world.screenshots().size(), 2u);
  EXPECT_TRUE(world.screenshots()[0].second);
  EXPECT_FALSE(world.screenshots()[1].second);
  EXPECT_GT(std::filesystem::file_size(scripted), 100u);
  std::filesystem::remove_all(dir);
}

// Like the cat's first instance when the desktop was taken from it: it will not end, and makes
// its window again each time it is asked to.
int stubbornMain(HINSTANCE instance, HINSTANCE, const char*, int) {
  TestApp app;
  app.className = "Stubborn";
  for (int round = 0; round < 100000; ++round) {
    // The first round passes no previous instance, so runTestApp registers the class. Later rounds
    // pass the program's own instance, whose class is then found and not registered a second time.
    const int code = runTestApp(app, instance, round == 0 ? 0 : instance);
    if (code == -2) return 5;  // no window could be made: the world is going away
    // Each box marks one refused ending, which lets the test count them: a single close gives one
    // box and a new window.
    MessageBox(0, "You cannot end me", "Stubborn", MB_OK);
  }
  return 0;
}

// The inner block makes the world's destructor run before the test ends, while app is still alive
// and one task keeps remaking its window.
TEST(SimWorld, DestroyingTheWorldEndsEveryTaskEvenAStubbornOne) {
  TestApp app;
  {
    Simulation world;
    startApp(world, app);
    world.start("stubborn", noResources(), stubbornMain);
    world.runOnTask(1, [&app] { SetTimer(app.window, 1, 120, 0); });
    world.runFor(1000);
    world.close(WindowRef::instance(2));  // refused: the window comes back
    EXPECT_TRUE(world.running(2));
    EXPECT_EQ(world.messageBoxes().size(), 1u);
  }
  SUCCEED();  // reaching here means the threads were joined
}

// The exit code can be read as soon as start returns, since this program ends without waiting for
// anything. Running the clock afterwards must also work with no task left.
TEST(SimWorld, ATaskThatEndsAtOnceLeavesNothingBehind) {
  Simulation world;
  const int ordinal =
      world.start("quick", noResources(), [](HINSTANCE, HINSTANCE, const char*, int) { return 3; });
  EXPECT_EQ(world.exitCode(ordinal), 3);
  EXPECT_TRUE(world.system().tasks().empty());
  world.runFor(100);
}

}  // namespace
}  // namespace tibo::testing
