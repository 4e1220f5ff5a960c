// Top-level windows on the simulated system: message order, placement, destruction, classes,
// geometry, menus.
#include <gtest/gtest.h>

#include "platform/core/user_state.h"
#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::Simulation;
using sim::WindowRef;

// The messages a window reacts to in these tests; the others are left out of the comparisons.
std::vector<UINT> placementAndPaint(const TestApp& app) {
  // Order and repeats are kept, so comparing the result with an expected list checks the sequence
  // as well as the number of messages.
  std::vector<UINT> out;
  for (UINT m : app.messages())
    if (m == WM_CREATE || m == WM_DESTROY || m == WM_MOVE || m == WM_SIZE || m == WM_PAINT ||
        m == WM_ERASEBKGND || m == WM_CLOSE || m == WM_SYSCOMMAND)
      out.push_back(m);
  return out;
}

// Shows the pattern of the tests below: startApp runs a TestApp in a Simulation, the app logs in
// seen what its window receives, and the test compares the log. The app is declared before the
// world and so outlives it, since the world's task works with a reference to it. WM_ERASEBKGND
// comes after WM_PAINT because BeginPaint sends it while the paint message is being handled.
TEST(UserWindow, CreatingAndShowingSendsCreateMoveSizeThenPaintWithErase) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  EXPECT_EQ(placementAndPaint(app),
            (std::vector<UINT>{WM_CREATE, WM_MOVE, WM_SIZE, WM_PAINT, WM_ERASEBKGND}));
}

struct OrderCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::function<void(Simulation&, TestApp&)> act;
  // As placementAndPaint filters them; an empty list means that none of those messages may come.
  std::vector<UINT> expected;
};

class MessageOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(MessageOrder, IsThatOfTheWindowSystem) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  app.seen.clear();
  GetParam().act(world, app);
  EXPECT_EQ(placementAndPaint(app), GetParam().expected);
}

// The window starts at (100, 80). Minimising, maximising, restoring and closing begin with
// WM_SYSCOMMAND, as from the window's own menu; move does not, and it sends no WM_SIZE because the
// size stays. Moving to (100, 80) again changes nothing, so nothing is expected.
INSTANTIATE_TEST_SUITE_P(
    Operations, MessageOrder,
    ::testing::Values(
        OrderCase{"Minimise",
                  [](Simulation& w, TestApp&) { w.minimise(WindowRef::instance(1)); },
                  {WM_SYSCOMMAND, WM_MOVE, WM_SIZE, WM_PAINT, WM_ERASEBKGND}},
        OrderCase{"Maximise",
                  [](Simulation& w, TestApp&) { w.maximise(WindowRef::instance(1)); },
                  {WM_SYSCOMMAND, WM_MOVE, WM_SIZE, WM_PAINT, WM_ERASEBKGND}},
        OrderCase{"RestoreAfterMinimise",
                  [](Simulation& w, TestApp& app) {
                    w.minimise(WindowRef::instance(1));
                    // Only the restore is under test, so the messages of the minimise must go
                    // first.
                    app.seen.clear();
                    w.restore(WindowRef::instance(1));
                  },
                  {WM_SYSCOMMAND, WM_MOVE, WM_SIZE, WM_PAINT, WM_ERASEBKGND}},
        OrderCase{"Move",
                  [](Simulation& w, TestApp&) { w.move(WindowRef::titled("Test"), 10, 20); },
                  {WM_MOVE, WM_PAINT, WM_ERASEBKGND}},
        OrderCase{"MoveToWhereItIs",
                  [](Simulation& w, TestApp& app) { w.move(WindowRef::of(app.window), 100, 80); },
                  {}},
        OrderCase{"Paint",
                  [](Simulation& w, TestApp& app) {
                    // A null rectangle means the whole client area. The erase flag decides whether
                    // WM_ERASEBKGND follows the paint, as the next case shows with FALSE.
                    w.runOnTask(1, [&app] { InvalidateRect(app.window, nullptr, TRUE); });
                  },
                  {WM_PAINT, WM_ERASEBKGND}},
        OrderCase{"PaintWithoutErase",
                  [](Simulation& w, TestApp& app) {
                    w.runOnTask(1, [&app] { InvalidateRect(app.window, nullptr, FALSE); });
                  },
                  {WM_PAINT}},
        OrderCase{"Close",
                  [](Simulation& w, TestApp&) { w.close(WindowRef::instance(1)); },
                  {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}},
        OrderCase{"Destroy",
                  [](Simulation& w, TestApp& app) {
                    // Destroying directly skips the WM_SYSCOMMAND and WM_CLOSE that closing goes
                    // through.
                    w.runOnTask(1, [&app] { DestroyWindow(app.window); });
                  },
                  {WM_DESTROY}}),
    [](const auto& param) { return std::string(param.param.name); });

