// Child windows: drawn into their top-level window at their place, given the input there, and gone
// with their parent.
#include <gtest/gtest.h>

#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

// Tests a child of 60 x 30 pixels placed at (20, 30) inside a TestApp's window. The fixture makes
// it on the app's own task and remembers where the parent's client area is on the screen, from
// which the tests work out pixels and clicks. Parent and child share one procedure and one record,
// so messages are told apart by their window.
constexpr RECT kChild{20, 30, 80, 60};  // in the parent's client area

class ChildWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The child needs its parent's window and must be made by the task that owns it. runTestApp
    // calls this hook once that window exists and before the message loop starts.
    app.beforeLoop = [this] {
      WNDCLASS wc;
      wc.lpfnWndProc = testAppProc;  // records what the child sees too
      wc.hInstance = app.instance;
      wc.lpszClassName = "Child";
      RegisterClass(&wc);
      // The position is relative to the parent's client area, and for a child window the menu
      // argument, here 5, is its identifier.
      child = CreateWindow("Child", "", WS_CHILD | WS_VISIBLE, kChild.left, kChild.top,
                           kChild.right - kChild.left, kChild.bottom - kChild.top, app.window, 5,
                           app.instance, nullptr);
    };
    startApp(world, app);
    ASSERT_NE(child, 0);
    // A screen position taken once; it no longer holds after the window moves, so the move test
    // reads clientRect again.
    client = world.backend().window(app.window)->clientRect;
  }

  std::vector<Seen> seenBy(HWND window, UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : app.only(message))
      if (s.window == window) out.push_back(s);
    return out;
  }

  sim::Simulation world;
  TestApp app;
  HWND child = 0;
  RECT client;
};

TEST_F(ChildWindowTest, ItsPixelsLandAtItsPlaceAndStayInside) {
  world.runOnTask(1, [&] {
    const HDC dc = GetDC(child);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Far larger than the child on all sides, so the edges found below come from the DC's
    // clipping. Right and bottom are exclusive: x = 79 is red and x = 80 is not.
    const RECT everything{-100, -100, 1000, 1000};
    FillRect(dc, &everything, red);
    ReleaseDC(child, dc);
    DeleteObject(red);
  });
  const auto at = [&](int x, int y) { return world.screenPixel(client.left + x, client.top + y); };
  EXPECT_EQ(at(kChild.left, kChild.top), 0xFF0000u);
  EXPECT_EQ(at(kChild.right - 1, kChild.bottom - 1), 0xFF0000u);
  EXPECT_NE(at(kChild.left - 1, kChild.top), 0xFF0000u);
  EXPECT_NE(at(kChild.right, kChild.bottom - 1), 0xFF0000u);
  EXPECT_NE(at(kChild.left, kChild.bottom), 0xFF0000u);
}

TEST_F(ChildWindowTest, AClickGoesToTheChildUnderItInItsCoordinates) {
  world.click(client.left + kChild.left + 7, client.top + kChild.top + 4);
  const auto presses = seenBy(child, WM_LBUTTONDOWN);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].lParam, MAKELPARAM(7, 4));
  // (5, 5) lies outside the child, so this press belongs to the parent.
  world.click(client.left + 5, client.top + 5);
  EXPECT_EQ(seenBy(app.window, WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(ChildWindowTest, KeysGoToTheFocusAndADisabledWindowGetsNoInput) {
  world.runOnTask(1, [&] { SetFocus(child); });
  world.key("A");
  EXPECT_EQ(seenBy(child, WM_KEYDOWN).size(), 1u);
  // The character message comes from TranslateMessage in the app's loop, following the key press.
  EXPECT_EQ(seenBy(child, WM_CHAR).size(), 1u);
  world.runOnTask(1, [&] { EnableWindow(child, FALSE); });
  EXPECT_EQ(world.call([&] { return GetFocus(); }), 0);  // a disabled window loses the focus
  world.click(client.left + kChild.left + 1, client.top + kChild.top + 1);
  // No click was sent to the child before it was disabled, so an empty list shows that this one
  // was withheld.
  EXPECT_TRUE(seenBy(child, WM_LBUTTONDOWN).empty());
}

TEST_F(ChildWindowTest, ItFollowsItsParentAndGoesWithIt) {
  world.move(sim::WindowRef::instance(1), 200, 150);
  RECT rect;
  world.call([&] { GetWindowRect(child, &rect); });
  EXPECT_EQ(rect.left, world.backend().window(app.window)->clientRect.left + kChild.left);
  EXPECT_EQ(world.call([&] { return GetParent(child); }), app.window);
  world.close(sim::WindowRef::instance(1));
  EXPECT_EQ(seenBy(child, WM_DESTROY).size(), 1u);
  // Asked through call, not runOnTask, because closing the window has ended the instance's task.
  EXPECT_FALSE(world.call([&] { return IsWindow(child); }));
}

}  // namespace
}  // namespace tibo::testing
