// The backend on a live display: waiting, exposures, pointer, active window, cursor, instances.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/x11/tests/x11_test_support.h"

#include <X11/extensions/Xfixes.h>

namespace tibo::x11 {
namespace {

constexpr HWND kDesktop = RecordingHost::kDesktop;
constexpr HWND kWindow = 30;

using Backend = OnDisplay;

// A main window of the tests' own, asked for at `requested`.
win::NativeWindow overlapped(const char* title, RECT requested) {
  win::NativeWindow native;
  native.handle = kWindow;
  native.title = title;
  native.style = win::WS_OVERLAPPEDWINDOW;
  native.requested = requested;
  return native;
}

// The sockets this process holds open.
int openSockets() {
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++sockets;
  }
  return sockets;
}

// Without its tick pipeline the backend holds one connection to the display, and draws, reads
// the pointer and waits on it; with it, the second connection too.
TEST(BackendConnections, ThePlainBackendHoldsOneConnection) {
  struct Case {
    TickPipelineUse use;
    bool runs;
    int connections;
  };
  for (const Case& c :
       {Case{TickPipelineUse::Plain, false, 1}, Case{TickPipelineUse::Used, true, 2}}) {
    const int before = openSockets();
    RecordingHost link;
    std::unique_ptr<X11Backend> backend =
        X11Backend::open(nullptr, link, kTestProgram, DesktopDrawing::OwnWindow, c.use);
    ASSERT_TRUE(backend) << "no display: run through the CTest fixture";
    EXPECT_EQ(backend->tickPipelineRuns(), c.runs);
    EXPECT_EQ(openSockets() - before, c.connections) << (c.runs ? "with" : "without");
    // It draws, reads and waits there all the same.
    backend->showWindow(kDesktop, win::SW_SHOWNORMAL);
    const RECT area{40, 40, 56, 56};
    const std::vector<Pixel> cat(16 * 16, 0x336699);
    backend->writePixels(kDesktop, area, cat.data(), 16);
    std::vector<Pixel> read(cat.size());
    backend->readPixels(kDesktop, area, read.data(), 16);
    EXPECT_EQ(read, cat);
    win::Task task;
    const DWORD start = backend->now();
    backend->wait(task, start + 50);
    EXPECT_GE(backend->now() - start, 50u);
    XWarpPointer(backend->display(), None, DefaultRootWindow(backend->display()), 0, 0, 0, 0, 77,
                 66);
    XSync(backend->display(), False);
    EXPECT_EQ(backend->cursorPos(), (POINT{77, 66}));
  }
}

TEST_F(Backend, WaitReturnsAtTheDeadlineWhenNothingHappens) {
  win::Task task;
  const DWORD start = backend->now();
  backend->wait(task, start + 150);
  EXPECT_GE(backend->now() - start, 150u);
  EXPECT_TRUE(link.exposures.empty());
}

TEST_F(Backend, OthersRepaintingTheDesktopReachTheDesktopWindow) {
  // Another program's window appears and goes: the desktop under it needs repainting.
  const Window window = other.mappedWindow(100, 100, 80, 60);
  XDestroyWindow(other.display(), window);
  XSync(other.display(), False);
  win::Task task;
  ASSERT_TRUE(pumpUntil(*backend, "the desktop's exposure where the window was",
                        [&] { return !link.exposures.empty(); }));
  for (const RecordingHost::Exposed& e : link.exposures) {
    EXPECT_EQ(e.window, kDesktop);
    EXPECT_LT(e.area.left, e.area.right);
  }
  // The wait that saw them returned without waiting for its deadline.
  link.exposures.clear();
  const Window again = other.mappedWindow(100, 100, 80, 60);
  XDestroyWindow(other.display(), again);
  XSync(other.display(), False);
  const DWORD start = backend->now();
  backend->wait(task, start + kWaitMs);
  EXPECT_FALSE(link.exposures.empty());
  EXPECT_LT(backend->now() - start, static_cast<DWORD>(kWaitMs));
}

TEST_F(Backend, AnEventWhileTheTickIsHeldLetsTheProgramAnswerAtOnce) {
  win::Task task;
  // Another program's window goes while the program waits for a tick 180 ms away (its pointer
  // question waits in the server until then).
  const Window window = other.mappedWindow(100, 100, 80, 60);
  std::thread program([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    XDestroyWindow(other.display(), window);
    XSync(other.display(), False);
  });
  const DWORD start = backend->now();
  backend->wait(task, start + 180);
  program.join();
  // The desktop's repaint woke the wait, and the pointer is there without waiting for the tick.
  EXPECT_FALSE(link.exposures.empty());
  backend->cursorPos();
  EXPECT_LT(backend->now() - start, 150u);
}

TEST_F(Backend, PointerIsReadInScreenCoordinates) {
  XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, 123, 234);
  XSync(other.display(), False);
  EXPECT_EQ(backend->cursorPos(), (POINT{123, 234}));
}

