// The simulated window system's own behaviour: icons, maximising, frames and activation, exposures,
// displays.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tests/recording_host.h"
#include "platform/tests/test_app.h"

namespace tibo::testing {
namespace {

using sim::SimBackend;
using sim::Simulation;
using sim::WindowRef;

// Drives whole programs on a simulated screen and checks window rectangles, pixels, stacking order
// and recorded messages; one test runs the backend alone against a recording host. Apps are
// started with startApp and then named by ordinal, counted from 1 in starting order, or by title.
// Window calls go through world.call, outside a task, or through runOnTask, as the program with
// that ordinal. The apps are declared before the world because startApp captures them by
// reference, so they must outlive it.
RECT windowRectOf(Simulation& world, HWND window) {
  RECT r;
  world.call([&] { GetWindowRect(window, &r); });
  return r;
}

// The order of minimising, not of starting, decides the places, and a place given up is used again
// before a new one is opened.
TEST(SimBackend, MinimisedWindowsBecomeIconsLeftToRightAlongTheBottom) {
  TestApp a, b, c;
  b.title = "B";
  c.title = "C";
  Simulation world;
  startApp(world, a);
  startApp(world, b);
  startApp(world, c);
  // Ordinals 2, 1, 3 are b, a, c. Starting order would put a leftmost, so the mixed order tells
  // the two rules apart.
  for (int ordinal : {2, 1, 3}) world.minimise(WindowRef::instance(ordinal));
  const RECT first = windowRectOf(world, b.window);  // minimised first: the first place
  const RECT second = windowRectOf(world, a.window);
  const RECT third = windowRectOf(world, c.window);
  for (const RECT& r : {first, second, third}) {
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(r.top, first.top);
    // With a height of 32 and a bottom of at most 480, the top lies between 417 and 448.
    EXPECT_GT(r.top, 480 - 64);
    EXPECT_LE(r.bottom, 480);
  }
  EXPECT_LT(first.left, second.left);
  EXPECT_LT(second.left, third.left);
  RECT client;
  world.call([&] { GetClientRect(b.window, &client); });
  EXPECT_EQ(client, (RECT{0, 0, 32, 32}));  // the client area is the icon
  // A place that is given up is taken by the next icon.
  world.restore(WindowRef::titled("B"));
  world.minimise(WindowRef::titled("B"));
  // Places two and three are still taken by a and c, so B must come back to the first place, not
  // go to the right of c.
  EXPECT_EQ(windowRectOf(world, b.window), first);
}

// Only the caption takes room from the client area: it spans the full 800 pixels across and starts
// kCaption down, which leaves 600 - kCaption in height.
TEST(SimBackend, AMaximisedWindowsClientAreaFillsTheScreenBelowItsCaption) {
  TestApp app;
  sim::SimulationOptions options;
  options.screenWidth = 800;
  options.screenHeight = 600;
  Simulation world(options);
  startApp(world, app);
  world.maximise(WindowRef::instance(1));
  RECT client;
  POINT origin{0, 0};
  world.call([&] {
    GetClientRect(app.window, &client);
    ClientToScreen(app.window, &origin);
  });
  EXPECT_EQ(origin, (POINT{0, SimBackend::kCaption}));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600 - SimBackend::kCaption);
  const RECT outer = windowRectOf(world, app.window);
  EXPECT_LT(outer.left, 0);  // the frame lies beyond the screen
  EXPECT_GT(outer.right, 800);
}

TEST(SimBackend, TheActiveWindowHasTheActiveCaptionAndActivationRaisesAWindow) {
  TestApp lower, upper;
  upper.title = "Upper";
  upper.x = 150;
  Simulation world;
  startApp(world, lower);
  startApp(world, upper);
  const Pixel navy = 0x000080, white = 0xFFFFFF;
  // Both windows have their top at 80, so one height, halfway down the caption, serves for both.
  const int captionY = 80 + SimBackend::kBorder + SimBackend::kCaption / 2;
  // The lower window covers x 100 to 300 and the upper one 150 to 350. So 305 belongs to the upper
  // window alone and 130 to the lower one alone, whichever is in front.
  EXPECT_EQ(world.screenPixel(305, captionY), navy);   // the upper window's caption
  EXPECT_EQ(world.screenPixel(130, captionY), white);  // the lower one's, inactive
  // Drops the messages from starting up, so that the WM_PAINT found below can only come from the
  // activation.
  lower.seen.clear();
  EXPECT_TRUE(world.activate(WindowRef::instance(1)));
  EXPECT_EQ(world.backend().activeWindow(), lower.window);
  EXPECT_EQ(world.backend().zOrder().front(), lower.window);
  EXPECT_EQ(world.screenPixel(130, captionY), navy);
  EXPECT_EQ(world.screenPixel(305, captionY), white);
  EXPECT_FALSE(lower.only(WM_PAINT).empty());  // the part that was under the other window
  // Raising a window changes its place in the stack, not its size.
  EXPECT_TRUE(lower.only(WM_SIZE).empty());
}

// The red area is exactly the window's rectangle, 100 + 200 by 80 + 150, so any pixel the move
// leaves unpainted would still differ from the desktop's pattern.
TEST(SimBackend, MovingAWindowRepaintsTheDesktopItUncovers) {
  TestApp app;
  Simulation world;
  startApp(world, app);
  // Dirty the desktop where the window stands, under it, through the desktop DC.
  scribbleOnDesktop(world, RECT{100, 80, 300, 230});
  world.move(WindowRef::instance(1), 400, 300);
  EXPECT_EQ(world.screenPixel(120, 100), world.desktopPixel(120, 100));
  // The last pixel of the old place, as the right and bottom edges (300, 230) are exclusive.
  EXPECT_EQ(world.screenPixel(299, 229), world.desktopPixel(299, 229));
  EXPECT_EQ(windowRectOf(world, app.window), (RECT{400, 300, 600, 450}));
  EXPECT_EQ(world.screenPixel(400, 300), 0u);  // the frame's outline at the new place
}

// The simulated window system needs of the core only what the seam gives every backend: on a
// host that records its reports, with no system at all, it reports a moved window's placement
// and the desktop it uncovers, and knows a program's running instances.
TEST(SimBackend, WorksThroughTheSeamAlone) {
  // Declared before the backend, which reports to it, and so destroyed after it.
  win::RecordingHost host;
  SimBackend backend(sim::SimOptions{}, host);
  win::NativeWindow native;
  native.handle = 7;
  native.style = win::WS_OVERLAPPEDWINDOW;
  native.requested = RECT{20, 20, 220, 170};
  ASSERT_TRUE(backend.createWindow(native));
  backend.showWindow(7, win::SW_SHOWNORMAL);
  backend.moveWindow(7, 300, 200);
  ASSERT_FALSE(host.placements.empty());
  EXPECT_EQ(host.placements.back().window, 7u);
  // The requested size, 200 by 150, is kept: 300 + 200 and 200 + 150 give the far corner.
  EXPECT_EQ(host.placements.back().windowRect, (RECT{300, 200, 500, 350}));
  // One single exposure has to cover the whole old rectangle; the same area reported in pieces
  // would not pass.
  EXPECT_TRUE(std::any_of(host.exposures.begin(), host.exposures.end(), [](const auto& e) {
    return e.window == win::RecordingHost::kDesktop && e.area.contains(RECT{20, 20, 220, 170});
  })) << "the desktop the window uncovered";

  win::Task first, second, other, later;
  first.program = second.program = later.program = "tibo";
  other.program = "other";
  first.instance = 10, second.instance = 11, other.instance = 12, later.instance = 13;
  // Asking also makes the asker known: nothing else tells the backend of instance 10, yet the next
  // question, for the second task, is answered with it.
  EXPECT_EQ(backend.previousInstance(first), 0u);
  EXPECT_EQ(backend.previousInstance(second), 10u);
  EXPECT_EQ(backend.previousInstance(other), 0u) << "another program's instance";
  backend.instanceEnded(second);
  backend.instanceEnded(first);
  // Both instances of "tibo" have to be forgotten here; if either were still known, its number
  // would come back instead of 0.
  EXPECT_EQ(backend.previousInstance(later), 0u) << "both ended";
}

// A hidden window leaves the stacking order and can't be hit by a point, but comes back where it
// stood.
TEST(SimBackend, HidingAWindowActivatesTheNextAndKeepsItsRectangle) {
  TestApp lower, upper;
  upper.title = "Upper";
  upper.x = 150;
  Simulation world;
  startApp(world, lower);
  startApp(world, upper);
  world.runOnTask(2, [&] { ShowWindow(upper.window, SW_HIDE); });
  EXPECT_EQ(world.backend().activeWindow(), lower.window);
  EXPECT_EQ(world.backend().zOrder(), (std::vector<HWND>{lower.window}));
  // x 320 lies inside the upper window (150 to 350) and beyond the lower one's edge at 300, so
  // only the hidden window could be found here.
  EXPECT_EQ(world.backend().windowAt(POINT{320, 150}), 0);
  BOOL wasVisible = FALSE;
  // ShowWindow returns whether the window was visible before the call, not whether it is now.
  world.runOnTask(2, [&] { wasVisible = ShowWindow(upper.window, SW_SHOWNORMAL); });
  EXPECT_EQ(wasVisible, FALSE);
  EXPECT_EQ(windowRectOf(world, upper.window), (RECT{150, 80, 350, 230}));
}

// A display, the colour count it reports, a colour asked for and the one that appears in its
// place. Colours are pixels, 0xRRGGBB.
struct DisplayCase {
  const char* name;
  sim::Display display;
  int colours;
  Pixel wanted;
  Pixel shown;
};

class SimDisplays : public ::testing::TestWithParam<DisplayCase> {};

// Checks the same mapping twice, through a brush painted on the desktop and by asking the backend
// directly, so that drawing and nearestColour can't drift apart.
TEST_P(SimDisplays, ReportTheirColoursAndShowTheNearest) {
  sim::SimulationOptions options;
  options.display = GetParam().display;
  Simulation world(options);
  world.call([&] {
    const HDC dc = GetDC(GetDesktopWindow());
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), GetParam().colours);
    // A COLORREF holds red in its lowest byte and a pixel holds it in the highest, hence the
    // conversion.
    const HBRUSH brush = CreateSolidBrush(colorrefFromPixel(GetParam().wanted));
    const RECT area{0, 0, 4, 4};
    FillRect(dc, &area, brush);
    ReleaseDC(GetDesktopWindow(), dc);
    DeleteObject(brush);
  });
  EXPECT_EQ(world.screenPixel(1, 1), GetParam().shown);
  EXPECT_EQ(world.backend().nearestColour(GetParam().wanted), GetParam().shown);
}

