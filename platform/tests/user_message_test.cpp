// Messages and timers on the simulated system: GetMessage's order, the quit, timer expiries and the
// bounded timer pool.
#include <gtest/gtest.h>

#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::Simulation;
using sim::WindowRef;

constexpr UINT kUser = 0x0400;

TEST(UserMessage, PostedMessagesComeFirstInOrderThenPaintThenTimers) {
  TestApp other, app;
  Simulation world;
  app.title = "App";
  // When both timers expire, the other task runs first and leaves work for the app.
  other.onMessage = [&app](HWND window, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    KillTimer(window, 1);
    PostMessage(app.window, kUser + 1, 0, 0);
    PostMessage(app.window, kUser + 2, 0, 0);
    InvalidateRect(app.window, nullptr, FALSE);
    return 0;
  };
  const int otherOrdinal = startApp(world, other);
  const int appOrdinal = startApp(world, app);
  world.runOnTask(otherOrdinal, [&other] { SetTimer(other.window, 1, 10, 0); });
  world.runOnTask(appOrdinal, [&app] { SetTimer(app.window, 1, 10, 0); });
  app.seen.clear();
  world.runFor(10);
  std::vector<UINT> order;
  for (UINT m : app.messages())
    if (m == kUser + 1 || m == kUser + 2 || m == WM_PAINT || m == WM_TIMER) order.push_back(m);
  EXPECT_EQ(order, (std::vector<UINT>{kUser + 1, kUser + 2, WM_PAINT, WM_TIMER}));
}

TEST(UserMessage, QuitEndsTheLoopWithItsCodeAfterThePostedMessages) {
  TestApp app;
  Simulation world;
  const int ordinal = startApp(world, app);
  world.runOnTask(ordinal, [&app] {
    PostMessage(app.window, kUser, 0, 0);
    PostQuitMessage(42);
  });
  EXPECT_EQ(world.exitCode(ordinal), 42);
  EXPECT_EQ(app.messages().back(), kUser);
  EXPECT_FALSE(world.running(ordinal));
}

TEST(UserMessage, TimersExpireEveryIntervalOnTheVirtualClock) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  const DWORD start = world.now();
  world.runOnTask(1, [&app] {
    EXPECT_EQ(SetTimer(app.window, 1, 120, 0), 1);
    EXPECT_EQ(SetTimer(app.window, 2, 300, 0), 2);
  });
  world.runFor(1200);
  std::vector<std::pair<DWORD, WPARAM>> ticks;
  for (const Seen& s : app.only(WM_TIMER)) ticks.emplace_back(s.time - start, s.wParam);
  const std::vector<std::pair<DWORD, WPARAM>> expected = {
      {120, 1}, {240, 1}, {300, 2}, {360, 1}, {480, 1},  {600, 1},  {600, 2},
      {720, 1}, {840, 1}, {900, 2}, {960, 1}, {1080, 1}, {1200, 1}, {1200, 2}};
  EXPECT_EQ(ticks, expected);
  EXPECT_EQ(world.now(), start + 1200);
}

TEST(UserMessage, SettingATimerAgainRestartsItInTheSameSlot) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.runOnTask(1, [&app] { SetTimer(app.window, 1, 100, 0); });
  world.runFor(50);
  world.runOnTask(1, [&app] { SetTimer(app.window, 1, 100, 0); });
  EXPECT_EQ(world.backend().timersInUse(), 1);
  const DWORD restarted = world.now();
  world.runFor(100);
  ASSERT_EQ(app.only(WM_TIMER).size(), 1u);
  EXPECT_EQ(app.only(WM_TIMER)[0].time, restarted + 100);
}

