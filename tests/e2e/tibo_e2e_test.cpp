// The real tibo on a fresh Xvfb desktop with openbox, driven by xdotool and read back from the
// X server: its window, the cat's pixels, the desktop, the cursor, the icon and the profile.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "assets/frames.h"
#include "engine/animation.h"
#include "engine/random.h"
#include "engine/surroundings.h"
#include "engine/tick.h"
#include "engine/world.h"
#include "tests/e2e/desktop_probe.h"
#include "tests/e2e/eventually.h"
#include "tests/e2e/x_session.h"

namespace tibo::e2e {
namespace {

namespace fs = std::filesystem;

struct Point {
  int x = 0, y = 0;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of `key` in the profile text, or nullopt when the key is absent.
std::optional<std::string> profileValue(const std::string& profile, const std::string& key) {
  std::istringstream lines(profile);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

std::string rectText(const Box& box) {
  return std::to_string(box.left) + "," + std::to_string(box.top) + "," +
         std::to_string(box.right) + "," + std::to_string(box.bottom);
}

// The cat's feet are the middle of the bottom edge of its 32 by 32 cell, so a cat standing on
// the pointer draws only inside the cell that ends just above it.
Box cellStandingOn(Point pointer) {
  return {pointer.x - 16, pointer.y - 32, pointer.x + 16, pointer.y};
}

bool inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool apart(const Box& a, const Box& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

int distance(const Box& cat, Point pointer) {
  const int dx = (cat.left + cat.right) / 2 - pointer.x;
  const int dy = cat.bottom - pointer.y;
  return static_cast<int>(std::lround(std::hypot(dx, dy)));
}

// The TIBO_CUR mouse: 32 by 32 with its hot spot at (15, 12).
bool isMouseCursor(const PointerImage& cursor) {
  return cursor.width == 32 && cursor.height == 32 && cursor.xHot == 15 && cursor.yHot == 12;
}

std::string describe(const PointerImage& cursor) {
  return std::to_string(cursor.width) + "x" + std::to_string(cursor.height) + " hot (" +
         std::to_string(cursor.xHot) + "," + std::to_string(cursor.yHot) + ")";
}

// The engine alone, fed pointer positions tick by tick: where the cat in a window of that size
// should be, and what it should show, for the positions the program saw.
class EngineCat : public Surroundings {
 public:
  EngineCat(int width, int height) {
    world.playArea =
        Rect{0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height)};
    world.centre =
        tibo::Point{static_cast<std::int16_t>(width / 2), static_cast<std::int16_t>(height / 2)};
    world.egoism = 10;  // the default; with spleen 0 the cat never wanders
  }
  // `ticks` ticks with the pointer at `at`, in client coordinates.
  void run(Point at, int ticks) {
    pointer = at;
    for (int i = 0; i < ticks; ++i) tick(world, random, *this, 1);
  }
  // Where the cat's pixels lie in each frame of its state now, in client coordinates.
  std::vector<Box> boxes() const {
    const AnimationRow row = kAnimationTable[static_cast<int>(world.state)];
    std::vector<Box> all;
    for (FrameId frame : {row.a, row.b}) all.push_back(drawnBox(frame));
    return all;
  }

  World world;

 private:
  tibo::Point pointerIn(WindowRef) override {
    return {static_cast<std::int16_t>(pointer.x), static_cast<std::int16_t>(pointer.y)};
  }
  std::optional<Rect> activeWindowRect() override { return std::nullopt; }
  WindowRef desktopWindow() override { return 2; }
  void drawCat(WindowRef, tibo::Point pos, FrameId) override { world.drawnPos = pos; }

  // The frame's drawn pixels (inside the body, or a line) at the cat's place.
  Box drawnBox(FrameId frame) const {
    const assets::FrameBits& bits = assets::kFrameBits[frame];
    const auto bit = [&](int plane, int x, int y) {
      return (bits[plane * 128 + y * 4 + x / 8] >> (7 - x % 8)) & 1;
    };
    Box box{kCatSize, kCatSize, 0, 0};
    for (int y = 0; y < kCatSize; ++y)
      for (int x = 0; x < kCatSize; ++x)
        if (bit(0, x, y) == 1 || bit(1, x, y) == 0) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return {box.left + world.catPos.x, box.top + world.catPos.y, box.right + world.catPos.x,
            box.bottom + world.catPos.y};
  }

  RandomSource random;
  Point pointer;
};

class TiboOnXvfb : public ::testing::Test {
 protected:
  virtual DesktopKind desktopKind() const { return {}; }

  void SetUp() override {
    const DesktopKind kind = desktopKind();
    for (const std::string& program : kind.programs())
      if (!onPath(program)) GTEST_SKIP() << program << " is not installed (tools/deps installs it)";
    std::string why;
    ASSERT_TRUE(session.start(why, kind)) << why;
    probe = std::make_unique<DesktopProbe>(session.display());
    ASSERT_TRUE(probe->connected()) << session.display();
    // The tests compare the screen with what it showed before tibo came. Set again while it
    // does not show: a compositing manager that owns its selection but has not yet asked for
    // the root's property changes misses the first.
    ASSERT_TRUE(eventually([&] {
      probe->paintDesktopPattern();
      return eventually([&] { return probe->showsDesktopPattern(); }, 2000);
    })) << "the screen does not show the desktop's pattern, screenshot "
        << saveScreenshot("no-desktop-pattern");
    // Opens restored; spleen 0 keeps the cat from wandering off, so it heads for the pointer.
    writeProfile("[Tibo]\nstate=3\nspleen=0\n");
  }

  void TearDown() override {
    if (HasFailure() && probe && probe->connected()) saveScreenshot("failed");
  }

  void writeProfile(const std::string& text) {
    fs::create_directories(session.profilePath().parent_path());
    std::ofstream(session.profilePath()) << text;
  }
  std::string profile() { return readFile(session.profilePath()); }

  fs::path saveScreenshot(const std::string& what) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = TIBO_E2E_ARTIFACTS;
    fs::create_directories(folder);
    std::string name = std::string(test->name()) + "-" + what + ".png";
    std::replace(name.begin(), name.end(), '/', '-');  // a parameterised test's name
    const fs::path path = folder / name;
    writePng(probe->grabScreen(), path);
    return path;
  }

  // A tibo on the session's desktop; it lives until the test's screenshots are taken.
  ChildProcess& startTibo(const std::string& label) {
    return programs.emplace_back(session.launch({TIBO_PROGRAM}, label));
  }

  // The managed window of `program` with `title`, once it is viewable; 0, failing the test, if
  // it does not become so.
  WindowId windowOf(ChildProcess& program, const std::string& title) {
    std::optional<WindowId> found;
    if (eventually([&] {
          found = probe->clientTitled(title, program.pid());
          return found && probe->viewable(*found);
        }))
      return *found;
    ADD_FAILURE() << "no viewable window titled \"" << title << "\" from pid " << program.pid()
                  << "; titles: " << titles();
    return 0;
  }

  // The main window of `program`, found without _NET_CLIENT_LIST; 0 if it does not appear.
  WindowId mainWindowOf(ChildProcess& program) {
    std::optional<WindowId> found;
    eventually([&] { return (found = probe->windowTitled("Tibo", program.pid())).has_value(); });
    return found ? *found : 0;
  }

  // The titles of all managed windows, for failure messages.
  std::string titles() {
    std::string all;
    for (WindowId window : probe->clients())
      all.append("\"").append(probe->text(window, "_NET_WM_NAME")).append("\" ");
    return all;
  }

  void movePointer(Point to) {
    ASSERT_TRUE(session.xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)}));
  }

  // The cursor the desktop shows with the pointer moved to `at` on it.
  PointerImage desktopCursorAt(Point at) {
    movePointer(at);
    return probe->cursor();
  }

  std::optional<Box> catInWindow(WindowId window) {
    const Picture picture = probe->grab(probe->clientRect(window));
    return catBox(picture, picture.commonest());
  }

  // The colour of at least nine tenths of the window's client area, once the program has
  // painted it: a background is never grey (a window not painted yet is black).
  std::optional<std::uint32_t> backgroundOf(WindowId window) {
    const Picture picture = probe->grab(probe->clientRect(window));
    const std::uint32_t commonest = picture.commonest();
    const auto count = std::count(picture.pixels.begin(), picture.pixels.end(), commonest);
    if (picture.pixels.empty() || count * 10 < static_cast<long>(picture.pixels.size()) * 9)
      return std::nullopt;
    const int r = static_cast<int>(commonest >> 16 & 0xFF);
    const int g = static_cast<int>(commonest >> 8 & 0xFF);
    const int b = static_cast<int>(commonest & 0xFF);
    if (std::abs(r - g) <= 20 && std::abs(g - b) <= 20 && std::abs(b - r) <= 20)
      return std::nullopt;
    return commonest;
  }

  // Cat pixels on the desktop: anywhere but on a window the window manager shows.
  std::optional<Box> catOnDesktop() {
    const Picture picture = probe->grabScreen();
    return catBox(picture, picture.commonest(), probe->viewableFrames());
  }

  // Waits for the cat to stand on `pointer`, recording where it was seen on the way.
  template <typename Locate>
  bool catReaches(Point pointer, Locate locate, std::vector<Box>& path, int ms = kWaitMs) {
    return eventually(
        [&] {
          const std::optional<Box> cat = locate();
          if (!cat) return false;
          if (path.empty() || !(path.back() == *cat)) path.push_back(*cat);
          return inside(*cat, cellStandingOn(pointer));
        },
        ms);
  }

  // Holds if the cat stays standing on `pointer` for a second.
  template <typename Locate>
  bool catStaysOn(Point pointer, Locate locate) {
    return !eventually(
        [&] {
          const std::optional<Box> cat = locate();
          return !cat || !inside(*cat, cellStandingOn(pointer));
        },
        1000);
  }

  // A click on a white pixel of the cat seen in `cat` reaches the window `under` it.
  void expectAClickOnTheCatReaches(const Box& cat, WindowId under) {
    const Picture picture = probe->grab(cat);
    std::optional<Point> onCat;
    for (int y = cat.top; !onCat && y < cat.bottom; ++y)
      for (int x = cat.left; !onCat && x < cat.right; ++x)
        if (picture.at(x, y) == 0xFFFFFF) onCat = Point{x, y};
    ASSERT_TRUE(onCat) << "no white cat pixel in " << describe(cat);
    ASSERT_TRUE(session.xdotool(
        {"mousemove", std::to_string(onCat->x), std::to_string(onCat->y), "click", "1"}));
    EXPECT_TRUE(eventually([&] { return probe->buttonPresses(under) == 1; }))
        << "the window under the cat did not get the ButtonPress (it got "
        << probe->buttonPresses(under) << ")";
  }

  XSession session;
  std::unique_ptr<DesktopProbe> probe;
  std::deque<ChildProcess> programs;
};

TEST_F(TiboOnXvfb, OpensItsWindowTitledTiboWhereTheProfileSays) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);

  EXPECT_EQ(probe->text(window, "WM_NAME"), "Tibo");
  EXPECT_EQ(probe->wmClass(window), (std::vector<std::string>{"tibo", "Tibo"}));
  EXPECT_TRUE(probe->hasProtocol(window, "WM_DELETE_WINDOW"));
  EXPECT_EQ(probe->wmState(window), 1);
  // No position in the profile: the default rectangle, frame included.
  EXPECT_EQ(probe->outerRect(window), (Box{10, 100, 250, 350}))
      << describe(probe->outerRect(window));
  const std::vector<long> icon = probe->cardinals(window, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u);
  EXPECT_EQ(icon[0], 32);
  EXPECT_EQ(icon[1], 32);
  // Enlarged copies follow it; the ICCCM icon is a bitmap with a mask.
  std::vector<long> sizes;
  for (std::size_t at = 0; at + 1 < icon.size();
       at += 2 + static_cast<std::size_t>(icon[at] * icon[at + 1]))
    sizes.push_back(icon[at]);
  EXPECT_EQ(sizes, (std::vector<long>{32, 48, 64, 128}));
  EXPECT_EQ(probe->iconPixmapDepths(window), std::make_pair(1, 1));
  EXPECT_TRUE(eventually([&] { return catInWindow(window).has_value(); }))
      << "no cat pixels in the window";
  // Over the client area the pointer is the mouse, the window's own cursor.
  const Box client = probe->clientRect(window);
  movePointer({client.left + 100, client.top + 100});
  PointerImage cursor;
  EXPECT_TRUE(eventually([&] { return isMouseCursor(cursor = probe->cursor()); }))
      << "cursor over the window is " << describe(cursor);
}