// Checks the parameters against the geometry calls: WM_SIZE carries the client area's size, and
// WM_MOVE the screen position of the client area's corner, not of the frame's.
TEST(UserWindow, SizeTypesAndParametersFollowThePlacement) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  struct Step {
    const char* name;
    std::function<void()> act;
    WPARAM sizeType;
  };
  // The order matters: the steps act on one window, each from the state the step before it left.
  const std::vector<Step> steps = {
      {"minimise", [&] { world.minimise(WindowRef::instance(1)); }, SIZEICONIC},
      {"restore", [&] { world.restore(WindowRef::instance(1)); }, SIZENORMAL},
      {"maximise", [&] { world.maximise(WindowRef::instance(1)); }, SIZEFULLSCREEN},
      {"restore again", [&] { world.restore(WindowRef::instance(1)); }, SIZENORMAL},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    app.seen.clear();
    step.act();
    const auto sizes = app.only(WM_SIZE);
    const auto moves = app.only(WM_MOVE);
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, step.sizeType);
    RECT client;
    POINT origin{0, 0};
    world.call([&] {
      GetClientRect(app.window, &client);
      ClientToScreen(app.window, &origin);
    });
    EXPECT_EQ(LOWORD(static_cast<DWORD>(sizes[0].lParam)), client.right);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(sizes[0].lParam)), client.bottom);
    // Screen coordinates may be negative: -4 is packed as 0xFFFC and would read as 65532 without
    // the signed cast.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(moves[0].lParam))), origin.x);
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(moves[0].lParam))), origin.y);
    EXPECT_EQ(world.call([&] { return IsIconic(app.window); }), step.sizeType == SIZEICONIC);
    EXPECT_EQ(world.call([&] { return IsZoomed(app.window); }), step.sizeType == SIZEFULLSCREEN);
  }
}

// The window is 200 by 150, so moved to (30, 40) it ends at (230, 190). Minimising from the
// maximised state must not replace that rectangle, and one restore goes straight back to it.
TEST(UserWindow, RestoreReturnsToTheLastNormalRectangle) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.move(WindowRef::instance(1), 30, 40);
  world.maximise(WindowRef::instance(1));
  world.minimise(WindowRef::instance(1));
  world.restore(WindowRef::instance(1));
  RECT r;
  world.call([&] { GetWindowRect(app.window, &r); });
  EXPECT_EQ(r, (RECT{30, 40, 230, 190}));
}

TEST(UserWindow, CreateAnsweredWithMinusOneDestroysAndGivesNoWindow) {
  TestApp app;
  Simulation world;
  app.onMessage = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // -1 is the answer to WM_CREATE that refuses the window.
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  const int ordinal = startApp(world, app);
  EXPECT_EQ(app.window, 0);
  EXPECT_EQ(world.exitCode(ordinal), -2);  // the program saw CreateWindow fail
  // WM_DESTROY still comes, so a window can release what it made in WM_CREATE; there is no move,
  // size or paint in between.
  EXPECT_EQ(placementAndPaint(app), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
  EXPECT_TRUE(world.backend().zOrder().empty());
}

// The three points compared with the desktop are the window's first pixel, one inside and its
// last: right and bottom, 300 and 230, lie outside the rectangle, so the last is (299, 229).
TEST(UserWindow, DestroyingKillsTimersRepaintsTheDesktopAndASecondCallIsHarmless) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.runOnTask(1, [&app] { SetTimer(app.window, 1, 100, 0); });
  EXPECT_EQ(world.backend().timersInUse(), 1);
  // Each starts at the opposite of what is expected, so a result that was not set would show.
  BOOL first = FALSE, second = TRUE;
  HWND destroyed = app.window;
  world.runOnTask(1, [&] {
    first = DestroyWindow(destroyed);
    second = DestroyWindow(destroyed);
  });
  EXPECT_EQ(first, TRUE);
  EXPECT_EQ(second, FALSE);
  // The test made no KillTimer call: the timer went with its window.
  EXPECT_EQ(world.backend().timersInUse(), 0);
  EXPECT_FALSE(world.call([&] { return IsWindow(destroyed); }));
  // Where the window stood, the desktop shows again, frame included.
  for (POINT p : {POINT{100, 80}, POINT{150, 120}, POINT{299, 229}})
    EXPECT_EQ(world.screenPixel(p.x, p.y), world.desktopPixel(p.x, p.y)) << p.x << "," << p.y;
}