// The nearest colour is judged over all three channels. In the palette case 0x908070 differs from
// 0xA0B0C0 by 16, 48 and 80, and from 0x102030 by 128, 96 and 64: blue alone would favour the
// latter, the whole favours the former. The names become part of the test names, so they must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimDisplays,
    ::testing::Values(
        DisplayCase{"TrueColour", sim::Display::trueColour(), 32767, 0x123456, 0x123456},
        DisplayCase{"MonochromeLight", sim::Display::monochrome(), 2, 0xC0A080, 0xFFFFFF},
        DisplayCase{"MonochromeDark", sim::Display::monochrome(), 2, 0x406020, 0x000000},
        DisplayCase{"FourColour", sim::Display::fourColour(), 4, 0x707070, 0x808080},
        DisplayCase{"Vga", sim::Display::vga(), 16, 0xF01010, 0xFF0000},
        DisplayCase{"Palette", sim::Display::palette({0x102030, 0xA0B0C0}), 2, 0x908070, 0xA0B0C0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SimBackend, EveryDisplayShowsTheDesktopPatternWithBothLightAndDark) {
  for (const sim::Display& display : {sim::Display::monochrome(), sim::Display::fourColour()}) {
    sim::SimulationOptions options;
    options.display = display;
    Simulation world(options);
    // No program is started, so the screen shows the bare desktop; on these displays two pixels
    // four apart must still differ.
    EXPECT_NE(world.screenPixel(0, 0), world.screenPixel(4, 0));
    EXPECT_EQ(world.screenPixel(0, 0), world.desktopPixel(0, 0));
  }
  Simulation world;
  // In true colour neighbours differ, so that a pixel out of place shows.
  EXPECT_NE(world.desktopPixel(10, 10), world.desktopPixel(11, 10));
  // The row above checks the neighbour to the right, this one the neighbour below, so a shift by
  // one pixel in either direction shows here.
  EXPECT_NE(world.desktopPixel(10, 10), world.desktopPixel(10, 11));
}

}  // namespace
}  // namespace tibo::testing