TEST_F(TiboOnXvfb, CatRunsToThePointerAndStopsOnIt) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const Box client = probe->clientRect(window);

  // Two places in the client area in turn, far enough from its edges for the whole cat.
  for (const Point offset : {Point{50, 190}, Point{190, 60}}) {
    const Point pointer{client.left + offset.x, client.top + offset.y};
    movePointer(pointer);
    std::vector<Box> path;
    ASSERT_TRUE(catReaches(
        pointer, [&] { return catInWindow(window); }, path))
        << "pointer at (" << pointer.x << "," << pointer.y << "); cat last at "
        << (path.empty() ? "nowhere" : describe(path.back()));
    ASSERT_GE(path.size(), 3u) << "the cat jumped instead of running";
    // It runs toward the pointer: never farther away than a step from where it was.
    for (std::size_t i = 1; i < path.size(); ++i)
      EXPECT_LE(distance(path[i], pointer), distance(path[i - 1], pointer) + 8)
          << describe(path[i - 1]) << " -> " << describe(path[i]);
    EXPECT_TRUE(catStaysOn(pointer, [&] { return catInWindow(window); }))
        << "the cat did not stop on the pointer";
  }
}

// The cat out on each kind of desktop: openbox alone, and with a compositing manager.
class CatOnEachDesktop : public TiboOnXvfb, public ::testing::WithParamInterface<DesktopKind> {
 protected:
  DesktopKind desktopKind() const override { return GetParam(); }

  // Starts tibo minimised, the cat out on the desktop, and waits until the cat rests on
  // `pointer`; where it rests.
  std::optional<Box> catRestingOn(Point pointer) {
    writeProfile("[Tibo]\nstate=1\nspleen=0\n");
    movePointer(pointer);
    resting = &startTibo("tibo");
    std::vector<Box> path;
    const auto locate = [&] { return catOnDesktop(); };
    if (!catReaches(pointer, locate, path) || !catStaysOn(pointer, locate)) {
      ADD_FAILURE() << "the cat did not come to rest on (" << pointer.x << "," << pointer.y
                    << "); last seen at " << (path.empty() ? "nowhere" : describe(path.back()));
      return std::nullopt;
    }
    return catOnDesktop();
  }

  // The windows the window manager shows, with the shadows a compositor draws round them:
  // xcompmgr's reach 15 pixels left of and above a window and 21 right of and below it.
  std::vector<Box> framesAndShadows() {
    constexpr int kShadowReach = 24;
    std::vector<Box> frames = probe->viewableFrames();
    if (GetParam().shadows)
      for (Box& frame : frames) frame = frame.grown(kShadowReach);
    return frames;
  }

  // Pixels of `area` that are neither `colour` nor the cat's white and black.
  int pixelsOtherThan(const Box& area, std::uint32_t colour) {
    const Picture picture = probe->grab(area);
    return static_cast<int>(std::count_if(
        picture.pixels.begin(), picture.pixels.end(),
        [&](std::uint32_t p) { return p != colour && p != 0xFFFFFF && p != 0x000000; }));
  }

  // Whether the screen shows `colour` at the four corner pixels of `area`: a window of that
  // colour moved there is on the screen.
  bool cornersShow(const Box& area, std::uint32_t colour) {
    const Picture picture = probe->grab(area);
    if (picture.area != area) return false;
    return picture.at(area.left, area.top) == colour &&
           picture.at(area.right - 1, area.top) == colour &&
           picture.at(area.left, area.bottom - 1) == colour &&
           picture.at(area.right - 1, area.bottom - 1) == colour;
  }

  ChildProcess* resting = nullptr;
};

// An 8 by 8 block of black in `now` where `reference` (a picture of the same place or of more
// round it) shows none: the cat's lines are thinner.
bool blackSquareIn(const Picture& reference, const Picture& now) {
  constexpr int kBlock = 8;
  const Box& a = now.area;
  for (int top = a.top; top + kBlock <= a.bottom; ++top)
    for (int left = a.left; left + kBlock <= a.right; ++left) {
      bool black = true;
      for (int y = top; black && y < top + kBlock; ++y)
        for (int x = left; black && x < left + kBlock; ++x)
          black = now.at(x, y) == 0 && reference.at(x, y) != 0;
      if (black) return true;
    }
  return false;
}

constexpr std::uint32_t kOlive = 0x808000;
const Point kRest{320, 300};

TEST_P(CatOnEachDesktop, AWindowOverTheRestingCatLeavesNoSquareWhenItGoes) {
  const Picture desktop = probe->grabScreen();
  const std::optional<Box> cat = catRestingOn(kRest);
  ASSERT_TRUE(cat);
  // A window moved away from over the cat, and one closed there, as its program closes it.
  for (const bool closed : {false, true}) {
    const std::string how = closed ? "closed: " : "moved away: ";
    const WindowId window = probe->openWindow({30, 30, 190, 150}, kOlive, false);
    ASSERT_NE(window, 0u) << how << "the test's window never became viewable";

    // Over the cat the window shows its colour, and the cat, but nothing of the desktop.
    ASSERT_TRUE(session.xdotool({"windowmove", std::to_string(window), "250", "220"}));
    ASSERT_TRUE(eventually([&] {
      return probe->clientRect(window).grown(-1).contains(kRest.x, kRest.y - 16);
    })) << how
        << "the window did not come over the cat: " << describe(probe->clientRect(window));
    // A compositing manager shows the move a little after the server has made it.
    ASSERT_TRUE(eventually([&] { return cornersShow(probe->clientRect(window), kOlive); }))
        << how << "the screen does not show the window at " << describe(probe->clientRect(window))
        << ", screenshot " << saveScreenshot("not-shown-over-the-cat");
    // Opened after the cat, the window came on top; the cat's comes back over it.
    EXPECT_TRUE(eventually([&] { return catBox(probe->grab(*cat), kOlive).has_value(); }))
        << how << "the cat does not show over the window, screenshot "
        << saveScreenshot("cat-under-the-window");
    int foreign = 0;
    EXPECT_FALSE(eventually(
        [&] { return (foreign = pixelsOtherThan(probe->clientRect(window), kOlive)) > 0; }, 1500))
        << how << foreign << " pixels of something else on the window, screenshot "
        << saveScreenshot("over-the-cat");

    if (closed) {
      probe->destroyWindow(window);
    } else {
      ASSERT_TRUE(session.xdotool({"windowmove", std::to_string(window), "30", "30"}));
      ASSERT_TRUE(eventually([&] {
        return !probe->clientRect(window).grown(16).contains(kRest.x, kRest.y);
      })) << how
          << "the window did not move away: " << describe(probe->clientRect(window));
    }
    // The desktop is as it was, but for the cat and the window moved away.
    Box left;
    EXPECT_TRUE(eventually([&] {
      std::vector<Box> outside = framesAndShadows();
      if (const std::optional<Box> now = catOnDesktop()) outside.push_back(now->grown(1));
      return (left = differingArea(desktop, probe->grabScreen(), outside)).empty();
    })) << how
        << "old pixels left in " << describe(left) << ", screenshot "
        << saveScreenshot(closed ? "closed" : "moved-away");
    if (!closed) probe->destroyWindow(window);
  }
}

// The main window asks the server to keep none of its pixels: what another window uncovers,
// the program paints again on Expose, the sleeping cat with it, at once.
TEST_F(TiboOnXvfb, ASleepingCatShowsAgainAtOnceWhenAWindowOverItGoes) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const Box client = probe->clientRect(window);
  const Point pointer{client.left + client.width() / 2, client.top + client.height() / 2};
  movePointer(pointer);
  std::vector<Box> path;
  const auto locate = [&] { return catInWindow(window); };
  ASSERT_TRUE(catReaches(pointer, locate, path) && catStaysOn(pointer, locate))
      << "the cat did not come to rest on the pointer";
  // Still, it grooms, scratches and yawns for about 2.5 s before it sleeps.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const Picture before = probe->grab(client);
  // The sleeping cat's two frames take turns in its cell; the rest of the window stays.
  const std::vector<Box> cell{cellStandingOn(pointer).grown(1)};

  const WindowId over = probe->openWindow(client.grown(10), kOlive, true);
  ASSERT_NE(over, 0u) << "the test's window never became viewable";
  ASSERT_TRUE(eventually([&] { return probe->grab(client).commonest() == kOlive; }))
      << "the test's window does not show over tibo's, screenshot " << saveScreenshot("covered");
  probe->destroyWindow(over);
  Box left;
  EXPECT_TRUE(eventually(
      [&] {
        const Picture now = probe->grab(client);
        left = differingArea(before, now, cell);
        return left.empty() && catBox(now, now.commonest()).has_value();
      },
      1000))
      << "not painted again in " << describe(left) << ", screenshot "
      << saveScreenshot("uncovered");
  EXPECT_TRUE(catStaysOn(pointer, locate)) << "the cat is not shown on the pointer";
}

// A menu opened over the cat shows whole, however the cat changes under it: the window
// manager's root menu where it has one (openbox), else an unmanaged window of the test's own,
// as a program's menu is.
TEST_P(CatOnEachDesktop, AMenuOpenedOverTheCatStaysWhole) {
  const bool rootMenu = GetParam().windowManager == "openbox";
  const Box ownMenu{250, 220, 400, 340};
  WindowId opened = 0;
  // Clicked again while it does not show: a window manager just started may not have taken
  // its mouse bindings yet.
  const auto openMenu = [&](Box& menu) {
    if (!rootMenu) {
      menu = ownMenu;
      return (opened = probe->openWindow(ownMenu, kOlive, true)) != 0;
    }
    const Point menuAt{250, 220};
    return eventually([&] {
      if (!session.xdotool(
              {"mousemove", std::to_string(menuAt.x), std::to_string(menuAt.y), "click", "3"}))
        return false;
      return eventually(
          [&] {
            const std::vector<Box> shown = probe->unmanagedWindows();
            if (shown.empty()) return false;
            menu = shown.front();
            return true;
          },
          1000);
    });
  };
  const auto closeMenu = [&] {
    if (!rootMenu) {
      probe->destroyWindow(opened);
      return true;
    }
    return session.xdotool({"key", "Escape"}) &&
           eventually([&] { return probe->unmanagedWindows().empty(); });
  };
  const Picture desktop = probe->grabScreen();
  Box menu;
  ASSERT_TRUE(openMenu(menu)) << "no menu";
  // The window manager draws the menu after mapping it, and a compositing manager shows it
  // later still (black until drawn): the menu is drawn once no pixel of it is the desktop's
  // and no block of it is black.
  Picture reference;
  ASSERT_TRUE(eventually([&] {
    reference = probe->grab(menu);
    return reference.area == menu &&
           differingPixels(desktop, reference, {}) == static_cast<int>(reference.pixels.size()) &&
           !blackSquareIn(desktop, reference);
  })) << "the menu at "
      << describe(menu) << " was not drawn, screenshot " << saveScreenshot("menu-not-drawn");
  ASSERT_TRUE(closeMenu()) << "the menu did not close";

  const std::optional<Box> cat = catRestingOn(kRest);
  ASSERT_TRUE(cat);
  ASSERT_TRUE(menu.contains(cat->left, cat->top) && menu.contains(cat->right - 1, cat->bottom - 1))
      << "the menu at " << describe(menu) << " does not cover the cat at " << describe(*cat);
  Box again;
  ASSERT_TRUE(openMenu(again)) << "no menu over the cat";
  ASSERT_EQ(again, menu) << "the menu opened elsewhere: " << describe(again);
  // Drawn again, it shows as before, nothing of the cat on it, while the sleeping cat under it
  // changes its picture every half second.
  ASSERT_TRUE(eventually([&] { return differingPixels(reference, probe->grab(menu), {}) == 0; }))
      << "the menu over the cat does not show as before, screenshot "
      << saveScreenshot("menu-over-the-cat");
  Box covered;
  EXPECT_FALSE(eventually(
      [&] { return !(covered = differingArea(reference, probe->grab(menu), {})).empty(); }, 2500))
      << "something shows over the menu in " << describe(covered) << ", screenshot "
      << saveScreenshot("menu-covered");
  EXPECT_TRUE(closeMenu());
}

TEST_P(CatOnEachDesktop, AfterKillNineTheScreenShowsWhatLiesUnderTheCat) {
  const Picture desktop = probe->grabScreen();
  const std::optional<Box> cat = catRestingOn(kRest);
  ASSERT_TRUE(cat);
  kill(resting->pid(), SIGKILL);
  ASSERT_TRUE(resting->waitExit(kWaitMs)) << "tibo did not end on SIGKILL";
  const Box around = cat->grown(16);
  EXPECT_TRUE(eventually([&] {
    return differingPixels(desktop, probe->grab(around), framesAndShadows()) == 0;
  })) << "the cat is still on the screen at "
      << describe(*cat) << ", screenshot " << saveScreenshot("killed");
}