// Both windows share the procedure testAppProc, and the instance record tells it which app to
// serve; a mix-up would show as a second WM_CREATE in the first app's log.
TEST(UserWindow, ClassNamesAreUniqueAndLaterInstancesUseTheFirstOnesClass) {
  TestApp first, second;
  Simulation world;
  startApp(world, first);
  const int secondOrdinal = startApp(world, second);
  ASSERT_NE(second.window, 0);  // made with the class that the first instance registered
  UINT again = 1;
  world.runOnTask(secondOrdinal, [&] {
    WNDCLASS wc;
    wc.lpfnWndProc = testAppProc;
    wc.lpszClassName = "TestApp";
    again = RegisterClass(&wc);
  });
  EXPECT_EQ(again, 0);
  // The second instance's window runs its procedure with the second instance's record.
  EXPECT_FALSE(second.only(WM_CREATE).empty());
  EXPECT_EQ(first.only(WM_CREATE).size(), 1u);
}

TEST(UserWindow, AClassGoesWithTheLastInstanceOfItsProgram) {
  TestApp first, next;
  Simulation world;
  const int ordinal = startApp(world, first);
  world.close(WindowRef::instance(ordinal));
  ASSERT_EQ(world.exitCode(ordinal), 7);
  startApp(world, next);
  EXPECT_NE(next.window, 0);  // it registered the class anew
}

// The client area lies inside the frame, so a client point maps to the right of and below the
// window's corner, and the way back gives (5, 6) again. The desktop's client area is the whole
// screen, so its points do not change.
TEST(UserWindow, GeometryConvertsBetweenClientAndScreen) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.call([&] {
    RECT window, client, desktop;
    GetWindowRect(app.window, &window);
    GetClientRect(app.window, &client);
    EXPECT_EQ(window, (RECT{100, 80, 300, 230}));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    POINT p{5, 6};
    ClientToScreen(app.window, &p);
    EXPECT_GT(p.x, window.left);
    EXPECT_GT(p.y, window.top);
    ScreenToClient(app.window, &p);
    EXPECT_EQ(p, (POINT{5, 6}));
    const HWND desk = GetDesktopWindow();
    GetClientRect(desk, &desktop);
    EXPECT_EQ(desktop, (RECT{0, 0, 640, 480}));
    POINT q{17, 19};
    ScreenToClient(desk, &q);
    EXPECT_EQ(q, (POINT{17, 19}));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetActiveWindow(), app.window);
  });
}

// Where the window system knows the pointer only over the program's windows, the program sees
// it where it was last seen over one; where it knows it anywhere, where it is.
TEST(UserWindow, APointerKnownOnlyOverTheWindowsIsWhereItWasLastSeenOverOne) {
  struct Case {
    bool global;
    POINT seenOutside;   // after the pointer went from over the window (150, 120) to (500, 400)
    POINT seenOverIcon;  // then over the minimised window's icon
  };
  // With a global pointer the position follows both later moves; without one it stays at (150,
  // 120), the last point over the shown window.
  for (const Case& c : {Case{true, POINT{500, 400}, POINT{20, 470}},
                        Case{false, POINT{150, 120}, POINT{150, 120}}}) {
    TestApp app;
    sim::SimulationOptions options;
    options.globalPointer = c.global;
    Simulation world(options);
    startApp(world, app);  // at (100, 80) to (300, 230)
    POINT p;
    world.pointer(150, 120);
    world.call([&] { GetCursorPos(&p); });
    EXPECT_EQ(p, (POINT{150, 120})) << c.global;
    world.pointer(500, 400);
    world.call([&] { GetCursorPos(&p); });
    EXPECT_EQ(p, c.seenOutside) << c.global;
    world.minimise(WindowRef::instance(1));
    world.pointer(20, 470);  // over the minimised window's icon: not a window the program shows
    world.call([&] { GetCursorPos(&p); });
    EXPECT_EQ(p, c.seenOverIcon) << c.global;
  }
}