// A pointer at rest is taken from the last answer; moved as a mouse moves it, or warped by
// another program, it is seen where it went.
TEST_F(Backend, APointerAtRestIsSeenWhereverItIsMovedOrWarped) {
  XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, 100, 100);
  XSync(other.display(), False);
  win::Task task;
  const auto seenAt = [&](POINT at) {
    return pumpUntil(
        *backend, "the pointer seen at (" + std::to_string(at.x) + "," + std::to_string(at.y) + ")",
        [&] { return backend->cursorPos() == at; });
  };
  ASSERT_TRUE(seenAt(POINT{100, 100})) << "the pointer where it was warped first";
  backend->wait(task, backend->now() + 130);  // at rest: asked once more, then not
  backend->wait(task, backend->now() + 130);
  ASSERT_EQ(std::system("xdotool mousemove_relative 5 0"), 0);
  EXPECT_TRUE(seenAt(POINT{105, 100})) << "the pointer moved as a mouse moves it";
  backend->wait(task, backend->now() + 130);
  backend->wait(task, backend->now() + 130);
  XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, 200, 150);
  XSync(other.display(), False);
  EXPECT_TRUE(seenAt(POINT{200, 150})) << "the pointer warped by another program";
}

// The desktop in a window of its own: the program's drawing goes on a connection of its own.
class DrawingOnSecondConnection : public OnDisplay {
 protected:
  DrawingOnSecondConnection() : OnDisplay(DesktopDrawing::OwnWindow) {}
};

// While the pointer moves, each tick's drawing and the question for the next tick's pointer go
// out together, and the answer waits for that tick: a wait sleeps once, until its deadline,
// without being woken in between by the answer.
TEST_F(DrawingOnSecondConnection, AMovingPointersAnswerDoesNotWakeTheWaitBeforeTheTick) {
  win::NativeWindow native = overlapped("Ticks", RECT{20, 20, 220, 220});
  ASSERT_TRUE(backend->createWindow(native));
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  ASSERT_TRUE(pumpUntil(*backend, "the shown window's first placement report",
                        [&] { return !link.placements.empty(); }));
  win::Task task;
  std::vector<Pixel> frame(32 * 32);
  for (int tick = 0; tick < 6; ++tick) {
    // Warped to a new place each tick: the pointer is asked for at every tick.
    XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, 100 + 10 * tick, 100);
    XSync(other.display(), False);
    backend->cursorPos();
    std::fill(frame.begin(), frame.end(), static_cast<Pixel>(0x102030 * (tick + 1)) & 0xFFFFFF);
    backend->writePixels(kWindow, RECT{0, 0, 32, 32}, frame.data(), 32);
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    const DWORD start = backend->now();
    backend->wait(task, start + 120);
    getrusage(RUSAGE_THREAD, &after);
    if (tick < 2) continue;  // the first answers settle whether it moves
    EXPECT_GE(backend->now() - start, 120u) << "tick " << tick;
    EXPECT_LE(after.ru_nvcsw - before.ru_nvcsw, 1) << "the wait of tick " << tick << " was woken";
  }
}