// Under a compositing manager the cat's window has no bounding shape, only clear pixels round
// the cat, which show the desktop under them; without one it is shaped to the cat. Either way
// nothing round the cat (no shadow, no rectangle of its window) differs from the desktop.
TEST_P(CatOnEachDesktop, TheDesktopShowsThroughTheCatsWindowAndNoShadowShows) {
  const Picture desktop = probe->grabScreen();
  const std::optional<Box> cat = catRestingOn(kRest);
  ASSERT_TRUE(cat);
  const std::vector<WindowId> windows = probe->tiboWindowIds();
  ASSERT_EQ(windows.size(), 1u) << "the cat's window is not the one of tibo's on the desktop";
  EXPECT_EQ(probe->boundingShaped(windows.front()), !probe->compositorRuns());
  const Box around = probe->tiboWindows().front().grown(24);
  const auto throughAndRound = [&] {
    const Picture now = probe->grab(around);
    for (int y = now.area.top; y < now.area.bottom; ++y)
      for (int x = now.area.left; x < now.area.right; ++x) {
        const std::uint32_t p = now.at(x, y);
        const bool catsLine = cat->contains(x, y) && (p == 0xFFFFFF || p == 0x000000);
        if (!catsLine && p != desktop.at(x, y)) return false;
      }
    return true;
  };
  EXPECT_TRUE(eventually(throughAndRound))
      << "round the cat the screen is not the desktop, screenshot "
      << saveScreenshot("see-through");
}

TEST_P(CatOnEachDesktop, AClickOnTheCatReachesTheWindowUnderIt) {
  const WindowId under = probe->openWindow({220, 200, 420, 400}, kOlive, true);
  ASSERT_NE(under, 0u) << "the test's window never became viewable";
  const std::optional<Box> cat = catRestingOn(kRest);
  ASSERT_TRUE(cat);
  expectAClickOnTheCatReaches(*cat, under);
}

TEST_P(CatOnEachDesktop, IconifiedTheCatChasesThePointerOverTheDesktopWithoutTrace) {
  // The cat out under twm is shown by the tests above and by FirstStartUnder.
  if (GetParam().windowManager == "twm")
    GTEST_SKIP() << "twm keeps no list of its windows, and its icon and cursor show on the "
                    "desktop this compares";
  const Picture desktop = probe->grabScreen();  // the bare desktop, before tibo
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const Box windowPlace = probe->outerRect(window);
  const std::vector<long> icon = probe->cardinals(window, "_NET_WM_ICON");

  const Point far{560, 420};
  movePointer(far);
  ASSERT_TRUE(session.xdotool({"windowminimize", std::to_string(window)}));
  ASSERT_TRUE(eventually([&] { return probe->wmState(window) == 3; })) << "not iconified";

  std::optional<Box> first;
  ASSERT_TRUE(eventually([&] { return (first = catOnDesktop()).has_value(); }))
      << "no cat on the desktop";
  EXPECT_LT(distance(*first, {windowPlace.left + 16, windowPlace.top + 32}), distance(*first, far))
      << "the cat should leave from where the window was, first seen at " << describe(*first);

  // The icon is now the bird: another 32 by 32 picture.
  std::vector<long> bird;
  EXPECT_TRUE(eventually([&] {
    bird = probe->cardinals(window, "_NET_WM_ICON");
    return bird != icon;
  })) << "_NET_WM_ICON did not change";
  ASSERT_GE(bird.size(), 2u);
  EXPECT_EQ(bird[0], 32);
  EXPECT_EQ(bird[1], 32);

  // Over the desktop the pointer is the mouse.
  PointerImage cursor;
  EXPECT_TRUE(eventually([&] { return isMouseCursor(cursor = probe->cursor()); }))
      << "cursor over the desktop is " << describe(cursor);

  // The cat chases the pointer across the screen, to one corner and then to the other side,
  // and the desktop it crossed is as it was.
  std::vector<Box> path;
  ASSERT_TRUE(catReaches(
      far, [&] { return catOnDesktop(); }, path))
      << "cat last at " << (path.empty() ? "nowhere" : describe(path.back()));
  EXPECT_TRUE(catStaysOn(far, [&] { return catOnDesktop(); }));
  EXPECT_EQ(differingPixels(desktop, probe->grabScreen(), {cellStandingOn(far)}), 0)
      << "the cat left a trace";
  saveScreenshot("desktop");

  const Point other{80, 440};
  movePointer(other);
  path.clear();
  ASSERT_TRUE(catReaches(
      other, [&] { return catOnDesktop(); }, path))
      << "cat last at " << (path.empty() ? "nowhere" : describe(path.back()));
  EXPECT_GE(path.size(), 10u) << "the cat should run across, not jump";
  EXPECT_EQ(differingPixels(desktop, probe->grabScreen(), {cellStandingOn(other)}), 0)
      << "the cat left a trace";
}

TEST_F(TiboOnXvfb, RestoringCallsTheCatBackAndWritesThePlacement) {
  const Picture desktop = probe->grabScreen();
  const PointerImage arrow = desktopCursorAt({620, 20});
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const std::vector<long> icon = probe->cardinals(window, "_NET_WM_ICON");

  // A move alone writes nothing.
  ASSERT_TRUE(session.xdotool({"windowmove", std::to_string(window), "300", "140"}));
  ASSERT_TRUE(eventually([&] { return probe->outerRect(window).left != 10; })) << "not moved";
  const Box moved = probe->outerRect(window);
  EXPECT_EQ(profileValue(profile(), "position"), std::nullopt) << profile();

  ASSERT_TRUE(session.xdotool({"windowminimize", std::to_string(window)}));
  ASSERT_TRUE(eventually([&] { return catOnDesktop().has_value(); })) << "no cat on the desktop";
  EXPECT_TRUE(eventually([&] { return profileValue(profile(), "state") == "1"; })) << profile();
  EXPECT_TRUE(eventually([&] { return isMouseCursor(probe->cursor()); }))
      << "no mouse cursor over the desktop";

  ASSERT_TRUE(session.xdotool({"windowactivate", std::to_string(window)}));
  ASSERT_TRUE(eventually([&] { return probe->wmState(window) == 1 && probe->viewable(window); }))
      << "not restored";

  // The cat is back in the window and the desktop shows no sign of it.
  EXPECT_TRUE(eventually([&] { return catInWindow(window).has_value(); })) << "no cat in window";
  EXPECT_TRUE(eventually([&] {
    return differingPixels(desktop, probe->grabScreen(), probe->viewableFrames()) == 0;
  })) << "the desktop still shows the cat";
  PointerImage cursor;
  EXPECT_TRUE(eventually([&] { return (cursor = probe->cursor()) == arrow; }))
      << "cursor over the desktop is " << describe(cursor) << ", not the arrow " << describe(arrow);
  EXPECT_TRUE(eventually([&] { return probe->cardinals(window, "_NET_WM_ICON") == icon; }))
      << "the icon is not TIBO_ICON again";
  EXPECT_TRUE(eventually([&] {
    return profileValue(profile(), "state") == "3" &&
           profileValue(profile(), "position") == rectText(probe->outerRect(window));
  })) << profile()
      << "window at " << describe(probe->outerRect(window)) << ", moved to " << describe(moved);
}

TEST_F(TiboOnXvfb, SecondInstanceIsTiboTwoAndKeepsItsCatInsideWhenMinimised) {
  const PointerImage arrow = desktopCursorAt({620, 460});
  ChildProcess& first = startTibo("tibo-1");
  const WindowId firstWindow = windowOf(first, "Tibo");
  ASSERT_NE(firstWindow, 0u);
  ChildProcess& second = startTibo("tibo-2");
  const WindowId secondWindow = windowOf(second, "Tibo 2");
  ASSERT_NE(secondWindow, 0u);
  EXPECT_EQ(probe->text(firstWindow, "_NET_WM_NAME"), "Tibo");
  ASSERT_TRUE(eventually([&] { return catInWindow(secondWindow).has_value(); }))
      << "no cat in \"Tibo 2\"";
  const std::vector<long> icon = probe->cardinals(secondWindow, "_NET_WM_ICON");
  const std::string profileBefore = profile();

  ASSERT_TRUE(session.xdotool({"windowminimize", std::to_string(secondWindow)}));
  ASSERT_TRUE(eventually([&] { return probe->wmState(secondWindow) == 3; })) << "not iconified";

  // For two seconds the pointer roams the desktop, and no cat comes out after it.
  const std::vector<Point> roam{{600, 440}, {400, 430}, {560, 40}, {620, 460}};
  for (const Point point : roam) {
    movePointer(point);
    std::optional<Box> cat;
    EXPECT_FALSE(eventually([&] { return (cat = catOnDesktop()).has_value(); }, 500))
        << "a cat on the desktop at " << describe(*cat) << ", screenshot "
        << saveScreenshot("cat-on-desktop");
  }
  EXPECT_EQ(probe->cursor(), arrow) << "the desktop cursor changed: " << describe(probe->cursor());
  EXPECT_EQ(probe->cardinals(secondWindow, "_NET_WM_ICON"), icon);
  EXPECT_EQ(profile(), profileBefore) << "a later instance wrote the profile";

  // Restored, its cat is still in its own window.
  ASSERT_TRUE(session.xdotool({"windowactivate", std::to_string(secondWindow)}));
  ASSERT_TRUE(eventually([&] { return probe->viewable(secondWindow); })) << "not restored";
  EXPECT_TRUE(eventually([&] { return catInWindow(secondWindow).has_value(); }))
      << "no cat in the restored \"Tibo 2\"";
}

TEST_F(TiboOnXvfb, ClosingEndsTheProgramAndWritesThePlacement) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.xdotool({"windowmove", std::to_string(window), "200", "120"}));
  ASSERT_TRUE(eventually([&] { return probe->outerRect(window).left != 10; })) << "not moved";
  const Box moved = probe->outerRect(window);
  EXPECT_EQ(profileValue(profile(), "position"), std::nullopt) << profile();

  // The window manager tells the program of the move before it passes the close on.
  probe->closeWindow(window);
  const std::optional<int> status = tibo.waitExit(kWaitMs);
  ASSERT_TRUE(status) << "still running after the window was closed";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(profileValue(profile(), "state"), "3") << profile();
  EXPECT_EQ(profileValue(profile(), "position"), rectText(moved)) << profile();
  EXPECT_TRUE(readFile(session.logPath("tibo", "err")).empty())
      << readFile(session.logPath("tibo", "err"));
}

// The dialogs, opened from the window's menu (the right button, then the keys of the menu).
class DialogsOnXvfb : public TiboOnXvfb {
 protected:
  static constexpr std::uint32_t kIconEyes = 0x00FF00;  // TIBO_ICON's eyes
  // The entries from the bottom of the menu.
  static constexpr int kAbout = 1;    // "about Tibo .."
  static constexpr int kOptions = 2;  // "options .."

  // Starts a tibo (in `environment`, or the session's) and opens the dialog of the menu's
  // `entry` from its window: `tibo`, `window` and `dialog`. False, the test failing, when the
  // window or the dialog does not come.
  bool openDialog(int entry) { return openDialog(entry, session.environment()); }
  bool openDialog(int entry, const Environment& environment) {
    tibo = &programs.emplace_back(ChildProcess::start({TIBO_PROGRAM}, environment,
                                                      session.logPath("tibo", "out"),
                                                      session.logPath("tibo", "err")));
    window = mainWindowOf(*tibo);
    if (!window || !eventually([&] { return probe->viewable(window); })) {
      ADD_FAILURE() << "no viewable window titled \"Tibo\" from pid " << tibo->pid();
      return false;
    }
    dialog = openFromMenu(entry);
    if (!dialog) ADD_FAILURE() << "no dialog; windows: " << titles();
    return dialog != 0;
  }

