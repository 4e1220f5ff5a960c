// The window's system menu as the window system's core shows it, through the real program: its
// entries, the greyed ones, and the commands chosen by the keys or the mouse.
#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

class SystemMenuTest : public HostFixture {
 protected:
  void SetUp() override {
    writeProfile("[Tibo]\nstate=3\nposition=100,80,400,330\n");
    ASSERT_EQ(startTibo(), 1);
  }

  // The menu asked for as the right button over the window asks for it; the open menu, or 0.
  HWND openMenu() {
    const HWND window = mainWindow(1);
    const RECT client = simWindow(1).clientRect;
    sim->call([&] {
      PostMessage(
          window, WM_SYSCOMMAND, SC_MOUSEMENU,
          MAKELPARAM(static_cast<WORD>(client.left + 20), static_cast<WORD>(client.top + 20)));
    });
    sim->settle();
    return sim->backend().inputHolder();
  }

  RECT rectOf(HWND window) {
    RECT r;
    sim->call([&] { GetWindowRect(window, &r); });
    return r;
  }

  // Whether the menu's entry `row` (from the top, before any separator) shows greyed: no pixel
  // of it in the menu's text colour.
  bool greyed(HWND menu, int row) {
    const RECT r = rectOf(menu);
    const int rows = 5;  // Restore, Move, Size, Minimize, Maximize before the first separator
    const int height = (r.height() - 4 - 2 * 7) / (rows + 3);
    int black = 0, grey = 0;
    for (int y = r.top + 2 + row * height; y < r.top + 2 + (row + 1) * height; ++y)
      for (int x = r.left + 3; x < r.right - 3; ++x) {
        black += sim->screenPixel(x, y) == 0x000000;
        grey += sim->screenPixel(x, y) == 0x808080;
      }
    return grey > 10 && black == 0;
  }

  void keys(std::initializer_list<const char*> names) {
    for (const char* name : names) sim->key(name);
  }
};

TEST_F(SystemMenuTest, EntriesThatDoNotApplyAreGreyedAndPassedOver) {
  const RECT normal = simWindow(1).windowRect;
  HWND menu = openMenu();
  ASSERT_NE(menu, 0u) << "no menu";
  EXPECT_TRUE(greyed(menu, 0)) << "Restore on a normal window";
  EXPECT_FALSE(greyed(menu, 3)) << "Minimize";
  EXPECT_FALSE(greyed(menu, 4)) << "Maximize";
  keys({"UP", "UP", "UP", "UP", "RETURN"});  // from the bottom: about, options, Close, Maximize
  EXPECT_EQ(sim->backend().inputHolder(), 0u) << "the menu is still open";
  EXPECT_TRUE(sim->call([&] { return IsZoomed(mainWindow(1)); }));

  menu = openMenu();
  ASSERT_NE(menu, 0u) << "no menu on the maximised window";
  EXPECT_TRUE(greyed(menu, 4)) << "Maximize on a maximised window";
  EXPECT_FALSE(greyed(menu, 0)) << "Restore on a maximised window";
  // Maximize passed over: Minimize, Size, Move, then Restore.
  keys({"UP", "UP", "UP", "UP", "UP", "UP", "UP", "RETURN"});
  EXPECT_FALSE(sim->call([&] { return IsZoomed(mainWindow(1)); }));
  EXPECT_EQ(simWindow(1).windowRect, normal);
}

TEST_F(SystemMenuTest, AClickOutsideClosesTheMenuAndAClickOnAnEntryChoosesIt) {
  HWND menu = openMenu();
  ASSERT_NE(menu, 0u);
  const RECT r = rectOf(menu);
  sim->click(r.left + 20, r.top + 10);  // the greyed Restore: nothing
  EXPECT_EQ(sim->backend().inputHolder(), menu);
  sim->click(r.right + 40, r.bottom + 40);
  EXPECT_EQ(sim->backend().inputHolder(), 0u) << "a click outside left the menu open";
  EXPECT_FALSE(sim->call([&] { return IsWindow(menu); }));

  menu = openMenu();
  ASSERT_NE(menu, 0u);
  const RECT again = rectOf(menu);
  sim->click(again.left + 20, again.bottom - 10);  // the last entry: about Tibo ..
  EXPECT_EQ(sim->backend().inputHolder(), 0u);
  EXPECT_NE(sim->backend().activeWindow(), mainWindow(1)) << "no About box";
}

}  // namespace
}  // namespace tibo::host::testing