TEST_F(Backend, ActiveWindowIsOursByHandleOrAnotherProgramsByItsOuterRectangle) {
  win::NativeWindow native = overlapped("Tibo", RECT{300, 200, 540, 440});
  ASSERT_TRUE(backend->createWindow(native));
  backend->showWindow(kWindow, win::SW_SHOWNORMAL);
  other.activate(backend->nativeWindow(kWindow));
  ASSERT_TRUE(pumpUntil(*backend, "our window to become the active one",
                        [&] { return backend->activeWindow() == kWindow; }));
  RECT outer;
  EXPECT_FALSE(backend->foreignActiveWindow(&outer));

  // Another program's window, with openbox's frame round it.
  const Window theirs = other.mappedWindow(40, 50, 200, 100);
  other.activate(theirs);
  ASSERT_TRUE(pumpUntil(*backend, "their window to become the active one",
                        [&] { return backend->activeWindow() == 0; }));
  ASSERT_TRUE(backend->foreignActiveWindow(&outer));
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(other.display(), theirs, other.root(), 0, 0, &x, &y, &child);
  const std::vector<long> frame = other.longs(theirs, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(outer,
            (RECT{static_cast<std::int16_t>(x - frame[0]), static_cast<std::int16_t>(y - frame[2]),
                  static_cast<std::int16_t>(x + 200 + frame[1]),
                  static_cast<std::int16_t>(y + 100 + frame[3])}));
  EXPECT_EQ(outer.left, 40);  // the frame's corner is where the window asked to be

  // It moves: the rectangle follows.
  XMoveWindow(other.display(), theirs, 100, 120);
  XSync(other.display(), False);
  ASSERT_TRUE(pumpUntil(*backend, "the active window's rectangle to follow its move", [&] {
    backend->activeWindow();
    return backend->foreignActiveWindow(&outer) && outer.left == 100;
  }));
  EXPECT_EQ(outer.top, 120);

  // It closes between two calls: no rectangle, and nothing breaks.
  XDestroyWindow(other.display(), theirs);
  XSync(other.display(), False);
  EXPECT_FALSE(backend->foreignActiveWindow(&outer) && backend->activeWindow() != 0);
  EXPECT_TRUE(pumpUntil(*backend, "the closed active window to be forgotten",
                        [&] { return !backend->foreignActiveWindow(&outer); }));
}

TEST_F(Backend, AWindowManagerThatNamesNoActiveWindowMeansNoneWhereverTheFocusIs) {
  const Window theirs = other.mappedWindow(40, 50, 200, 100);
  other.activate(theirs);
  RECT outer;
  ASSERT_TRUE(pumpUntil(*backend, "their window to become the active one", [&] {
    backend->activeWindow();
    return backend->foreignActiveWindow(&outer);
  }));
  // The window manager takes its word back; the focus stays on their window. (Taken away
  // again while openbox, its focus still settling, may name the window once more.)
  EXPECT_TRUE(pumpUntil(*backend, "no window to be active once the property is gone", [&] {
    XDeleteProperty(other.display(), other.root(), other.atom("_NET_ACTIVE_WINDOW"));
    XSync(other.display(), False);
    return backend->activeWindow() == 0 && !backend->foreignActiveWindow(&outer);
  }));
  other.destroyManaged(theirs);
}

TEST_F(Backend, DesktopCursorIsTheRootWindowsCursor) {
  std::array<std::uint8_t, 128> andPlane{};
  std::array<std::uint8_t, 128> xorPlane{};
  andPlane.fill(0xFF);
  andPlane[12 * 4 + 1] = 0x00;  // row 12, pixels 8..15 drawn black
  const win::CursorResource mouse{"TIBO_CUR", 32, 32, 15, 12, andPlane.data(), xorPlane.data()};
  int eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XFixesQueryExtension(other.display(), &eventBase, &errorBase));
  XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, 630, 470);  // over the bare desktop
  XSync(other.display(), False);

  backend->setCursor(kDesktop, &mouse);
  XSync(backend->display(), False);
  XFixesCursorImage* shown = XFixesGetCursorImage(other.display());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 32);
  EXPECT_EQ(shown->xhot, 15);
  EXPECT_EQ(shown->yhot, 12);
  EXPECT_EQ(shown->pixels[12 * 32 + 8] & 0xFFFFFFFF, 0xFF000000u);  // opaque black
  EXPECT_EQ(shown->pixels[0] >> 24, 0u);                            // transparent
  XFree(shown);

  backend->setCursor(kDesktop, nullptr);  // the arrow again
  XSync(backend->display(), False);
  shown = XFixesGetCursorImage(other.display());
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->xhot, 15);
  XFree(shown);
}

TEST_F(Backend, InstancesOnOneDisplayFindTheirPredecessor) {
  RecordingHost secondLink;
  std::unique_ptr<X11Backend> second = X11Backend::open(nullptr, secondLink, kTestProgram);
  ASSERT_TRUE(second);
  win::Task task;
  EXPECT_EQ(backend->previousInstance(task), 0);
  const unsigned char ordinal[2] = {1, 0};
  backend->publishInstanceData(task, ordinal, 2);

  const HINSTANCE previous = second->previousInstance(task);
  EXPECT_EQ(previous, 500);  // a handle from the core's table, for the other process
  unsigned char read[2] = {};
  EXPECT_EQ(second->readInstanceData(previous, read, 2), 2);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(second->readInstanceData(999, read, 2), 0);  // not an instance it knows

  second->instanceEnded(task);
  EXPECT_EQ(secondLink.released, std::vector<HINSTANCE>{500});
  backend->instanceEnded(task);
}

TEST_F(Backend, AStopSignalAsksEveryWindowToClose) {
  win::NativeWindow native;
  native.handle = kWindow;
  native.style = win::WS_OVERLAPPEDWINDOW;
  native.requested = RECT{300, 200, 540, 440};
  ASSERT_TRUE(backend->createWindow(native));
  std::raise(SIGTERM);  // as `kill` or Ctrl+C would; the handler only notes it
  ASSERT_TRUE(pumpUntil(*backend, "the close command the signal asks for",
                        [&] { return !link.posts.empty(); }));
  EXPECT_EQ(link.posts.front().window, kWindow);
  EXPECT_EQ(link.posts.front().message, win::WM_SYSCOMMAND);
  EXPECT_EQ(link.posts.front().wParam, win::SC_CLOSE);
}

}  // namespace
}  // namespace tibo::x11