  // The dialog of the menu's `entry`, opened from the window; 0 if none comes.
  WindowId openFromMenu(int entry) {
    const Box client = probe->clientRect(window);
    movePointer({client.left + 20, client.top + 20});
    if (!session.xdotool({"click", "3"})) return 0;
    std::vector<std::string> keys{"key", "--delay", "50"};
    for (int i = 0; i < entry; ++i) keys.push_back("Up");
    keys.push_back("Return");
    // The menu takes the keyboard as it is mapped.
    if (!eventually([&] { return probe->popupMenuShown(); })) {
      ADD_FAILURE() << "the right button opened no menu";
      return 0;
    }
    const auto asked = std::chrono::steady_clock::now();
    if (!session.xdotool(keys)) return 0;
    const WindowId shown = dialogOf(window);
    cameAfterMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - asked)
                                       .count());
    return shown;
  }

  // The dialog of `owner` once it is viewable; 0 if none comes.
  WindowId dialogOf(WindowId owner) {
    std::optional<WindowId> found;
    eventually([&] { return (found = probe->viewableDialogOf(owner)).has_value(); });
    return found.value_or(0);
  }

  // Mostly the white face, with some black text on it.
  bool painted(const Box& area) {
    const Picture picture = probe->grab(area);
    const auto count = [&](std::uint32_t colour) {
      return static_cast<long>(
          std::count_if(picture.pixels.begin(), picture.pixels.end(),
                        [colour](std::uint32_t p) { return (p & 0xFFFFFF) == colour; }));
    };
    const long all = static_cast<long>(picture.pixels.size());
    const long ink = count(0x000000);
    return count(0xFFFFFF) > all / 2 && ink > 300 && ink < all / 4;
  }

  bool dialogGone() {
    return eventually([&] { return !probe->viewable(dialog); });
  }

  // What the probe reads of an atom list property, by name.
  bool hasAtom(WindowId of, const char* property, const char* atom) {
    for (long value : probe->cardinals(of, property))
      if (value == static_cast<long>(probe->atom(atom))) return true;
    return false;
  }

  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "40"};
    args.insert(args.end(), names.begin(), names.end());
    return session.xdotool(args);
  }

  ChildProcess* tibo = nullptr;
  WindowId window = 0;
  WindowId dialog = 0;
  int cameAfterMs = 0;  // from the menu's keys to the dialog on the screen
};

TEST_F(DialogsOnXvfb, OptionsTypedIntoAndSavedWritesTheBoundedValues) {
  ASSERT_TRUE(openDialog(kOptions));
  EXPECT_TRUE(hasAtom(dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
  EXPECT_TRUE(hasAtom(dialog, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
  EXPECT_EQ(probe->transientFor(dialog), window);
  EXPECT_TRUE(eventually([&] { return probe->focus() == dialog; })) << "the dialog has no focus";
  EXPECT_TRUE(eventually([&] { return painted(probe->clientRect(dialog)); }))
      << "the dialog shows no texts on its white face";
  writePng(probe->grab(probe->outerRect(dialog).grown(12)),
           fs::path(TIBO_E2E_ARTIFACTS) / "options-x11.png");

  // The focus starts on "save": two Tabs to the spleen field, whose text is then selected.
  ASSERT_TRUE(keys({"Tab", "Tab"}));
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "150"}));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "0"}));
  ASSERT_TRUE(keys({"Tab", "space", "Tab", "Return"}));  // the box ticked, then "save"
  ASSERT_TRUE(dialogGone()) << "the dialog is still open";
  EXPECT_TRUE(eventually([&] { return profileValue(profile(), "egoism") == "1"; })) << profile();
  EXPECT_EQ(profileValue(profile(), "spleen"), "100") << profile();
  EXPECT_EQ(profileValue(profile(), "black"), "1") << profile();
  EXPECT_TRUE(eventually([&] { return probe->focus() == window; }))
      << "the focus did not come back to the window";
}

// A screen for the tests at scale 2: 640 by 480 of the program's pixels.
constexpr char kScaledScreen[] = "1280x960x24";

// At scale 2, asked for by GDK_SCALE: the Options dialog twice the size, its text drawn at twice
// the font's size (not enlarged), its fields taking keys as at scale 1.
class ScaledDialogsOnXvfb : public DialogsOnXvfb {
 protected:
  DesktopKind desktopKind() const override {
    return DesktopKind{.windowManager = "openbox", .compositor = "", .screen = kScaledScreen};
  }
};

TEST_F(ScaledDialogsOnXvfb, OptionsShowTheirTextAtTwiceItsSizeAndTheirFieldsWork) {
  Environment environment = session.environment();
  environment["GDK_SCALE"] = "2";
  ASSERT_TRUE(openDialog(kOptions, environment));
  const Box client = probe->clientRect(dialog);
  EXPECT_TRUE(eventually([&] { return painted(client); }))
      << "the dialog shows no texts on its white face";
  const Picture picture = probe->grab(client);
  writePng(picture, fs::path(TIBO_E2E_ARTIFACTS) / "options-x11-scale-2.png");
  // The first line of text (the title) is as tall as a line of a font twice the usual 12 pixels;
  // and its ink does not come in 2 by 2 blocks, as enlarged text would.
  int inkRows = 0, tallest = 0, unevenBlocks = 0;
  for (int y = client.top; y + 1 < client.top + (client.bottom - client.top) / 4; ++y) {
    bool ink = false;
    for (int x = client.left; x + 1 < client.right; ++x) {
      const std::uint32_t pixel = picture.at(x, y) & 0xFFFFFF;
      if (pixel != 0xFFFFFF) ink = true;
      if ((x - client.left) % 2 == 0 && (y - client.top) % 2 == 0 && pixel != 0xFFFFFF &&
          (picture.at(x + 1, y) != picture.at(x, y) || picture.at(x, y + 1) != picture.at(x, y)))
        ++unevenBlocks;
    }
    inkRows = ink ? inkRows + 1 : 0;
    tallest = std::max(tallest, inkRows);
  }
  EXPECT_GT(tallest, 16) << "the title's line is not twice as tall as at scale 1";
  EXPECT_GT(unevenBlocks, 20) << "the title's text is enlarged rather than drawn at its size";

  // The focus starts on "save": two Tabs to the spleen field, as at scale 1.
  ASSERT_TRUE(keys({"Tab", "Tab"}));
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "42"}));
  ASSERT_TRUE(keys({"Tab"}));
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "7"}));
  ASSERT_TRUE(keys({"Tab", "Tab", "Return"}));  // past the box to "save"
  ASSERT_TRUE(dialogGone()) << "the dialog is still open";
  EXPECT_TRUE(eventually([&] { return profileValue(profile(), "egoism") == "7"; })) << profile();
  EXPECT_EQ(profileValue(profile(), "spleen"), "42") << profile();
}

// The mouse: a drag across the spleen field selects its text, typing replaces it, a click on
// "save" saves. Where the controls are follows from the template: the Options dialog is 96 by
// 108 dialog units.
TEST_F(DialogsOnXvfb, TheMouseSelectsInAFieldAndPressesSave) {
  ASSERT_TRUE(openDialog(kOptions));
  ASSERT_TRUE(eventually([&] { return painted(probe->clientRect(dialog)); }));
  const Box client = probe->clientRect(dialog);
  const auto at = [&](int unitsX, int unitsY) {
    return Point{client.left + unitsX * client.width() / 96,
                 client.top + unitsY * client.height() / 108};
  };
  const Point fieldLeft = at(69, 30), fieldRight = at(91, 30), save = at(28, 95);
  movePointer(fieldLeft);
  ASSERT_TRUE(session.xdotool({"mousedown", "1"}));
  movePointer(fieldRight);
  ASSERT_TRUE(session.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "7"}));
  movePointer(save);
  ASSERT_TRUE(session.xdotool({"click", "1"}));
  ASSERT_TRUE(dialogGone()) << "the click on save did not close the dialog";
  EXPECT_TRUE(eventually([&] { return profileValue(profile(), "spleen") == "7"; })) << profile();
}

TEST_F(DialogsOnXvfb, ClosingOptionsFromTheWindowManagerCancels) {
  ASSERT_TRUE(openDialog(kOptions));
  const std::string before = profile();
  ASSERT_TRUE(session.xdotool({"type", "--delay", "40", "77"}));
  probe->closeWindow(dialog);
  ASSERT_TRUE(dialogGone()) << "the close request did not cancel the dialog";
  EXPECT_EQ(profile(), before);
}

TEST_F(DialogsOnXvfb, TheAboutBoxShowsItsTextsAndTheCat) {
  ASSERT_TRUE(openDialog(kAbout));
  const Box area = probe->clientRect(dialog);
  // Black text on the white face, and the icon's green eyes somewhere below the texts.
  Picture picture;
  const auto shown = [&] {
    picture = probe->grab(area);
    int eyes = 0;
    for (std::uint32_t pixel : picture.pixels) eyes += (pixel & 0xFFFFFF) == kIconEyes;
    return painted(area) && eyes >= 4;
  };
  EXPECT_TRUE(eventually(shown)) << "no texts or no icon in " << describe(area);
  writePng(probe->grab(probe->outerRect(dialog).grown(12)),
           fs::path(TIBO_E2E_ARTIFACTS) / "about-x11.png");
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(dialogGone()) << "Enter did not close the About box";
}

// The dialog's own loop goes on delivering the window's timer: the cat runs to the pointer in
// the strip of the window left of the About box.
TEST_F(DialogsOnXvfb, TheCatKeepsRunningWhileTheAboutBoxIsOpen) {
  ASSERT_TRUE(openDialog(kAbout));
  const Box client = probe->clientRect(window);
  const Box strip{client.left, client.top, probe->outerRect(dialog).left, client.bottom};
  ASSERT_GE(strip.width(), 40) << describe(strip);
  const Point pointer{strip.left + strip.width() / 2, strip.bottom - 20};
  movePointer(pointer);
  std::vector<Box> path;
  EXPECT_TRUE(catReaches(
      pointer,
      [&] {
        const Picture picture = probe->grab(strip);
        return catBox(picture, picture.commonest());
      },
      path))
      << "the cat did not come to the pointer at (" << pointer.x << "," << pointer.y << ")";
  EXPECT_TRUE(probe->viewable(dialog));
}

// Without any font the dialogs use the program's own, and say so once on standard error.
TEST_F(DialogsOnXvfb, WithoutAFontTheDialogsUseTheBuiltInOne) {
  const fs::path noFonts = session.home() / "no-fonts.conf";
  std::ofstream(noFonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  Environment environment = session.environment();
  environment["FONTCONFIG_FILE"] = noFonts.string();
  ASSERT_TRUE(openDialog(kAbout, environment));
  EXPECT_TRUE(eventually([&] { return painted(probe->clientRect(dialog)); }))
      << "the About box shows no texts";
  ASSERT_TRUE(keys({"Return"}));
  ASSERT_TRUE(dialogGone());
  const std::string errors = readFile(session.logPath("tibo", "err"));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("built-in"), std::string::npos) << errors;
}

// The end of the session while a dialog is open ends the program as it would without one.
TEST_F(DialogsOnXvfb, ATerminationSignalDuringADialogEndsTheProgram) {
  ASSERT_TRUE(openDialog(kAbout));
  ASSERT_EQ(kill(tibo->pid(), SIGTERM), 0);
  const std::optional<int> status = tibo->waitExit(kWaitMs);
  ASSERT_TRUE(status) << "still running 30 s after SIGTERM";
  EXPECT_EQ(*status, 0);
}

// A position saved on a larger screen: the window comes up with its title bar on this one,
// and the profile keeps what the user left there until the window is next moved.
TEST_F(TiboOnXvfb, ASavedPositionOffTheScreenComesUpWithItsTitleBarOnIt) {
  const Box screen = probe->screen();
  for (const std::string saved :
       {"2000,100,2300,400", "5000,4000,9000,9000", "-500,-500,-100,-100"}) {
    writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=" + saved + "\n");
    ChildProcess& tibo = startTibo("tibo-" + saved);
    const WindowId window = windowOf(tibo, "Tibo");
    ASSERT_NE(window, 0u) << saved;
    const Box outer = probe->outerRect(window);
    const Box titleBar{outer.left, outer.top, outer.right, probe->clientRect(window).top};
    EXPECT_TRUE(titleBar.top >= screen.top && titleBar.bottom <= screen.bottom &&
                std::min(titleBar.right, screen.right) - std::max(titleBar.left, screen.left) >=
                    std::min(titleBar.width(), 48))
        << saved << ": title bar at " << describe(titleBar) << ", screenshot "
        << saveScreenshot("unreachable");
    probe->closeWindow(window);
    ASSERT_TRUE(tibo.waitExit(kWaitMs)) << saved << ": still running after the window was closed";
    EXPECT_EQ(profileValue(profile(), "position"), saved) << profile();
  }
}