// The window system shows the window after its timer was set: the first expiry comes then, so
// that what it draws is there as the window appears; later ones keep the period from there.
TEST(UserMessage, AWindowFirstShownHasItsTimersExpireAtOnceAndOnlyThen) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  const DWORD start = world.now();
  world.runOnTask(1, [&app] { SetTimer(app.window, 1, 120, 0); });
  world.runFor(30);
  world.runOnTask(1, [&app] { firstShown(app.window); });
  world.runFor(170);
  world.runOnTask(1, [&app] { firstShown(app.window); });  // once it has expired: nothing
  world.runFor(100);
  std::vector<DWORD> ticks;
  for (const Seen& s : app.only(WM_TIMER)) ticks.push_back(s.time - start);
  EXPECT_EQ(ticks, (std::vector<DWORD>{30, 150, 270}));
}

// A timer at rest sleeps through the expiries it was let off while the pointer rests. What
// ends the rest early (the pointer moving, a message for the task, the program itself) brings
// the next WM_TIMER at the first expiry after it, on the timer's own beat; at the moment of an
// expiry it comes after that expiry, as it does after its tick.
TEST(UserMessage, ATimerAtRestSleepsThroughItsExpiriesUntilThePointerMovesOrAMessageComes) {
  struct Case {
    const char* what;
    bool watch;    // the window system tells when the pointer moves
    DWORD at;      // when the rest is broken, 0 for never
    int how;       // 0 the pointer moves, 1 a message comes, 2 the program ends the rest
    UINT granted;  // what RestTimer(3) gives at the first expiry
    std::vector<DWORD> ticks;
  };
  const Case cases[] = {
      {"undisturbed", true, 0, 0, 3, {120, 600, 720}},
      {"the pointer moves between two expiries", true, 300, 0, 3, {120, 360, 480, 600, 720}},
      {"the pointer moves on an expiry", true, 360, 0, 3, {120, 480, 600, 720}},
      {"a message comes", true, 250, 1, 3, {120, 360, 480, 600, 720}},
      {"the program ends the rest", true, 250, 2, 3, {120, 360, 480, 600, 720}},
      {"without a pointer watch", false, 0, 0, 0, {120, 240, 360, 480, 600, 720}},
  };
  for (const Case& c : cases) {
    sim::SimulationOptions options;
    options.pointerWatch = c.watch;
    TestApp app;
    Simulation world(options);
    startApp(world, app);
    const DWORD start = world.now();
    UINT granted = 99;
    app.onMessage = [&](HWND window, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_TIMER && granted == 99) granted = RestTimer(window, 1, 3);
      return std::nullopt;
    };
    world.runOnTask(1, [&app] { SetTimer(app.window, 1, 120, 0); });
    if (c.at != 0) {
      world.runFor(c.at);
      if (c.how == 0) world.backend().setPointer({300, 300});
      if (c.how == 1) world.runOnTask(1, [&app] { PostMessage(app.window, kUser, 0, 0); });
      if (c.how == 2) world.runOnTask(1, [&app] { RestTimer(app.window, 1, 0); });
    }
    world.runUntil(start + 720);
    std::vector<DWORD> ticks;
    for (const Seen& s : app.only(WM_TIMER)) ticks.push_back(s.time - start);
    EXPECT_EQ(granted, c.granted) << c.what;
    EXPECT_EQ(ticks, c.ticks) << c.what;
  }
}

TEST(UserMessage, TheTimerPoolIsSharedByTheWholeWorldAndBounded) {
  sim::SimulationOptions options;
  options.timerLimit = 2;
  TestApp first, second;
  Simulation world(options);
  startApp(world, first);
  startApp(world, second);
  UINT results[4] = {};
  world.runOnTask(1, [&] {
    results[0] = SetTimer(first.window, 1, 100, 0);
    results[1] = SetTimer(first.window, 2, 100, 0);
  });
  world.runOnTask(2, [&] { results[2] = SetTimer(second.window, 1, 100, 0); });
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 2);
  EXPECT_EQ(results[2], 0);  // none is free
  BOOL killed = FALSE;
  world.runOnTask(1, [&] { killed = KillTimer(first.window, 2); });
  EXPECT_EQ(killed, TRUE);
  world.runOnTask(2, [&] { results[3] = SetTimer(second.window, 1, 100, 0); });
  EXPECT_EQ(results[3], 1);
  world.runOnTask(1, [&] { EXPECT_EQ(KillTimer(first.window, 2), FALSE); });
  // The timers of an instance that ends go back to the pool.
  world.close(WindowRef::instance(2));
  EXPECT_EQ(world.backend().timersInUse(), 1);
}

