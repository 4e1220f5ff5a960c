// Tibo under XWayland in headless Wayland sessions: the desktop cat follows the pointer the
// compositor reports, over native Wayland windows and the background, and clicks go through it;
// where the compositor tells no program where the pointer is, Tibo says so.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/desktop_probe.h"
#include "tests/e2e/eventually.h"
#include "tests/wayland/wayland_session.h"

namespace tibo::e2e {
namespace {

namespace fs = std::filesystem;

struct Point {
  int x = 0, y = 0;
};

std::string describe(Point p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// The cat stands on the pointer: its drawing ends just above it, round the middle of its cell.
bool standsOn(const Box& cat, Point pointer) {
  const Box cell{pointer.x - 16, pointer.y - 32, pointer.x + 16, pointer.y};
  return cat.left >= cell.left && cat.right <= cell.right && cat.top >= cell.top &&
         cat.bottom <= cell.bottom;
}

class TiboInWaylandSession : public ::testing::Test {
 protected:
  virtual Compositor compositor() const = 0;

  // Starts the session, skipping the test where its compositor cannot run here.
  // Under GNOME Shell, Tibo's extension is installed and enabled unless the test says not.
  void startSession(bool installExtension = true, bool enableExtension = true) {
    std::string why;
    bool cannotStart = false;
    const fs::path extension = installExtension ? TIBO_GNOME_EXTENSION : "";
    if (!session.start(compositor(), why, cannotStart, extension, enableExtension)) {
      if (cannotStart) GTEST_SKIP() << nameOf(compositor()) << " cannot start here: " << why;
      FAIL() << why;
    }
    // As the session's user: KWin's XWayland lets in only that user's connections.
    setenv("XAUTHORITY", session.xauthority().c_str(), 1);
    ASSERT_EQ(seteuid(session.uid()), 0);
    probe = std::make_unique<DesktopProbe>(session.display());
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_TRUE(probe->connected()) << "cannot open XWayland's display " << session.display();
  }

  // A native window of the tests' own, and where the compositor put it: found by moving the
  // pointer over the screen until the window says the pointer is over it.
  std::optional<Box> openNativeWindow() {
    session.launch({TIBO_NATIVE_WINDOW, "400", "300"}, "native");
    if (!eventually([&] { return session.output("native").find("shown") != std::string::npos; }))
      return std::nullopt;
    for (int y = 150; y < WaylandSession::kHeight; y += 100)
      for (int x = 100; x < WaylandSession::kWidth; x += 120) {
        const std::size_t before = session.output("native").size();
        if (!session.movePointer(x, y)) return std::nullopt;
        std::optional<Point> inside;
        eventually(
            [&] {
              const std::string added = session.output("native").substr(before);
              std::smatch at;
              static const std::regex kAt("at (-?[0-9]+) (-?[0-9]+)");
              if (!std::regex_search(added, at, kAt)) return false;
              inside = Point{std::stoi(at[1]), std::stoi(at[2])};
              return true;
            },
            300);
        if (inside)
          return Box{x - inside->x, y - inside->y, x - inside->x + 400, y - inside->y + 300};
      }
    return std::nullopt;
  }

  // Starts the session, a native window and tibo's desktop cat; where the window is, or nullopt
  // once the test has failed or been skipped.
  std::optional<Box> startCatBesideANativeWindow() {
    startSession();
    if (IsSkipped() || HasFatalFailure()) return std::nullopt;
    const std::optional<Box> native = openNativeWindow();
    if (!native) {
      ADD_FAILURE() << "the native window did not show, or the pointer never came over it";
      return std::nullopt;
    }
    startDesktopCat();
    return native;
  }

  // Starts tibo minimised: its cat out on the desktop, heading for the pointer.
  void startDesktopCat() {
    session.writeProfile("[Tibo]\nstate=1\nspleen=0\n");
    session.launch({TIBO_PROGRAM}, "tibo");
  }

  // Starts tibo in its window at `position` (left,top,right,bottom); the window once shown.
  std::optional<WindowId> startInItsWindow(const std::string& position) {
    session.writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=" + position + "\n");
    ChildProcess& tibo = session.launch({TIBO_PROGRAM}, "tibo");
    std::optional<WindowId> window;
    if (!eventually([&] {
          return (window = probe->windowTitled("Tibo", tibo.pid())) && probe->viewable(*window);
        }))
      return std::nullopt;
    return window;
  }

  // Where the desktop cat shows: the pixels its window does not leave clear.
  std::optional<Box> desktopCat() {
    const std::optional<WindowId> window = probe->desktopCatWindow();
    if (!window) return std::nullopt;
    return shownBox(probe->grabWindow(*window));
  }

  // Moves the pointer to `to` and waits for the cat to stand there.
  ::testing::AssertionResult catReaches(Point to) {
    if (!session.movePointer(to.x, to.y))
      return ::testing::AssertionFailure() << "the pointer could not be moved to " << describe(to);
    std::optional<Box> last;
    if (eventually([&] { return (last = desktopCat()) && standsOn(*last, to); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the cat did not reach the pointer at " << describe(to) << "; last seen at "
           << (last ? e2e::describe(*last) : std::string("nowhere"))
           << "; tibo said: " << stderrOf("tibo");
  }

  std::string stderrOf(const std::string& label) {
    std::ifstream in(session.logPath(label, "err"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  WaylandSession session;
  std::unique_ptr<DesktopProbe> probe;
};

// A test of one compositor each.
class OnEachCompositor : public TiboInWaylandSession,
                         public ::testing::WithParamInterface<Compositor> {
 protected:
  Compositor compositor() const override { return GetParam(); }
};

class PointerFromCompositor : public OnEachCompositor {};

TEST_P(PointerFromCompositor, TheDesktopCatReachesThePointerOverANativeWindowAndTheBackground) {
  const std::optional<Box> native = startCatBesideANativeWindow();
  if (!native) return;
  const Point overNative{native->left + 300, native->top + 200};
  EXPECT_TRUE(catReaches(overNative)) << "native window at " << e2e::describe(*native);
  const Point overBackground{native->left > 300 ? native->left - 200 : native->right + 200,
                             native->bottom - 50};
  EXPECT_TRUE(catReaches(overBackground)) << "native window at " << e2e::describe(*native);
}

// A click on the cat goes to the native window under it (GNOME Shell, where the shell's
// extension lets the pointer through the cat's window: mutter 43 applies its empty input
// shape only until the window is next drawn; KWin takes the clicks in an X window's rectangle
// whatever its input shape).
class ClickThroughTheCat : public OnEachCompositor {};

TEST_P(ClickThroughTheCat, AClickOnTheDesktopCatReachesTheNativeWindowUnderIt) {
  const std::optional<Box> native = startCatBesideANativeWindow();
  if (!native) return;
  const Point rest{native->left + 200, native->top + 150};
  ASSERT_TRUE(catReaches(rest));
  // A pixel the cat shows, and a click there.
  const std::optional<WindowId> window = probe->desktopCatWindow();
  ASSERT_TRUE(window);
  const Picture cat = probe->grabWindow(*window);
  std::optional<Point> onCat;
  for (int y = cat.area.top; !onCat && y < cat.area.bottom; ++y)
    for (int x = cat.area.left; !onCat && x < cat.area.right; ++x)
      if (cat.at(x, y) >> 24 == 0xFF) onCat = Point{x, y};
  ASSERT_TRUE(onCat) << "the cat shows no opaque pixel";
  ASSERT_TRUE(session.movePointer(onCat->x, onCat->y, true));
  EXPECT_TRUE(eventually([&] {
    return session.output("native").find("press") != std::string::npos;
  })) << "the native window under the cat at "
      << describe(*onCat) << " got no click";
}

INSTANTIATE_TEST_SUITE_P(Compositors, ClickThroughTheCat, ::testing::Values(Compositor::GnomeShell),
                         [](const auto& param) { return nameOf(param.param); });

INSTANTIATE_TEST_SUITE_P(Compositors, PointerFromCompositor,
                         ::testing::Values(Compositor::GnomeShell, Compositor::KWin),
                         [](const auto& param) { return nameOf(param.param); });

// In its window the cat heads for the pointer out over the native window too: to the edge of
// its window nearest the pointer.
class WindowModeFollows : public OnEachCompositor {};

TEST_P(WindowModeFollows, TheCatInItsWindowGoesToTheEdgeNearestThePointerOutside) {
  startSession();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(openNativeWindow()) << "the native window did not show";
  session.writeProfile("[Tibo]\nstate=3\nspleen=0\nposition=10,100,250,350\n");
  ChildProcess& tibo = session.launch({TIBO_PROGRAM}, "tibo");
  std::optional<WindowId> window;
  ASSERT_TRUE(eventually([&] {
    return (window = probe->windowTitled("Tibo", tibo.pid())).has_value();
  })) << "no window titled Tibo";
  // Below the window, then right of it: the cat ends at that edge of its window, across from
  // the pointer, not in a corner.
  struct Edge {
    Point pointer;
    bool right;
  };
  for (const Edge edge : {Edge{{130, 700}, false}, Edge{{1000, 200}, true}}) {
    ASSERT_TRUE(session.movePointer(edge.pointer.x, edge.pointer.y));
    std::optional<Box> cat;
    Box client;
    EXPECT_TRUE(eventually([&] {
      Picture picture = probe->grabWindow(*window);
      for (std::uint32_t& pixel : picture.pixels) pixel &= 0xFFFFFF;  // colours alone
      client = picture.area;
      cat = catBox(picture, picture.commonest());
      return cat &&
             (edge.right ? cat->right >= client.right - 4 : cat->bottom >= client.bottom - 4);
    })) << "pointer at "
        << describe(edge.pointer) << ", window at " << e2e::describe(client) << ", cat at "
        << (cat ? e2e::describe(*cat) : std::string("nowhere"));
  }
}

INSTANTIATE_TEST_SUITE_P(Compositors, WindowModeFollows,
                         ::testing::Values(Compositor::GnomeShell, Compositor::KWin),
                         [](const auto& param) { return nameOf(param.param); });

// Where no source of the pointer exists, one line says so, and what the cat does instead.
struct NoticeCase {
  const char* name;
  Compositor compositor;
  bool extensionInstalled, extensionEnabled;
  const char* said;
};
void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.name; }

class NoPointerSource : public TiboInWaylandSession,
                        public ::testing::WithParamInterface<NoticeCase> {
 protected:
  Compositor compositor() const override { return GetParam().compositor; }
};

TEST_P(NoPointerSource, OneLineSaysSo) {
  startSession(GetParam().extensionInstalled, GetParam().extensionEnabled);
  if (IsSkipped() || HasFatalFailure()) return;
  startDesktopCat();
  std::string said;
  ASSERT_TRUE(eventually([&] { return (said = stderrOf("tibo")).find('\n') != std::string::npos; }))
      << "tibo said nothing";
  EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
  EXPECT_NE(said.find("over tibo's own windows only"), std::string::npos) << said;
  // Once, and alone.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << stderrOf("tibo");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, NoPointerSource,
    ::testing::Values(
        NoticeCase{"sway", Compositor::Sway, false, false,
                   "this Wayland session (sway) does not tell programs where the pointer is"},
        NoticeCase{"weston", Compositor::Weston, false, false,
                   "this Wayland session (weston) does not tell programs where the pointer is"},
        NoticeCase{"gnome_shell_extension_not_enabled", Compositor::GnomeShell, true, false,
                   "enable it with \"gnome-extensions enable tibo-pointer@example.org\""},
        NoticeCase{"gnome_shell_extension_not_installed", Compositor::GnomeShell, false, false,
                   "tibo-pointer@example.org that tells the cat where the pointer is is not "
                   "installed"}),
    [](const auto& param) { return std::string(param.param.name); });

// The desktop cat shows its frame of the moment and nothing of the frames before, whether or
// not the compositor clips X windows to their shape (wlroots does not): its window has every
// pixel round the cat clear, and once the cat has run across the background and stopped, the
// screen as the compositor shows it is the background but for the cat.
class DesktopCatDrawing : public OnEachCompositor {
 protected:
  // How far a pointer's image reaches round its hot spot, a window's shadow round the window,
  // and how high GNOME Shell's top bar is.
  static constexpr int kCursorReach = 32;
  static constexpr int kShadowReach = 24;
  static constexpr int kTopBarHeight = 32;

  // Starts tibo in its window, takes the pointer over the window and minimises it from the
  // window's menu: the cat runs out across the desktop to the pointer, where tibo saw it last
  // in every session. Where the pointer was left.
  std::optional<Point> minimiseOverTheWindow() {
    const std::optional<WindowId> window = startInItsWindow("900,300,1140,550");
    if (!window) {
      ADD_FAILURE() << "no window titled Tibo";
      return std::nullopt;
    }
    // Where the compositor puts it in the end (sway centres a floating window).
    Box client = probe->clientRect(*window);
    eventually([&] {
      const Box before = client;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return (client = probe->clientRect(*window)) == before;
    });
    const Point over{client.left + 40, client.top + 60};
    // The first click only brings the pointer into the window (under sway and weston): the
    // left button's, which does nothing there.
    if (!session.movePointer(over.x, over.y, true) ||
        !eventually(
            [&] {
              return session.movePointer(over.x, over.y, true, true) &&
                     eventually([&] { return probe->popupMenuShown(); }, 1000);
            },
            10000)) {
      ADD_FAILURE() << "the right button opened no menu over the window at "
                    << e2e::describe(client);
      return std::nullopt;
    }
    // From the bottom: about, options, Close, Maximize, Minimize.
    if (!session.run({"xdotool", "key", "--delay", "50", "Up", "Up", "Up", "Up", "Up", "Return"},
                     "keys")) {
      ADD_FAILURE() << "the keys could not be sent";
      return std::nullopt;
    }
    return over;
  }

  bool knowsThePointer() const {
    return compositor() == Compositor::GnomeShell || compositor() == Compositor::KWin;
  }

  // The screen once it shows the same twice in a row (weston fades in at its start).
  std::optional<Picture> screenAtRest(std::string& why) {
    std::optional<Picture> last = session.screenshot(why), now;
    eventually([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      now = session.screenshot(why);
      if (now && last && now->pixels == last->pixels) return true;
      last = now;
      return false;
    });
    return now;
  }

  // Watches the cat's window until the cat has set off and then stood still for a second;
  // where it stopped. A cat that never sets off is reported where it stays (a loaded shell may
  // tell the first pointer position late, so standing still at the start is no rest).
  std::optional<Box> catAtRest(std::optional<Box>& first) {
    constexpr int kSetOffDistance = 16;  // beyond what a change of picture in place moves
    std::optional<Box> last;
    bool setOff = false;
    auto still = std::chrono::steady_clock::now();
    const auto deadline = still + std::chrono::seconds(15);
    for (; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
      const std::optional<WindowId> window = probe->desktopCatWindow();
      const Picture picture = window ? probe->grabWindow(*window) : Picture{};
      const std::optional<Box> shown = shownBox(picture);
      if (!shown) continue;
      // KWin takes every click in an X window's rectangle: there the window is the cat's box.
      if (compositor() == Compositor::KWin && picture.area != *shown) {
        ADD_FAILURE() << "the window " << e2e::describe(picture.area) << " is larger than the cat "
                      << e2e::describe(*shown);
        return std::nullopt;
      }
      if (shown->width() > 32 || shown->height() > 32) {
        ADD_FAILURE() << "the window shows " << e2e::describe(*shown);
        return std::nullopt;
      }
      if (!first) first = shown;
      const auto now = std::chrono::steady_clock::now();
      if (shown != last) {
        setOff =
            setOff || std::abs(shown->left - first->left) + std::abs(shown->top - first->top) >=
                          kSetOffDistance;
        last = shown;
        still = now;
      } else if (setOff && now - still > std::chrono::seconds(1)) {
        return last;
      }
    }
    if (!setOff) return last;
    ADD_FAILURE() << "the cat did not stop; last seen at "
                  << (last ? e2e::describe(*last) : std::string("nowhere"))
                  << "; tibo said: " << stderrOf("tibo");
    return std::nullopt;
  }
};

TEST_P(DesktopCatDrawing, ShowsNoPixelsOfEarlierFrames) {
  startSession();
  if (IsSkipped() || HasFatalFailure()) return;
  std::string why;
  const std::optional<Picture> background = screenAtRest(why);
  ASSERT_TRUE(background) << why;
  // Where the compositor tells where the pointer is, the cat runs to it from the start;
  // elsewhere to where tibo saw it over its window.
  std::optional<Point> pointer;
  if (knowsThePointer()) {
    startDesktopCat();
    pointer = Point{900, 500};
    ASSERT_TRUE(session.movePointer(pointer->x, pointer->y));
  } else {
    pointer = minimiseOverTheWindow();
  }
  if (HasFailure()) return;
  // The cat runs from its icon towards the pointer, changing frames as it goes.
  std::optional<Box> first;
  const std::optional<Box> rest = catAtRest(first);
  if (HasFailure()) return;
  ASSERT_TRUE(first && rest) << "no desktop cat came; tibo said: " << stderrOf("tibo");
  ASSERT_GE(std::abs(first->left - rest->left) + std::abs(first->top - rest->top), 64)
      << "the cat ran only from " << e2e::describe(*first) << " to " << e2e::describe(*rest);
  const std::optional<Picture> screen = session.screenshot(why);
  ASSERT_TRUE(screen) << why;
  ASSERT_EQ(screen->area, background->area);
  ASSERT_EQ(desktopCat(), rest) << "the cat moved while the screen was taken";
  // What else may differ: the other windows (tibo's icon) with their shadows, the pointer
  // where the compositor draws it itself, GNOME Shell's top bar (its clock, the sign of the
  // pointer driver's remote desktop session).
  std::vector<Box> others{*rest};
  if (compositor() == Compositor::GnomeShell)
    others.push_back(Box{0, 0, WaylandSession::kWidth, kTopBarHeight});
  for (const Point at : {Point{}, *pointer})  // where it started (weston draws it at 0,0)
    others.push_back(Box{at.x, at.y, at.x, at.y}.grown(kCursorReach));
  const std::optional<WindowId> cat = probe->desktopCatWindow();
  const Box catWindow = cat ? probe->clientRect(*cat) : Box{};
  for (const Box& window : probe->windowsOnTheDesktop())
    if (window != catWindow) others.push_back(window.grown(kShadowReach));
  const Box left = differingArea(*background, *screen, others);
  if (!left.empty()) {
    const fs::path folder = fs::path(TIBO_WAYLAND_ARTIFACTS) / nameOf(compositor());
    fs::create_directories(folder);
    writePng(*background, folder / "background.png");
    writePng(*screen, folder / "screen.png");
    ADD_FAILURE() << "the screen differs from the background in " << e2e::describe(left)
                  << " outside the cat at " << e2e::describe(*rest) << " (it came from "
                  << e2e::describe(*first) << "; the pictures are in " << folder.string() << ")";
  }
}

// Where the compositor does not iconify windows (sway, weston), tibo's own icon stands for the
// minimised window, and the screen shows its picture: weston once showed a blank square.
class OwnIcon : public DesktopCatDrawing {
 protected:
  // What the icon's picture window holds (0xAARRGGBB), found among tibo's windows.
  std::optional<Picture> iconPicture() {
    const std::optional<WindowId> cat = probe->desktopCatWindow();
    for (const WindowId window : probe->tiboWindowIds()) {
      if (window == cat) continue;
      Picture picture = probe->grabWindow(window);
      if (picture.area.width() == 32 && picture.area.height() == 32 && !picture.pixels.empty())
        return picture;
    }
    return std::nullopt;
  }
};

TEST_P(OwnIcon, ShowsItsPicture) {
  startSession();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(minimiseOverTheWindow());
  // Read once the cat, which comes out beside the icon, has run off to the pointer.
  std::optional<Box> first;
  ASSERT_TRUE(catAtRest(first));
  std::optional<Picture> icon;
  ASSERT_TRUE(eventually([&] { return (icon = iconPicture()).has_value(); }))
      << "no icon of tibo's own came";
  // Its opaque pixels as they are, on the screen as the compositor shows it.
  int wrong = 0, opaque = 0;
  std::string why;
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Picture> screen = session.screenshot(why);
        if (!screen) return false;
        wrong = opaque = 0;
        for (int y = icon->area.top; y < icon->area.bottom; ++y)
          for (int x = icon->area.left; x < icon->area.right; ++x)
            if (icon->at(x, y) >> 24 == 0xFF) {
              ++opaque;
              wrong += (screen->at(x, y) & 0xFFFFFF) != (icon->at(x, y) & 0xFFFFFF);
            }
        return opaque > 0 && wrong == 0;
      },
      5000))
      << wrong << " of the icon's " << opaque << " opaque pixels at " << e2e::describe(icon->area)
      << " show otherwise " << why;
}

INSTANTIATE_TEST_SUITE_P(Compositors, OwnIcon,
                         ::testing::Values(Compositor::Sway, Compositor::Weston),
                         [](const auto& param) { return nameOf(param.param); });

// The main window comes up with the size it asks for, its frame included where the
// compositor tells it: weston's window manager reparents it into a frame that holds an
// invisible shadow too, which once made the window smaller by that shadow.
class MainWindow : public OnEachCompositor {};

TEST_P(MainWindow, ComesUpAtItsSize) {
  startSession();
  if (IsSkipped() || HasFatalFailure()) return;
  const std::optional<WindowId> window = startInItsWindow("10,100,250,350");
  ASSERT_TRUE(window) << "no window titled Tibo";
  // Read once tibo has fitted its window to the frame it found (within its first 2 s shown).
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const Box outer = probe->outerRect(*window);
  EXPECT_EQ(outer.width(), 240) << "the window is " << e2e::describe(outer) << ", its client area "
                                << e2e::describe(probe->clientRect(*window));
  EXPECT_EQ(outer.height(), 250) << "the window is " << e2e::describe(outer);
}

INSTANTIATE_TEST_SUITE_P(Compositors, MainWindow,
                         ::testing::Values(Compositor::Sway, Compositor::Weston,
                                           Compositor::GnomeShell, Compositor::KWin),
                         [](const auto& param) { return nameOf(param.param); });

INSTANTIATE_TEST_SUITE_P(Compositors, DesktopCatDrawing,
                         ::testing::Values(Compositor::Sway, Compositor::Weston,
                                           Compositor::GnomeShell, Compositor::KWin),
                         [](const auto& param) { return nameOf(param.param); });

}  // namespace
}  // namespace tibo::e2e