// Every position the pointer rests at is one the engine sees: moved as a mouse moves it (raw
// motion) or warped by another program (xdotool's absolute move is a warp), the cat does what
// the engine fed the same positions does. Steps of 4 pixels never wake a sleeping cat, as long
// as each one is seen; two seen as one would. A step of 5 wakes it and it goes to sleep again
// under the pointer.
TEST_F(TiboOnXvfb, TheCatSeesEveryPositionThePointerRestsAt) {
  const Point start{130, 260};  // inside the default window's client area
  movePointer(start);
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const Box client = probe->clientRect(window);
  EngineCat engine(client.width(), client.height());
  const auto inClient = [&](const Box& screen) {
    return Point{screen.left - client.left, screen.top - client.top};
  };
  const auto showsWhatTheEngineShows = [&] {
    const std::optional<Box> cat = catInWindow(window);
    if (!cat) return false;
    const std::vector<Box> expected = engine.boxes();
    return std::any_of(expected.begin(), expected.end(), [&](const Box& box) {
      return *cat == Box{box.left + client.left, box.top + client.top, box.right + client.left,
                         box.bottom + client.top};
    });
  };
  const auto describeBoth = [&] {
    const std::optional<Box> cat = catInWindow(window);
    std::string text = "cat at " + (cat ? rectText(*cat) : std::string("nowhere")) + ", engine's ";
    for (const Box& box : engine.boxes()) text += rectText(box) + " ";
    text += "(client coordinates; the client area at " + rectText(client) + ") ";
    return text + "state " + std::to_string(static_cast<int>(engine.world.state));
  };
  // The engine runs long enough for the cat to reach the pointer and fall asleep.
  constexpr int kToSleep = 150;
  engine.run(inClient(probe->pointerAt()), kToSleep);
  ASSERT_EQ(engine.world.state, BehaviourState::Sleep);
  ASSERT_TRUE(eventually(showsWhatTheEngineShows, 30000))
      << "asleep at the start: " << describeBoth();

  struct Step {
    const char* how;
    int dx, dy;
    int holdMs;  // long enough for the program to see it: a tick, or its look at a pointer at rest
  };
  const Step steps[] = {
      {"mouse", 4, 0, 600},  {"mouse", 4, 0, 600},  {"mouse", 0, 4, 600},  {"mouse", 0, 5, 0},
      {"warp", -4, 0, 2500}, {"warp", -4, 0, 2500}, {"warp", 0, -4, 2500}, {"warp", -5, 0, 0},
  };
  for (const Step& step : steps) {
    const Box before = probe->pointerAt();
    if (std::string(step.how) == "mouse")
      ASSERT_TRUE(session.xdotool(
          {"mousemove_relative", "--", std::to_string(step.dx), std::to_string(step.dy)}));
    else
      movePointer({before.left + step.dx, before.top + step.dy});
    const Box after = probe->pointerAt();
    ASSERT_EQ(after.left - before.left, step.dx) << step.how << " moved the pointer elsewhere";
    ASSERT_EQ(after.top - before.top, step.dy) << step.how << " moved the pointer elsewhere";
    engine.run(inClient(after), step.holdMs > 0 ? step.holdMs / 120 : kToSleep);
    const std::string what = std::string(step.how) + " by (" + std::to_string(step.dx) + "," +
                             std::to_string(step.dy) + "): ";
    if (step.holdMs > 0) {
      // The engine's cat sleeps on: so does the program's, for all of the hold.
      ASSERT_EQ(engine.world.state, BehaviourState::Sleep) << what;
      EXPECT_FALSE(eventually([&] { return !showsWhatTheEngineShows(); }, step.holdMs))
          << what << describeBoth();
    } else {
      ASSERT_EQ(engine.world.state, BehaviourState::Sleep) << what;
      EXPECT_TRUE(eventually(showsWhatTheEngineShows, 30000)) << what << describeBoth();
    }
  }
}

// A screen with room for four windows apart.
class RoomyTiboOnXvfb : public TiboOnXvfb {
 protected:
  DesktopKind desktopKind() const override {
    DesktopKind kind;
    kind.screen = "1600x1200x24";
    return kind;
  }

  // The screen made 800 by 600 through RandR, as xrandr does it; false, failing, if it is not.
  bool shrinkTo800x600() {
    for (const std::vector<std::string>& step :
         {std::vector<std::string>{"xrandr", "--newmode", "800x600", "0", "800", "0", "0", "0",
                                   "600", "0", "0", "0"},
          {"xrandr", "--addmode", "screen", "800x600"},
          {"xrandr", "--output", "screen", "--mode", "800x600", "--fb", "800x600"}})
      if (!session.runTool(step)) {
        ADD_FAILURE() << "xrandr " << step[1] << " failed";
        return false;
      }
    EXPECT_EQ(probe->screen(), (Box{0, 0, 800, 600}));
    return probe->screen() == Box{0, 0, 800, 600};
  }
};

// Four instances started in the same second each pick their own background colour: their
// random sources are seeded apart.
TEST_F(RoomyTiboOnXvfb, InstancesStartedTogetherGetTheirOwnColours) {
  // Just after a whole second, so that the four most likely create their windows within it.
  const auto now = std::chrono::system_clock::now();
  std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) +
                                std::chrono::milliseconds(20));
  std::vector<long> pids;
  for (int i = 1; i <= 4; ++i) pids.push_back(startTibo("tibo-" + std::to_string(i)).pid());

  std::vector<WindowId> windows;
  for (const std::string title : {"Tibo", "Tibo 2", "Tibo 3", "Tibo 4"}) {
    std::optional<WindowId> window;
    ASSERT_TRUE(eventually([&] {
      for (long pid : pids)
        if ((window = probe->clientTitled(title, pid)) && probe->viewable(*window)) return true;
      return false;
    })) << "no viewable window titled \""
        << title << "\"; titles: " << titles();
    windows.push_back(*window);
  }
  // Each to a quarter of the screen of its own, so that none shows pixels of another's: a window
  // manager mapping four windows at once may place two of them over each other.
  for (std::size_t i = 0; i < windows.size(); ++i)
    ASSERT_TRUE(
        session.xdotool({"windowmove", std::to_string(windows[i]),
                         std::to_string(20 + 800 * (i % 2)), std::to_string(20 + 600 * (i / 2))}));
  const auto allApart = [&] {
    for (std::size_t a = 0; a < windows.size(); ++a)
      for (std::size_t b = a + 1; b < windows.size(); ++b)
        if (!apart(probe->outerRect(windows[a]), probe->outerRect(windows[b]))) return false;
    return true;
  };
  std::string places;
  ASSERT_TRUE(eventually(allApart)) << "the windows still overlap: " << [&] {
    for (const WindowId window : windows) places += describe(probe->outerRect(window)) + " ";
    return places;
  }();
  std::set<std::uint32_t> colours;
  for (const WindowId window : windows) {
    std::optional<std::uint32_t> background;
    ASSERT_TRUE(eventually([&] { return (background = backgroundOf(window)).has_value(); }))
        << "\"" << probe->text(window, "_NET_WM_NAME")
        << "\" shows no background colour over nine tenths of its client area";
    colours.insert(*background);
  }
  EXPECT_EQ(colours.size(), 4u) << "instances started together share a colour";
}

// The screen shrinks under the cat out near its far corner (RandR, as xrandr does it): the cat
// comes onto the new screen at once, rather than walking back from outside it, and goes on
// after the pointer there.
TEST_F(RoomyTiboOnXvfb, WhenTheScreenShrinksTheCatComesOntoItAtOnce) {
  if (!onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed (tools/deps installs it)";
  writeProfile("[Tibo]\nstate=1\nspleen=0\n");  // starts with the cat on the desktop
  const Point far{1560, 1160};
  movePointer(far);
  startTibo("tibo");
  std::vector<Box> path;
  ASSERT_TRUE(catReaches(
      far, [&] { return catOnDesktop(); }, path))
      << "the cat did not come to the far corner; last seen at "
      << (path.empty() ? "nowhere" : describe(path.back()));
  ASSERT_TRUE(shrinkTo800x600());
  // A tick or two; walking back from the far corner took 4 to 8 s.
  EXPECT_TRUE(eventually([&] { return catOnDesktop().has_value(); }, 2000))
      << "no cat on the smaller screen, screenshot " << saveScreenshot("no-cat");
  const Point inside{600, 420};
  movePointer(inside);
  path.clear();
  EXPECT_TRUE(catReaches(
      inside, [&] { return catOnDesktop(); }, path))
      << "the cat did not come to the pointer at (600,420); last seen at "
      << (path.empty() ? "nowhere" : describe(path.back()));
}

// A window near the far corner of a screen that shrinks comes back where the user can reach its
// title bar.
TEST_F(RoomyTiboOnXvfb, WhenTheScreenShrinksAWindowOffItComesBack) {
  if (!onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed (tools/deps installs it)";
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=1200,800,1500,1100\n");
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(shrinkTo800x600());
  Box titleBar;
  EXPECT_TRUE(eventually([&] {
    const Box outer = probe->outerRect(window);
    titleBar = {outer.left, outer.top, outer.right, probe->clientRect(window).top};
    return titleBar.top >= 0 && titleBar.bottom <= 600 &&
           std::min(titleBar.right, 800) - std::max(titleBar.left, 0) >= 48;
  })) << "the title bar is at "
      << describe(titleBar) << ", screenshot " << saveScreenshot("window-off-the-screen");
}

// The same without a window manager: the program's own icon stands for the minimised window.
class RoomyTiboWithoutManager : public RoomyTiboOnXvfb {
 protected:
  DesktopKind desktopKind() const override {
    DesktopKind kind = RoomyTiboOnXvfb::desktopKind();
    kind.windowManager = "";
    return kind;
  }
  bool ownIconAt(const Box& place) {
    const std::vector<Box> ours = probe->tiboWindows();
    return std::find(ours.begin(), ours.end(), place) != ours.end();
  }
};

// The screen shrinks while the window is minimised to the program's own icon at the bottom
// left: the icon comes onto the smaller screen, where a double-click brings the window back.
TEST_F(RoomyTiboWithoutManager, WhenTheScreenShrinksTheOwnIconComesOntoIt) {
  if (!onPath("xrandr")) GTEST_SKIP() << "xrandr is not installed (tools/deps installs it)";
  writeProfile("[Tibo]\nstate=1\nspleen=0\n");  // minimised, the cat on the desktop
  ChildProcess& tibo = startTibo("tibo");
  ASSERT_TRUE(eventually([&] {
    return ownIconAt({0, 1168, 32, 1200});
  })) << "no icon at the bottom left, screenshot "
      << saveScreenshot("no-icon");
  ASSERT_TRUE(shrinkTo800x600());
  EXPECT_TRUE(eventually(
      [&] {
        return ownIconAt({0, 568, 32, 600});
      },
      2000))
      << "no icon at the bottom left of the smaller screen, screenshot "
      << saveScreenshot("icon-off-the-screen");
  const WindowId window = mainWindowOf(tibo);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(eventually(
      [&] {
        return session.xdotool(
                   {"mousemove", "16", "584", "click", "--repeat", "2", "--delay", "100", "1"}) &&
               eventually([&] { return probe->viewable(window); }, 2000);
      },
      15000))
      << "the window did not come back, screenshot " << saveScreenshot("not-restored");
}

// However the program ends from the desktop, the desktop has no cursor of the program's left
// (those go with it, and one left on the root cannot be read by other programs): it shows the
// cursor it had, none of its own. Killed, the program cannot take it off itself (the server
// keeps a root's cursor after the client that set it): its watch does.
TEST_F(TiboOnXvfb, EndingFromTheDesktopGivesTheDesktopItsOwnCursorBack) {
  probe->clearRootCursor();
  const PointerImage own = desktopCursorAt({620, 460});
  ASSERT_GT(own.width, 0) << "no cursor image before the program";
  writeProfile("[Tibo]\nstate=1\nspleen=0\n");  // starts with the cat on the desktop
  struct Ending {
    const char* label;
    int signal;  // 0: its window closed
    int status;
  };
  for (const Ending ending : {Ending{"tibo-closed", 0, 0}, Ending{"tibo-terminated", SIGTERM, 0},
                              Ending{"tibo-killed", SIGKILL, 128 + SIGKILL}}) {
    const std::string label = ending.label;
    ChildProcess& tibo = startTibo(label);
    std::optional<WindowId> window;
    ASSERT_TRUE(eventually([&] {
      return (window = probe->clientTitled("Tibo", tibo.pid())) && probe->wmState(*window) == 3;
    })) << label
        << ": no iconified window titled \"Tibo\"";
    PointerImage cursor;
    ASSERT_TRUE(eventually([&] { return isMouseCursor(cursor = probe->cursor()); }))
        << label << ": cursor over the desktop is " << describe(cursor);
    if (ending.signal != 0) {
      ASSERT_EQ(kill(tibo.pid(), ending.signal), 0);
    } else {
      probe->closeWindow(*window);
    }
    const std::optional<int> status = tibo.waitExit(kWaitMs);
    ASSERT_TRUE(status) << label << ": still running 30 s after being asked to end";
    EXPECT_EQ(*status, ending.status) << label;
    EXPECT_TRUE(eventually([&] { return (cursor = probe->cursor()) == own; }))
        << label << ": the desktop's cursor is " << describe(cursor) << ", not its own "
        << describe(own);
  }
}

// Where the X server cannot reach the program's shared memory (another IPC namespace, as in a
// container), the program draws through the socket instead and says nothing of the refusal.
TEST_F(TiboOnXvfb, WithoutSharedMemoryTheCatShowsAndNothingIsSaid) {
  if (runToEnd({"unshare", "--ipc", "true"}, {}, session.logPath("unshare-check", "log")) != 0)
    GTEST_SKIP() << "no IPC namespace of its own can be made here (unshare --ipc needs root)";
  ChildProcess& tibo =
      programs.emplace_back(session.launch({"unshare", "--ipc", TIBO_PROGRAM}, "tibo"));
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(eventually([&] { return catInWindow(window).has_value(); }))
      << "no cat in the window";
  probe->closeWindow(window);
  const std::optional<int> status = tibo.waitExit(kWaitMs);
  ASSERT_TRUE(status) << "still running after the window was closed";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(readFile(session.logPath("tibo", "err")), "");
}

// The window system's own pictures, the popup menu and the message box, look as they looked
// when the X11 backend drew them itself: pixel for pixel the pictures kept in tests/e2e/looks
// (binary PPM). A picture that differs is written beside the test's artifacts.
class OwnLooks : public TiboOnXvfb {
 protected:
  static std::optional<Picture> readPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    if (!(in >> magic >> width >> height >> depth) || magic != "P6" || depth != 255) return {};
    in.get();
    Picture picture{{0, 0, width, height}, {}};
    for (int i = 0; i < width * height; ++i) {
      unsigned char rgb[3];
      if (!in.read(reinterpret_cast<char*>(rgb), 3)) return {};
      picture.pixels.push_back(static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
    }
    return picture;
  }
  static void writePpm(const Picture& picture, const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.area.width() << " " << picture.area.height() << "\n255\n";
    for (std::uint32_t p : picture.pixels) {
      const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                           static_cast<char>(p)};
      out.write(rgb, 3);
    }
  }
  // Whether the screen's `area` shows the picture `name` kept, once it is drawn.
  bool looksAsKept(const Box& area, const std::string& name) {
    const std::optional<Picture> kept = readPpm(fs::path(TIBO_E2E_LOOKS) / (name + ".ppm"));
    const auto same = [&](const Picture& now) {
      return kept && kept->pixels.size() == now.pixels.size() &&
             std::equal(now.pixels.begin(), now.pixels.end(), kept->pixels.begin(),
                        [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFFF) == b; });
    };
    Picture now;
    if (eventually([&] { return same(now = probe->grab(area)); }, 3000)) return true;
    writePpm(now, fs::path(TIBO_E2E_ARTIFACTS) / (name + ".ppm"));
    return false;
  }
};

