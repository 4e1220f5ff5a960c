// How soon the desktop cat turns towards the pointer after it moves: under headless GNOME Shell
// and KWin, where the compositor tells tibo where the pointer is, and on Xvfb (with picom) for
// X's own pointer, by the same steps. Not a test: it prints what it measured.
//
//   pointer_latency gnome_shell|kwin|x11 [MOVES]
//
// The cat runs along a row towards the pointer; while it runs, the pointer jumps to the other
// row, straight over or under it. Measured from the moment the move is asked of the session (its
// pointer driver or xdotool) to the first look at the cat's window that shows the cat stepped
// towards the new row. The cat reads the pointer at its tick (every 120 ms) and shows the step
// it takes then at the next tick: one to two ticks is the most it can do.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/desktop_probe.h"
#include "tests/e2e/eventually.h"
#include "tests/e2e/x_session.h"
#include "tests/wayland/wayland_session.h"

namespace tibo::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = WaylandSession::kWidth, kHeight = WaylandSession::kHeight;
constexpr int kRows[] = {kHeight - 200, 250};  // the cat runs along these, in turn
constexpr int kStep = 6;                       // the least move that counts as a step (pixels)
constexpr int kTickMs = 120;

struct Point {
  int x = 0, y = 0;
};

// A session, a probe of its X display, and a way to move its pointer.
struct Desktop {
  std::unique_ptr<WaylandSession> wayland;
  std::unique_ptr<XSession> x;
  std::unique_ptr<DesktopProbe> probe;
  ChildProcess tibo;  // on Xvfb; in a Wayland session the session holds it
  std::function<bool(Point)> movePointer;
};

bool startWayland(Compositor compositor, Desktop& desktop, std::string& why) {
  desktop.wayland = std::make_unique<WaylandSession>();
  WaylandSession& session = *desktop.wayland;
  bool cannotStart = false;
  if (!session.start(compositor, why, cannotStart, TIBO_GNOME_EXTENSION)) return false;
  setenv("XAUTHORITY", session.xauthority().c_str(), 1);
  if (seteuid(session.uid()) != 0) return false;
  desktop.probe = std::make_unique<DesktopProbe>(session.display());
  if (seteuid(0) != 0) return false;
  session.writeProfile("[Tibo]\nstate=1\nspleen=0\n");
  session.launch({TIBO_PROGRAM}, "tibo");
  desktop.movePointer = [&session](Point to) { return session.movePointer(to.x, to.y); };
  return true;
}

bool startX(Desktop& desktop, std::string& why) {
  desktop.x = std::make_unique<XSession>();
  XSession& session = *desktop.x;
  DesktopKind kind;
  kind.compositor = "picom";  // the cat's window then has alpha, as under XWayland
  kind.screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  if (!session.start(why, kind)) return false;
  desktop.probe = std::make_unique<DesktopProbe>(session.display());
  std::filesystem::create_directories(session.profilePath().parent_path());
  std::ofstream(session.profilePath()) << "[Tibo]\nstate=1\nspleen=0\n";
  desktop.tibo = session.launch({TIBO_PROGRAM}, "tibo");
  // A warp alone raises no motion event, and tibo finds such a move only by a slow look: the
  // last pixel is moved as a mouse moves (XTest).
  desktop.movePointer = [&session](Point to) {
    return session.xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y - 1),
                            "mousemove_relative", "0", "1"});
  };
  return true;
}

// Where the cat shows: the pixels of its window that are not clear.
std::optional<Box> catAt(DesktopProbe& probe) {
  const std::optional<WindowId> window = probe.desktopCatWindow();
  if (!window) return std::nullopt;
  return shownBox(probe.grabWindow(*window));
}

int middleX(const Box& box) { return (box.left + box.right) / 2; }

// The cat's feet on the row: a running cat's drawing ends a few pixels above them.
bool onRow(const Box& cat, int row) { return cat.bottom >= row - 10 && cat.bottom <= row + 2; }

// One move: the cat runs along row `from`, the pointer jumps to row `to` over it; the time to
// the cat's first step towards that row, in milliseconds, or nullopt when it never came.
std::optional<double> oneMove(Desktop& desktop, int from, int to) {
  std::optional<Box> cat;
  if (!eventually([&] { return (cat = catAt(*desktop.probe)).has_value(); })) return std::nullopt;
  // At the nearer end of the row first, then running to the other end.
  const bool leftEnd = middleX(*cat) < kWidth / 2;
  const int start = leftEnd ? 100 : kWidth - 100, end = leftEnd ? kWidth - 100 : 100;
  if (!desktop.movePointer({start, from}) || !eventually([&] {
        cat = catAt(*desktop.probe);
        return cat && onRow(*cat, from) && std::abs(middleX(*cat) - start) <= 16;
      }))
    return std::nullopt;
  if (!desktop.movePointer({end, from}) || !eventually([&] {
        cat = catAt(*desktop.probe);
        return cat && onRow(*cat, from) && std::abs(middleX(*cat) - start) >= 64;
      }))
    return std::nullopt;
  // At any moment of the cat's tick: the look above came just after one of its steps.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % kTickMs));
  const int rowTop = cat->top;
  const auto asked = Clock::now();
  if (!desktop.movePointer({middleX(*cat), to})) return std::nullopt;
  const bool up = to < from;
  // Looked at every 2 ms (a look takes about one), finer than the tests' polls.
  for (const auto until = asked + std::chrono::seconds(3); Clock::now() < until;) {
    const std::optional<Box> now = catAt(*desktop.probe);
    if (now && (up ? rowTop - now->top : now->top - rowTop) >= kStep)
      return std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(at);
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

int measure(const std::string& where, int moves) {
  Desktop desktop;
  std::string why;
  const bool started = where == "gnome_shell" ? startWayland(Compositor::GnomeShell, desktop, why)
                       : where == "kwin"      ? startWayland(Compositor::KWin, desktop, why)
                       : where == "x11"       ? startX(desktop, why)
                                              : (why = "no such session: " + where, false);
  if (!started || !desktop.probe->connected()) {
    std::fprintf(stderr, "pointer_latency: %s\n", why.empty() ? "no X display" : why.c_str());
    return 1;
  }
  std::vector<double> took;
  int lost = 0;
  for (int i = 0; i < moves; ++i) {
    const std::optional<double> ms = oneMove(desktop, kRows[i % 2], kRows[(i + 1) % 2]);
    if (ms) {
      took.push_back(*ms);
      std::printf("move %2d: %6.1f ms\n", i + 1, *ms);
    } else {
      ++lost;
      std::printf("move %2d: the cat did not turn\n", i + 1);
    }
    std::fflush(stdout);
  }
  if (took.empty()) return 1;
  std::printf("%s: %zu moves, median %.0f ms, quartiles %.0f-%.0f ms, range %.0f-%.0f ms",
              where.c_str(), took.size(), quantile(took, 0.5), quantile(took, 0.25),
              quantile(took, 0.75), quantile(took, 0), quantile(took, 1));
  std::printf(" (median %.2f ticks); %d moves lost\n", quantile(took, 0.5) / kTickMs, lost);
  return lost ? 1 : 0;
}

}  // namespace
}  // namespace tibo::e2e

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: pointer_latency gnome_shell|kwin|x11 [MOVES]\n");
    return 2;
  }
  return tibo::e2e::measure(argv[1], argc == 3 ? std::atoi(argv[2]) : 20);
}