constexpr UINT kCallbackRan = kUser + 9;

LRESULT timerCallback(HWND window, UINT message, WPARAM id, LPARAM) {
  auto* app = static_cast<TestApp*>(GetInstanceRecord());
  if (app && message == WM_TIMER) app->seen.push_back(Seen{window, kCallbackRan, id, 0, 0});
  return 0;
}

TEST(UserMessage, ATimerWithACallbackCallsItInsteadOfTheWindowProcedure) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.runOnTask(
      1, [&app] { SetTimer(app.window, 5, 100, MakeProcInstance(timerCallback, app.instance)); });
  app.seen.clear();
  world.runFor(100);
  EXPECT_TRUE(app.only(WM_TIMER).empty());
  ASSERT_EQ(app.only(kCallbackRan).size(), 1u);
  EXPECT_EQ(app.only(kCallbackRan)[0].wParam, 5);
  EXPECT_EQ(app.only(kCallbackRan)[0].window, app.window);
}

TEST(UserMessage, KeysGoToTheActiveWindowAndTranslateToCharacters) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  app.seen.clear();
  EXPECT_TRUE(world.key("a"));
  EXPECT_TRUE(world.key("RETURN"));
  EXPECT_FALSE(world.key("NOSUCHKEY"));
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const Seen& s : app.seen)
    if (s.message == WM_KEYDOWN || s.message == WM_KEYUP || s.message == WM_CHAR)
      keys.emplace_back(s.message, s.wParam);
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},
                                                         {WM_KEYUP, 'A'},   {WM_KEYDOWN, 0x0D},
                                                         {WM_CHAR, 0x0D},   {WM_KEYUP, 0x0D}};
  EXPECT_EQ(keys, expected);
}

TEST(UserMessage, AClickActivatesTheWindowUnderItAndArrivesInClientCoordinates) {
  TestApp below, above;
  above.title = "Above";
  above.x = 400;
  Simulation world;
  startApp(world, below);
  startApp(world, above);
  ASSERT_EQ(world.call([] { return GetActiveWindow(); }), above.window);
  POINT origin{0, 0};
  world.call([&] { ClientToScreen(below.window, &origin); });
  below.seen.clear();
  world.click(origin.x + 10, origin.y + 12);
  EXPECT_EQ(world.call([] { return GetActiveWindow(); }), below.window);
  EXPECT_EQ(world.backend().zOrder().front(), below.window);
  const auto downs = below.only(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(10, 12));
  EXPECT_EQ(below.only(WM_LBUTTONUP).size(), 1u);
  POINT pointer;
  world.call([&] { GetCursorPos(&pointer); });
  EXPECT_EQ(pointer, (POINT{static_cast<std::int16_t>(origin.x + 10),
                            static_cast<std::int16_t>(origin.y + 12)}));
}

TEST(UserMessage, CallsOutsideATaskAreHarmless) {
  Simulation world;
  world.call([] {
    MSG msg;
    EXPECT_EQ(GetMessage(&msg, 0, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(PostMessage(0, kUser, 0, 0), FALSE);
    EXPECT_EQ(SetTimer(0, 1, 100, 0), 0u);
    EXPECT_EQ(KillTimer(0, 1), FALSE);
    EXPECT_EQ(DispatchMessage(&msg), 0);
    PostQuitMessage(3);
  });
}

}  // namespace
}  // namespace tibo::testing