TEST_F(OwnLooks, ThePopupMenuAsItWas) {
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=100,80,420,340\n");
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = mainWindowOf(tibo);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return probe->viewable(window) && catInWindow(window); }));
  const Box client = probe->clientRect(window);
  movePointer({client.left + 20, client.top + 20});
  ASSERT_TRUE(session.xdotool({"click", "3"}));
  std::optional<Box> menu;
  ASSERT_TRUE(eventually([&] { return (menu = probe->popupMenu()).has_value(); })) << "no menu";
  EXPECT_TRUE(looksAsKept(*menu, "popup-menu")) << describe(*menu);
  ASSERT_TRUE(session.xdotool({"key", "Up"}));  // the last entry, "about Tibo .." highlighted
  EXPECT_TRUE(looksAsKept(*menu, "popup-menu-last-entry")) << describe(*menu);
  ASSERT_TRUE(session.xdotool({"key", "Escape"}));
  EXPECT_TRUE(eventually([&] { return !probe->popupMenuShown(); }));
}

TEST_F(OwnLooks, TheMessageBoxAsItWas) {
  probe->ownSelections("_TIBO_TIMER_", 16);  // every timer taken: "You have enough Tibos now!"
  ChildProcess& tibo = startTibo("tibo");
  std::optional<WindowId> box;
  ASSERT_TRUE(eventually([&] {
    for (WindowId window : probe->clients())
      if (probe->text(window, "_NET_WM_NAME") == "Tibo says" && probe->viewable(window))
        box = window;
    return box.has_value();
  })) << "no message box; titles: "
      << titles();
  EXPECT_TRUE(looksAsKept(probe->clientRect(*box), "message-box"));
  EXPECT_TRUE(eventually([&] { return probe->focus() == *box; })) << "the box has no focus";
  ASSERT_TRUE(session.xdotool({"key", "Return"}));
  EXPECT_TRUE(tibo.waitExit(kWaitMs)) << "Enter did not answer the box";
}

// A stop signal ends the program the same clean way in its main loop and in its modal loops.
struct StopCase {
  const char* name;
  int signal;
  // Where the program is when the signal comes.
  enum class Loop { Main, Menu, MessageBox } loop;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public TiboOnXvfb, public testing::WithParamInterface<StopCase> {
 protected:
  // The managed window titled `title`, whichever program it is of.
  std::optional<WindowId> anyClientTitled(const std::string& title) {
    for (WindowId window : probe->clients())
      if (probe->text(window, "_NET_WM_NAME") == title && probe->viewable(window)) return window;
    return std::nullopt;
  }
};

TEST_P(StopSignal, EndsTheProgramWithStatusZero) {
  const StopCase& c = GetParam();
  // Every timer of the display taken: the program says "You have enough Tibos now!".
  if (c.loop == StopCase::Loop::MessageBox) probe->ownSelections("_TIBO_TIMER_", 16);
  ChildProcess& tibo = startTibo("tibo");
  switch (c.loop) {
    case StopCase::Loop::Main:
      ASSERT_NE(windowOf(tibo, "Tibo"), 0u);
      break;
    case StopCase::Loop::Menu: {
      const WindowId window = windowOf(tibo, "Tibo");
      ASSERT_NE(window, 0u);
      const Box client = probe->clientRect(window);
      movePointer({client.left + 60, client.top + 60});
      ASSERT_TRUE(session.xdotool({"click", "3"}));
      ASSERT_TRUE(eventually([&] { return probe->popupMenuShown(); }))
          << "the right button opened no menu";
      break;
    }
    case StopCase::Loop::MessageBox:
      ASSERT_TRUE(eventually([&] { return anyClientTitled("Tibo says").has_value(); }))
          << "no message box titled \"Tibo says\"; titles: " << titles();
      break;
  }
  ASSERT_EQ(kill(tibo.pid(), c.signal), 0);
  const std::optional<int> status = tibo.waitExit(kWaitMs);
  ASSERT_TRUE(status) << "still running 30 s after one " << strsignal(c.signal) << " signal";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(readFile(session.logPath("tibo", "err")).empty())
      << readFile(session.logPath("tibo", "err"));
}

INSTANTIATE_TEST_SUITE_P(
    Loops, StopSignal,
    testing::Values(StopCase{"MainLoopTerm", SIGTERM, StopCase::Loop::Main},
                    StopCase{"MenuTerm", SIGTERM, StopCase::Loop::Menu},
                    StopCase{"MessageBoxTerm", SIGTERM, StopCase::Loop::MessageBox},
                    StopCase{"MessageBoxInt", SIGINT, StopCase::Loop::MessageBox},
                    StopCase{"MessageBoxHup", SIGHUP, StopCase::Loop::MessageBox}),
    [](const testing::TestParamInfo<StopCase>& test) { return test.param.name; });

// Without a display: status 1, one line on stderr naming the display, and no profile written.
TEST(TiboWithoutDisplay, FailsWithOneLineAndWritesNothing) {
  std::string pattern = (fs::temp_directory_path() / "tibo-e2e-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path home = pattern;
  int number = 64990;
  while (fs::exists(std::string("/tmp/.X11-unix/X").append(std::to_string(number)))) --number;
  const std::string display = std::string(":").append(std::to_string(number));

  ChildProcess tibo = ChildProcess::start({TIBO_PROGRAM},
                                          {{"DISPLAY", display},
                                           {"HOME", home.string()},
                                           {"XDG_CONFIG_HOME", (home / "config").string()}},
                                          home / "out", home / "err");
  const std::optional<int> status = tibo.waitExit(kWaitMs);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  const std::string err = readFile(home / "err");
  EXPECT_EQ(err, "tibo: cannot open display \"" + display + "\"\n");
  EXPECT_TRUE(readFile(home / "out").empty());
  EXPECT_FALSE(fs::exists(home / "config"));
  fs::remove_all(home);
}

// Tibo where the window manager is an older one, or there is none.
class TiboUnderOtherManagers : public TiboOnXvfb,
                               public ::testing::WithParamInterface<DesktopKind> {
 protected:
  DesktopKind desktopKind() const override { return GetParam(); }

  // What a user restores the minimised window by: the window manager's icon (named in
  // WM_STATE), clicked, or else tibo's own icon at the bottom-left, double-clicked.
  bool restoreFromIcon(WindowId window) {
    const std::vector<long> state = probe->cardinals(window, "WM_STATE");
    if (state.size() >= 2 && state[0] == 3 && state[1] != 0 &&
        probe->viewable(static_cast<WindowId>(state[1]))) {
      const Box icon = probe->clientRect(static_cast<WindowId>(state[1]));
      return session.xdotool({"mousemove", std::to_string((icon.left + icon.right) / 2),
                              std::to_string((icon.top + icon.bottom) / 2), "click", "1"});
    }
    const Box screen = probe->screen();
    return session.xdotool({"mousemove", "16", std::to_string(screen.bottom - 16), "click",
                            "--repeat", "2", "--delay", "100", "1"});
  }

  // A window manager's icon, or tibo's own: something on the screen for the user to click.
  bool iconShows(WindowId window) {
    const std::vector<long> state = probe->cardinals(window, "WM_STATE");
    if (state.size() >= 2 && state[0] == 3 && state[1] != 0)
      return probe->viewable(static_cast<WindowId>(state[1]));
    const Box screen = probe->screen();
    const std::vector<Box> ours = probe->tiboWindows();
    return std::find(ours.begin(), ours.end(), Box{0, screen.bottom - 32, 32, screen.bottom}) !=
           ours.end();
  }
};

class FirstStartUnder : public TiboUnderOtherManagers {};
class RepeatedRunsUnder : public TiboUnderOtherManagers {};
class MovedAndResizedUnder : public TiboUnderOtherManagers {};
class TiledUnder : public TiboUnderOtherManagers {};
class StartUnder : public TiboUnderOtherManagers {};

// The first start, and a minimise from the window's own menu, leave an icon that a user can
// reach, and the icon restores the window. A manager that ignores the request to start
// iconified or to iconify (i3, which shows the window in a tile for a moment first) leaves
// tibo's own icon.
TEST_P(FirstStartUnder, TheDefaultFirstStartAndAMinimiseLeaveAnIconThatRestoresTheWindow) {
  fs::remove(session.profilePath());  // the first start ever: minimised, the cat out
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = mainWindowOf(tibo);
  ASSERT_NE(window, 0u) << "no window titled \"Tibo\" from pid " << tibo.pid();
  // Without a window manager nobody sets WM_STATE.
  const auto shown = [&] { return probe->viewable(window) && probe->wmState(window) != 3; };
  for (const std::string round : {"first start: ", "minimised: "}) {
    if (round == "minimised: ") {
      const Box client = probe->clientRect(window);
      movePointer({client.left + 20, client.top + 20});
      ASSERT_TRUE(session.xdotool({"click", "3"}));
      ASSERT_TRUE(eventually([&] { return probe->popupMenuShown(); }))
          << round << "the right button opened no menu";
      // From the bottom: about, options, Close, Maximize, Minimize.
      ASSERT_TRUE(
          session.xdotool({"key", "--delay", "50", "Up", "Up", "Up", "Up", "Up", "Return"}));
      ASSERT_TRUE(eventually([&] { return !shown(); })) << round << "the window still shows";
    }
    ASSERT_TRUE(eventually([&] { return iconShows(window) && !shown(); }))
        << round << "nothing to restore the window by, screenshot " << saveScreenshot("no-icon");
    if (!shown()) {
      EXPECT_TRUE(eventually([&] { return catOnDesktop().has_value(); }))
          << round << "no cat on the desktop";
      // Clicked again if the window does not come back: a busy window manager may miss a click.
      ASSERT_TRUE(
          eventually([&] { return restoreFromIcon(window) && eventually(shown, 2000); }, 15000))
          << round << "the window did not come back, screenshot " << saveScreenshot("not-restored");
    }
    EXPECT_TRUE(eventually([&] { return catInWindow(window).has_value(); }))
        << round << "no cat in window";
    EXPECT_TRUE(eventually([&] { return profileValue(profile(), "state") == "3"; }))
        << round << profile();
  }
}

TEST_P(RepeatedRunsUnder, FiveRunsInARowKeepTheSameWindow) {
  const std::string placed = "100,80,420,340";
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=" + placed + "\n");
  std::vector<std::string> saved;
  for (int run = 1; run <= 5; ++run) {
    ChildProcess& tibo = startTibo("tibo-" + std::to_string(run));
    const WindowId window = mainWindowOf(tibo);
    ASSERT_NE(window, 0u) << "run " << run;
    ASSERT_TRUE(eventually([&] { return probe->viewable(window); })) << "run " << run;
    ASSERT_TRUE(eventually([&] { return catInWindow(window).has_value(); })) << "run " << run;
    kill(tibo.pid(), SIGTERM);  // ends as closing does, saving the placement
    ASSERT_TRUE(tibo.waitExit(kWaitMs)) << "run " << run << " did not end on SIGTERM";
    saved.push_back(profileValue(profile(), "position").value_or("none"));
  }
  EXPECT_EQ(saved, std::vector<std::string>(5, placed));
}

// The window's own menu: Restore brings a maximised window back to where it was, and the
// entries that do not apply to the window as it is are greyed and do nothing.
class MenuUnder : public TiboUnderOtherManagers {
 protected:
  // The menu opened by the right button over the window's client area; nullopt if none comes.
  std::optional<Box> openMenu(WindowId window) {
    const Box client = probe->clientRect(window);
    movePointer({client.left + 20, client.top + 20});
    std::optional<Box> menu;
    if (session.xdotool({"click", "3"})) eventually([&] { return (menu = probe->popupMenu()); });
    return menu;
  }

  bool choose(int upsFromTheBottom) {
    std::vector<std::string> keys{"key", "--delay", "50"};
    keys.insert(keys.end(), static_cast<std::size_t>(upsFromTheBottom), "Up");
    keys.push_back("Return");
    return session.xdotool(keys) && eventually([&] { return !probe->popupMenuShown(); });
  }

  // The menu's entries from the top: Restore, Minimize, Maximize, then Close and the program's
  // two after separators.
  static constexpr int kRestore = 0, kMinimize = 1, kMaximize = 2;
  // Whether the entry shows greyed: its text grey, nothing of it black.
  bool greyed(const Box& menu, int entry) {
    const int height = (menu.height() - 2 * 2 - 2 * 7) / 6;  // borders, two separators
    const Picture strip = probe->grab({menu.left + 3, menu.top + 2 + entry * height, menu.right - 3,
                                       menu.top + 2 + (entry + 1) * height});
    const auto count = [&](std::uint32_t colour) {
      return std::count_if(strip.pixels.begin(), strip.pixels.end(),
                           [colour](std::uint32_t p) { return (p & 0xFFFFFF) == colour; });
    };
    return count(0x808080) > 10 && count(0x000000) == 0;
  }
};

TEST_P(MenuUnder, RestoreBringsAMaximisedWindowBackAndEntriesThatDoNotApplyAreGreyed) {
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=100,80,420,340\n");
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = mainWindowOf(tibo);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return probe->viewable(window) && catInWindow(window); }));
  const Box normal = probe->outerRect(window);

  std::optional<Box> menu = openMenu(window);
  ASSERT_TRUE(menu) << "the right button opened no menu";
  EXPECT_TRUE(greyed(*menu, kRestore)) << "Restore is not greyed on a normal window";
  EXPECT_FALSE(greyed(*menu, kMinimize));
  EXPECT_FALSE(greyed(*menu, kMaximize));
  // A click on the greyed entry chooses nothing: the menu stays open.
  movePointer({menu->left + 20, menu->top + 6});
  ASSERT_TRUE(session.xdotool({"click", "1"}));
  EXPECT_FALSE(eventually([&] { return !probe->popupMenuShown(); }, 500))
      << "a click on the greyed Restore closed the menu";
  ASSERT_TRUE(choose(4));  // from the bottom: about, options, Close, Maximize
  ASSERT_TRUE(eventually([&] { return probe->outerRect(window).width() >= 600; }))
      << "not maximised: " << describe(probe->outerRect(window));

  menu = openMenu(window);
  ASSERT_TRUE(menu) << "no menu on the maximised window";
  EXPECT_TRUE(greyed(*menu, kMaximize)) << "Maximize is not greyed on a maximised window";
  EXPECT_FALSE(greyed(*menu, kRestore));
  ASSERT_TRUE(choose(5));  // the greyed Maximize passed over: Minimize, then Restore
  EXPECT_TRUE(eventually([&] { return probe->outerRect(window) == normal; }))
      << "Restore left the window at " << describe(probe->outerRect(window)) << ", not at "
      << describe(normal) << ", screenshot " << saveScreenshot("not-restored");
}