TEST(UserWindow, BadHandlesAreHarmless) {
  Simulation world;
  world.call([] {
    // Filled with other values, so the comparison shows that a bad handle gives an empty rectangle
    // and does not leave the old one untouched.
    RECT r{1, 2, 3, 4};
    GetClientRect(999, &r);
    EXPECT_EQ(r, RECT{});
    EXPECT_EQ(ShowWindow(999, SW_SHOWNORMAL), FALSE);
    EXPECT_EQ(DestroyWindow(999), FALSE);
    // This handle is valid, but the desktop refuses to be destroyed.
    EXPECT_EQ(DestroyWindow(GetDesktopWindow()), FALSE);
    EXPECT_EQ(SendMessage(999, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(GetSystemMenu(999, FALSE), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
  });
}

TEST(UserWindow, TitleAndSystemMenuReachTheWindowSystem) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  world.runOnTask(1, [&app] {
    SetWindowText(app.window, "Test 2");
    const HMENU menu = GetSystemMenu(app.window, FALSE);
    ChangeMenu(menu, 0, nullptr, 0, MF_APPEND | MF_SEPARATOR);
    ChangeMenu(menu, 0, "options ..", 16, MF_APPEND);
  });
  EXPECT_EQ(world.title(app.window), "Test 2");
  EXPECT_EQ(world.find(WindowRef::titled("Test 2")), app.window);
  const auto& items = world.backend().window(app.window)->systemMenu;
  // Two entries were added, so at least one other must still stand before them; the check also
  // guards the index size() - 2.
  ASSERT_GE(items.size(), 3u);
  EXPECT_TRUE(items[items.size() - 2].separator);
  EXPECT_EQ(items.back().id, 16);
  EXPECT_EQ(items.back().text, "options ..");
  // Room for four characters and the null: "Test 2" is cut to "Test" and the count is 4.
  char text[5];
  EXPECT_EQ(world.call([&] { return GetWindowText(app.window, text, sizeof text); }), 4);
  EXPECT_STREQ(text, "Test");
}

TEST(UserWindow, ASystemMenuCommandReachesTheWindowAndUnknownOnesDoNothing) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  app.seen.clear();
  // The test itself adds no entry 16; the command reaches the window all the same, and the window
  // stays.
  world.menu(WindowRef::instance(1), 16);
  ASSERT_EQ(app.only(WM_SYSCOMMAND).size(), 1u);
  EXPECT_EQ(app.only(WM_SYSCOMMAND)[0].wParam, 16);
  EXPECT_TRUE(world.call([&] { return IsWindow(app.window); }));
}

TEST(UserWindow, MessageBoxesAreRecordedAndAnswered) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  int answers[2] = {};
  world.runOnTask(1, [&] { answers[0] = MessageBox(app.window, "Hello", "Tibo says", MB_OK); });
  // The box before this was answered with IDOK without any setting; the one after it gets
  // IDCANCEL, although MB_OK offers no Cancel button.
  world.answerMessageBoxes(IDCANCEL);
  world.runOnTask(1, [&] { answers[1] = MessageBox(0, "Again", nullptr, MB_OK); });
  EXPECT_EQ(answers[0], IDOK);
  EXPECT_EQ(answers[1], IDCANCEL);
  const auto& boxes = world.messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, app.window);
  EXPECT_EQ(boxes[0].text, "Hello");
  EXPECT_EQ(boxes[0].caption, "Tibo says");
  EXPECT_EQ(boxes[1].owner, 0);
}

// SetClassWord returns the value it replaces, which gives the chain checked here: 0 at first, then
// the mouse cursor. The backend tells which resource is in use after each change.
TEST(UserWindow, ClassCursorsShowOverTheirClassesWindowsAndTheDesktopHasItsOwn) {
  static const std::uint8_t plane[32 * 4] = {};
  // Static, because the backend's cursors are compared by the address of this entry, which must
  // stay in place while the world lives.
  static const CursorResource cursors[] = {{"MOUSE", 32, 32, 15, 12, plane, plane}};
  static const ResourceTable resources{{}, cursors};
  TestApp app;
  Simulation world;
  world.start("testapp", resources,
              [&app](HINSTANCE i, HINSTANCE p, const char*, int) { return runTestApp(app, i, p); });
  WORD previous = 1, back = 0;
  HCURSOR mouse = 0;
  world.runOnTask(1, [&] {
    mouse = LoadCursor(app.instance, "MOUSE");
    previous = SetClassWord(GetDesktopWindow(), GCW_HCURSOR, mouse);
  });
  ASSERT_NE(mouse, 0);
  EXPECT_EQ(previous, 0);
  EXPECT_EQ(world.backend().desktopCursor(), &cursors[0]);
  EXPECT_EQ(world.backend().window(app.window)->cursor, nullptr);  // another class

  world.runOnTask(1, [&] {
    back = SetClassWord(GetDesktopWindow(), GCW_HCURSOR, LoadCursor(0, IDC_ARROW));
    // The change is made through one window but applies to its class, and that window's cursor
    // follows.
    SetClassWord(app.window, GCW_HCURSOR, mouse);
  });
  EXPECT_EQ(back, mouse);
  EXPECT_EQ(world.backend().desktopCursor(), nullptr);  // the arrow
  EXPECT_EQ(world.backend().window(app.window)->cursor, &cursors[0]);
}

}  // namespace
}  // namespace tibo::testing