// The dialogs under other window managers: fluxbox, which never tells the frame of a window it
// has not yet managed, and twm, which shows every window's name in its title bar.
class DialogsUnder : public DialogsOnXvfb, public ::testing::WithParamInterface<DesktopKind> {
 protected:
  DesktopKind desktopKind() const override { return GetParam(); }
};

// Each dialog comes as soon as it is asked for, named after its owner for the window manager
// and its task lists, still without a title bar of its own where the window manager allows.
TEST_P(DialogsUnder, EachDialogComesAtOnceNamedAfterItsOwner) {
  ASSERT_TRUE(openDialog(kAbout));
  for (const int entry : {kAbout, kOptions}) {
    if (entry == kOptions) {
      dialog = openFromMenu(kOptions);
      ASSERT_NE(dialog, 0u) << "no Options dialog";
    }
    // Far less than the 2 s a wait for the window manager's answer took under fluxbox.
    EXPECT_LT(cameAfterMs, 1000) << "entry " << entry;
    EXPECT_EQ(probe->text(dialog, "WM_NAME"), "Tibo") << "entry " << entry;
    EXPECT_EQ(probe->text(dialog, "_NET_WM_NAME"), "Tibo") << "entry " << entry;
    if (GetParam().windowManager != "twm") {
      const Box outer = probe->outerRect(dialog), client = probe->clientRect(dialog);
      EXPECT_LE(client.top - outer.top, client.left - outer.left + 2)
          << "a title bar over the dialog: " << describe(outer) << " round " << describe(client);
    }
    // The key goes where the focus is, which the window manager gives a moment after the map.
    ASSERT_TRUE(eventually([&] { return probe->focus() == dialog; }))
        << "the dialog has no focus, entry " << entry;
    ASSERT_TRUE(keys({entry == kAbout ? "Return" : "Escape"}));
    ASSERT_TRUE(dialogGone()) << "entry " << entry;
  }
}

// The owner minimised and restored while a dialog is open: the dialog shows whole again, the
// owner still takes no input, and the dialog answers.
TEST_P(DialogsUnder, ADialogOpenAcrossAMinimiseShowsWholeAgainAndAnswers) {
  ASSERT_TRUE(openDialog(kAbout));
  // Drawn whole: painted, and the same a moment later.
  Picture shown;
  ASSERT_TRUE(eventually([&] {
    const Picture before = probe->grab(probe->clientRect(dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    shown = probe->grab(probe->clientRect(dialog));
    return painted(shown.area) && shown.area == before.area &&
           differingPixels(before, shown, {}) == 0;
  })) << "the About box is not drawn";
  ASSERT_TRUE(session.xdotool({"windowminimize", std::to_string(window)}));
  ASSERT_TRUE(eventually([&] { return probe->wmState(window) == 3; })) << "not minimised";
  // Mapped again, as a client asks for an iconified window back, where the window manager has
  // no active window to ask for (twm).
  const bool activates = GetParam().windowManager != "twm";
  ASSERT_TRUE(
      session.xdotool({activates ? "windowactivate" : "windowmap", std::to_string(window)}));
  ASSERT_TRUE(eventually([&] { return probe->viewable(window) && probe->viewable(dialog); }))
      << "the window and its dialog did not come back";
  // Wherever the window manager puts it back, it shows as it did.
  EXPECT_TRUE(eventually([&] {
    Picture now = probe->grab(probe->clientRect(dialog));
    if (now.area.width() != shown.area.width() || now.area.height() != shown.area.height())
      return false;
    now.area = shown.area;
    return differingPixels(shown, now, {}) == 0;
  })) << "the dialog does not show as before, screenshot "
      << saveScreenshot("dialog-restored");

  const Box client = probe->clientRect(window);
  movePointer({client.left + 8, client.top + 8});
  ASSERT_TRUE(session.xdotool({"click", "3"}));
  EXPECT_FALSE(eventually([&] { return probe->popupMenuShown(); }, 500))
      << "the owner of the open dialog opened its menu";
  const Box face = probe->clientRect(dialog);
  movePointer({face.left + 4, face.top + 4});
  ASSERT_TRUE(session.xdotool({"click", "1"}));
  ASSERT_TRUE(keys({"Return"}));
  EXPECT_TRUE(dialogGone()) << "the dialog did not answer Enter";
}

INSTANTIATE_TEST_SUITE_P(Managers, MenuUnder,
                         ::testing::Values(DesktopKind{"openbox", ""}, DesktopKind{"fluxbox", ""},
                                           DesktopKind{"", ""}),
                         [](const auto& run) { return run.param.name(); });
INSTANTIATE_TEST_SUITE_P(Managers, DialogsUnder,
                         ::testing::Values(DesktopKind{"openbox", ""}, DesktopKind{"fluxbox", ""},
                                           DesktopKind{"twm", ""}),
                         [](const auto& run) { return run.param.name(); });

// The window moved and resized in one step (wmctrl; the grip at the bottom-left, which moves
// the left edge), and maximised vertically: the profile, written at each change of size, holds
// the rectangle the window has, whatever events the window manager tells it by; after a kill
// the next start puts the window there again.
TEST_P(MovedAndResizedUnder, TheProfileHoldsTheRectangleTheWindowHas) {
  if (!onPath("wmctrl")) GTEST_SKIP() << "wmctrl is not installed (tools/deps installs it)";
  ChildProcess* tibo = &startTibo("tibo");
  const WindowId window = mainWindowOf(*tibo);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return catInWindow(window).has_value(); }));
  const std::vector<std::string> wmctrl{"wmctrl", "-i", "-r", std::to_string(window)};
  const auto plus = [](std::vector<std::string> argv, const std::vector<std::string>& more) {
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
  };
  // A user's drag of the grip: onto it, and pressed once the window manager shows its resize
  // cursor there (a loaded window manager may not yet have the grip under the pointer), then
  // moved in two steps and let go.
  const auto dragGrip = [&](const Box& outer) {
    const PointerImage overClient = desktopCursorAt({outer.left + 40, outer.top + 40});
    movePointer({outer.left + 1, outer.bottom - 2});
    if (!eventually([&] { return !(probe->cursor() == overClient); })) return false;
    return session.xdotool({"mousedown", "1", "mousemove_relative", "--", "-20", "10", "sleep",
                            "0.2", "mousemove_relative", "--", "-30", "10", "sleep", "0.2",
                            "mouseup", "1"});
  };
  struct Change {
    const char* what;
    std::function<bool(const Box& outer)> act;
  };
  const Change changes[] = {
      {"moved and resized",
       [&](const Box&) {
         return session.runTool(plus(wmctrl, {"-e", "0,150,130,420,300"}));
       }},
      {"dragged by its bottom-left grip", dragGrip},
      {"maximised vertically",
       [&](const Box&) {
         return session.runTool(plus(wmctrl, {"-b", "add,maximized_vert"}));
       }},
  };
  Box now;
  for (const Change& change : changes) {
    const Box before = probe->outerRect(window);
    ASSERT_TRUE(change.act(before)) << change.what;
    ASSERT_TRUE(eventually([&] { return !((now = probe->outerRect(window)) == before); }))
        << change.what << ": the window stayed at " << describe(before);
    EXPECT_TRUE(eventually([&] {
      now = probe->outerRect(window);
      return profileValue(profile(), "position") == rectText(now);
    })) << change.what
        << ": the window is at " << describe(now) << "; " << profile();
  }
  kill(tibo->pid(), SIGKILL);
  ASSERT_TRUE(tibo->waitExit(kWaitMs)) << "tibo did not end on SIGKILL";
  tibo = &startTibo("tibo-again");
  const WindowId again = mainWindowOf(*tibo);
  ASSERT_NE(again, 0u);
  Box shown;
  EXPECT_TRUE(eventually([&] {
    return probe->viewable(again) && (shown = probe->outerRect(again)) == now;
  })) << "the next start shows the window at "
      << describe(shown) << ", not at " << describe(now);
}

// A tiling window manager sizes the window to its tile as it maps it: the program paints all
// of the tile, the cat runs all over it, and the program takes the tile's size at once (it
// does not ask again and again for the size it was made with).
TEST_P(TiledUnder, TheFirstStartFillsTheTile) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const int configures = probe->configureEventsWithin(window, 1000);
  EXPECT_LT(configures, 10) << "the window was configured " << configures
                            << " times in the second after it showed";
  const Box client = probe->clientRect(window);
  ASSERT_GT(client.width(), 400) << "not tiled: " << describe(client);
  EXPECT_TRUE(eventually([&] { return backgroundOf(window).has_value(); }))
      << "the tile at " << describe(client) << " is not painted over, screenshot "
      << saveScreenshot("tile-not-painted");
  const Point far{client.right - 40, client.bottom - 20};
  movePointer(far);
  std::vector<Box> path;
  EXPECT_TRUE(catReaches(
      far, [&] { return catInWindow(window); }, path))
      << "the cat did not come to (" << far.x << "," << far.y << "); last seen at "
      << (path.empty() ? "nowhere" : describe(path.back()));
}

// Beside tibo the desktop shows no window of the window manager's own, such as the message
// fluxbox's wallpaper setter shows when it finds no program to set the wallpaper with: it would
// land in the pictures the tests take.
TEST_P(StartUnder, TheWindowManagerShowsNoWindowOfItsOwn) {
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return catInWindow(window).has_value(); }));
  for (WindowId other : probe->clients()) {
    const std::vector<long> owner = probe->cardinals(other, "_NET_WM_PID");
    EXPECT_TRUE(owner.size() == 1 && owner[0] == tibo.pid())
        << "a window named \"" << probe->text(other, "WM_NAME") << "\" shows, screenshot "
        << saveScreenshot("other-window");
  }
}

// The window shows at once, whether or not the window manager tells its frame beforehand
// (fluxbox announces that it does but does not, and a wait for its answer took 2 s), and its
// frame comes to the rectangle the profile holds.
TEST_P(StartUnder, TheWindowShowsAtOnceInTheRectangleOfTheProfile) {
  const std::string placed = "100,80,420,340";
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=" + placed + "\n");
  // Up and saying so, as it is when a user starts tibo.
  ASSERT_TRUE(eventually([&] { return probe->managerSupports("_NET_REQUEST_FRAME_EXTENTS"); }));
  const auto started = std::chrono::steady_clock::now();
  ChildProcess& tibo = startTibo("tibo");
  const WindowId window = mainWindowOf(tibo);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return probe->viewable(window); }, 10000));
  const auto shownAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  EXPECT_LT(shownAfter.count(), 1500);
  EXPECT_TRUE(eventually([&] { return rectText(probe->outerRect(window)) == placed; }))
      << "the frame is at " << describe(probe->outerRect(window));
}

INSTANTIATE_TEST_SUITE_P(Managers, FirstStartUnder,
                         ::testing::Values(DesktopKind{"twm", ""}, DesktopKind{"", ""},
                                           DesktopKind{"i3", ""}),
                         [](const auto& run) { return run.param.name(); });
INSTANTIATE_TEST_SUITE_P(Managers, RepeatedRunsUnder,
                         ::testing::Values(DesktopKind{"twm", ""}, DesktopKind{"fluxbox", ""},
                                           DesktopKind{"openbox", ""}, DesktopKind{"icewm", ""}),
                         [](const auto& run) { return run.param.name(); });

INSTANTIATE_TEST_SUITE_P(Managers, MovedAndResizedUnder,
                         ::testing::Values(DesktopKind{"openbox", ""}, DesktopKind{"fluxbox", ""}),
                         [](const auto& run) { return run.param.name(); });
INSTANTIATE_TEST_SUITE_P(Managers, StartUnder,
                         ::testing::Values(DesktopKind{"fluxbox", ""}, DesktopKind{"openbox", ""},
                                           DesktopKind{"icewm", ""}),
                         [](const auto& run) { return run.param.name(); });
INSTANTIATE_TEST_SUITE_P(Managers, TiledUnder, ::testing::Values(DesktopKind{"i3", ""}),
                         [](const auto& run) { return run.param.name(); });

INSTANTIATE_TEST_SUITE_P(
    Desktops, CatOnEachDesktop,
    ::testing::Values(
        DesktopKind{"openbox", ""}, DesktopKind{"openbox", "picom"},
        DesktopKind{"openbox", "xcompmgr"},
        DesktopKind{.windowManager = "openbox", .compositor = "xcompmgr", .shadows = true},
        DesktopKind{.windowManager = "openbox", .compositor = "picom", .shadows = true},
        DesktopKind{
            .windowManager = "openbox", .compositor = "picom", .shadows = true, .backend = "glx"},
        DesktopKind{"xfwm4", ""}, DesktopKind{"twm", ""}),
    [](const auto& run) { return run.param.name(); });

// ---- At the desktop's scale ----

// How a scale of 2 is asked for: on the command line, or by the desktop's font resolution.
struct ScaleAsked {
  std::string name;
  std::vector<std::string> arguments;  // after the program's name
  std::string resources;               // merged into the server's resources first; "" none
};
void PrintTo(const ScaleAsked& asked, std::ostream* out) { *out << asked.name; }

// The cell a cat at scale 2 stands in on `pointer`: twice the size, its feet still on it.
Box doubleCellStandingOn(Point pointer) {
  return {pointer.x - 32, pointer.y - 64, pointer.x + 32, pointer.y};
}

// Whether every pixel of the (white or black) cat in `box` is the one at the top-left of its 2 by
// 2 block, blocks counted from `origin` (screen coordinates, like the picture's). What shows
// through the cat is the desktop's own, whose pixels are finer.
bool inBlocksOfTwo(const Picture& picture, const Box& box, Point origin) {
  int catPixels = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const std::uint32_t pixel = picture.at(x, y);
      if (pixel != 0xFFFFFF && pixel != 0x000000) continue;
      const int bx = origin.x + ((x - origin.x) & ~1), by = origin.y + ((y - origin.y) & ~1);
      if (bx < picture.area.left || by < picture.area.top) continue;
      if (pixel != picture.at(bx, by)) return false;
      ++catPixels;
    }
  return catPixels > 0;
}

class ScaledTibo : public TiboOnXvfb, public ::testing::WithParamInterface<ScaleAsked> {
 protected:
  DesktopKind desktopKind() const override {
    return DesktopKind{.windowManager = "openbox", .compositor = "", .screen = kScaledScreen};
  }

  ChildProcess& startScaledTibo() {
    if (!GetParam().resources.empty()) {
      const fs::path file = session.home() / "Xresources";
      std::ofstream(file) << GetParam().resources;
      EXPECT_EQ(runToEnd({"xrdb", "-merge", file.string()}, session.environment(),
                         session.logPath("xrdb", "err")),
                0)
          << "xrdb -merge failed";
    }
    std::vector<std::string> argv{TIBO_PROGRAM};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    return programs.emplace_back(session.launch(argv, "tibo"));
  }

  // Waits for the cat, found by `locate`, to stand on `pointer` at scale 2; where it stands.
  template <typename Locate>
  std::optional<Box> catStandingOn(Point pointer, Locate locate) {
    std::optional<Box> cat;
    if (eventually([&] {
          cat = locate();
          return cat && inside(*cat, doubleCellStandingOn(pointer));
        }))
      return cat;
    ADD_FAILURE() << "the cat did not reach (" << pointer.x << "," << pointer.y << "); last at "
                  << (cat ? describe(*cat) : std::string("nowhere"));
    return std::nullopt;
  }
};

TEST_P(ScaledTibo, TheCatIsDrawnInBlocksOfTwoInItsWindowAndOnTheDesktopAndChasesThePointer) {
  ChildProcess& tibo = startScaledTibo();
  const WindowId window = windowOf(tibo, "Tibo");
  ASSERT_NE(window, 0u);
  const Box client = probe->clientRect(window);
  // The profile's default window, 240 by 250 with its frame, at twice the size.
  EXPECT_GT(client.right - client.left, 400) << describe(client);

  const Point inWindow{client.left + 200, client.top + 200};
  movePointer(inWindow);
  const std::optional<Box> cat = catStandingOn(inWindow, [&] { return catInWindow(window); });
  ASSERT_TRUE(cat);
  EXPECT_GT(cat->bottom - cat->top, 32) << "a cat of the usual size: " << describe(*cat);
  EXPECT_TRUE(inBlocksOfTwo(probe->grab(client), *cat, {client.left, client.top}))
      << "screenshot " << saveScreenshot("window");

  // Over the window the pointer is the mouse, twice its size, its hot spot on the same pixel.
  PointerImage cursor;
  EXPECT_TRUE(eventually([&] {
    cursor = probe->cursor();
    return cursor.width == 64 && cursor.height == 64 && cursor.xHot == 30 && cursor.yHot == 24;
  })) << "cursor over the window is "
      << describe(cursor);

  // Minimised, the cat runs out onto the desktop after the pointer, as large there.
  const Point far{1000, 800};
  movePointer(far);
  ASSERT_TRUE(session.xdotool({"windowminimize", std::to_string(window)}));
  const std::optional<Box> out = catStandingOn(far, [&] { return catOnDesktop(); });
  ASSERT_TRUE(out);
  EXPECT_GT(out->bottom - out->top, 32) << describe(*out);
  EXPECT_TRUE(inBlocksOfTwo(probe->grabScreen(), *out, {0, 0}))
      << "screenshot " << saveScreenshot("desktop");
}

TEST_P(ScaledTibo, AClickOnTheCatOutThereReachesTheWindowUnderIt) {
  const WindowId under = probe->openWindow({800, 500, 1200, 900}, kOlive, true);
  ASSERT_NE(under, 0u) << "the test's window never became viewable";
  writeProfile("[Tibo]\nstate=1\nspleen=0\n");
  const Point rest{1000, 760};
  movePointer(rest);
  startScaledTibo();
  const std::optional<Box> cat = catStandingOn(rest, [&] { return catOnDesktop(); });
  ASSERT_TRUE(cat);
  expectAClickOnTheCatReaches(*cat, under);
}

// The profile keeps the program's own coordinates: a window moved at scale 2 is saved at half its
// place on the screen, and a place saved at scale 1 that is off this screen at scale 2 still
// comes up with its title bar on it, and is kept.
TEST_P(ScaledTibo, TheProfileKeepsTheProgramsOwnCoordinates) {
  const auto half = [](const Box& b) {  // every program pixel the screen's rectangle touches
    return Box{b.left / 2, b.top / 2, (b.right + 1) / 2, (b.bottom + 1) / 2};
  };
  ChildProcess& moving = startScaledTibo();
  WindowId window = windowOf(moving, "Tibo");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.xdotool({"windowmove", std::to_string(window), "400", "240"}));
  ASSERT_TRUE(eventually([&] { return probe->outerRect(window).left >= 300; })) << "not moved";
  const Box moved = probe->outerRect(window);
  probe->closeWindow(window);
  ASSERT_TRUE(moving.waitExit(kWaitMs)) << "still running after the window was closed";
  EXPECT_EQ(profileValue(profile(), "position"), rectText(half(moved))) << profile();

  const std::string saved = "900,700,1140,950";  // on this screen at scale 1
  writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=" + saved + "\n");
  ChildProcess& again = startScaledTibo();
  window = windowOf(again, "Tibo");
  ASSERT_NE(window, 0u);
  const Box screen = probe->screen();
  const Box outer = probe->outerRect(window);
  EXPECT_TRUE(outer.top >= screen.top && probe->clientRect(window).top <= screen.bottom &&
              outer.left < screen.right - 48 && outer.right > screen.left + 48)
      << "title bar at " << describe(outer) << ", screenshot " << saveScreenshot("unreachable");
  probe->closeWindow(window);
  ASSERT_TRUE(again.waitExit(kWaitMs)) << "still running after the window was closed";
  EXPECT_EQ(profileValue(profile(), "position"), saved) << profile();
}

// Without a window manager the program's own icon, at the bottom left, is the icon twice its
// size at scale 2.
class ScaledTiboWithoutManager : public TiboOnXvfb {
 protected:
  DesktopKind desktopKind() const override {
    return DesktopKind{.windowManager = "", .compositor = "", .screen = kScaledScreen};
  }
};

TEST_F(ScaledTiboWithoutManager, TheProgramsOwnIconIsTwiceItsSize) {
  fs::remove(session.profilePath());  // the first start ever: minimised, its icon shown
  programs.emplace_back(session.launch({TIBO_PROGRAM, "--scale", "2"}, "tibo"));
  const Box screen = probe->screen();
  const Box icon{0, screen.bottom - 64, 64, screen.bottom};
  EXPECT_TRUE(eventually([&] {
    const std::vector<Box> ours = probe->tiboWindows();
    return std::find(ours.begin(), ours.end(), icon) != ours.end();
  })) << "no 64 by 64 icon at the bottom left, screenshot "
      << saveScreenshot("no-icon");
}

INSTANTIATE_TEST_SUITE_P(Scale, ScaledTibo,
                         ::testing::Values(ScaleAsked{"command_line", {"--scale", "2"}, ""},
                                           ScaleAsked{"xft_dpi", {}, "Xft.dpi: 192\n"}),
                         [](const auto& run) { return run.param.name; });

}  // namespace
}  // namespace tibo::e2e
