// Placement reports while a window manager played by the test manages a window step by step, on
// a display of the test's own: what the backend reports when it reads the window between the
// steps, and when the server's events about a step are still on their way.

#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

constexpr HWND kWindow = 30;

// openbox's frame: a title bar of 20 pixels, a border of 1 and a bottom grip of 5.
constexpr int kFrameLeft = 1, kFrameRight = 1, kFrameTop = 20, kFrameBottom = 5;

// A window manager of the test's own: it holds the root's redirection, and manages a window in
// the steps openbox takes, each when the test says.
class SteppedManager {
 public:
  // False when another client manages the display already.
  bool take() {
    refused_ = false;
    XErrorHandler previous = XSetErrorHandler(refusal);
    XSelectInput(client_.display(), client_.root(),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(client_.display(), False);
    XSetErrorHandler(previous);
    return !refused_;
  }

  // The window that asks to be mapped; None if none does within the test's wait.
  Window mapRequested() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    XEvent event;
    while (!XCheckTypedEvent(client_.display(), MapRequest, &event)) {
      if (std::chrono::steady_clock::now() >= deadline) return None;
      pollfd connection{ConnectionNumber(client_.display()), POLLIN, 0};
      poll(&connection, 1, 50);
    }
    return event.xmaprequest.window;
  }

  // The window goes into a new frame at the screen's corner, where it sits before the window
  // manager has placed it.
  void reparent(Window window) {
    window_ = window;
    XWindowAttributes attributes{};
    XGetWindowAttributes(client_.display(), window, &attributes);
    width_ = attributes.width;
    height_ = attributes.height;
    frame_ =
        XCreateSimpleWindow(client_.display(), client_.root(), 0, 0,
                            static_cast<unsigned>(width_ + kFrameLeft + kFrameRight),
                            static_cast<unsigned>(height_ + kFrameTop + kFrameBottom), 0, 0, 0);
    XReparentWindow(client_.display(), window, frame_, 0, 0);
    XSync(client_.display(), False);
  }

  // The rest, as openbox does it: the frame's size told, the frame moved to `outerLeft,
  // outerTop`, the window moved into it below the title bar and told where it is now, then
  // both mapped.
  void placeAndMap(int outerLeft, int outerTop) {
    Display* d = client_.display();
    const long extents[4] = {kFrameLeft, kFrameRight, kFrameTop, kFrameBottom};
    XChangeProperty(d, window_, client_.atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XMoveWindow(d, frame_, outerLeft, outerTop);
    XMoveWindow(d, window_, kFrameLeft, kFrameTop);
    XEvent told{};
    told.xconfigure.type = ConfigureNotify;
    told.xconfigure.event = told.xconfigure.window = window_;
    told.xconfigure.x = outerLeft + kFrameLeft;
    told.xconfigure.y = outerTop + kFrameTop;
    told.xconfigure.width = width_;
    told.xconfigure.height = height_;
    XSendEvent(d, window_, False, StructureNotifyMask, &told);
    XMapWindow(d, window_);
    XMapWindow(d, frame_);
    const long normal[2] = {NormalState, None};
    const Atom wmState = client_.atom("WM_STATE");
    XChangeProperty(d, window_, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normal), 2);
    XSync(d, False);
  }

 private:
  static int refusal(Display*, XErrorEvent* error) {
    refused_ = refused_ || error->error_code == BadAccess;
    return 0;
  }
  static inline bool refused_ = false;

  OtherClient client_;
  Window window_ = None;
  Window frame_ = None;
  int width_ = 0;
  int height_ = 0;
};

class ManagedInSteps : public OnDisplay {
 protected:
  void SetUp() override {
    OnDisplay::SetUp();
    ASSERT_TRUE(manager.take()) << "the display has a window manager already";
  }

  // A window of fixed size (the backend does not fit it to a frame told late), shown; the X
  // window the manager was asked to map.
  Window showWindow(const RECT& requested) {
    win::NativeWindow native;
    native.handle = kWindow;
    native.className = "Tibo";
    native.title = "Tibo";
    native.style = win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX;
    native.requested = requested;
    native.placedBy = win::ChosenBy::User;
    EXPECT_TRUE(backend->createWindow(native));
    backend->showWindow(kWindow, win::SW_SHOWNORMAL);  // waits in vain for the manager
    return manager.mapRequested();
  }

  // Takes the events about `window` of one type out of the backend's queue, as if they were
  // still on their way.
  std::vector<XEvent> holdBack(Window window, int type) {
    Display* d = backend->display();
    XSync(d, False);  // all that the server has sent is in the queue
    std::vector<XEvent> held;
    XEvent event;
    while (XCheckTypedWindowEvent(d, window, type, &event)) held.push_back(event);
    return held;
  }

  // They come after all, in the order they were sent.
  void deliver(std::vector<XEvent>& held) {
    for (auto event = held.rbegin(); event != held.rend(); ++event)
      XPutBackEvent(backend->display(), &*event);
  }

  SteppedManager manager;
};

// The window is read while it sits in its new frame at the screen's corner, not yet placed; the
// frame is moved and mapped before the backend reads it again, and the window's own configure
// events (the move inside the frame, the position told) are still on their way then. Each
// report gives the window where the manager put it, never where it sat meanwhile.
TEST_F(ManagedInSteps, AWindowReadWhileItsFrameIsNotYetPlacedIsReportedWhereItEndsUp) {
  const RECT outer{100, 80, 420, 340};
  const Window window = showWindow(outer);
  ASSERT_NE(window, static_cast<Window>(None)) << "the window did not ask to be mapped";
  manager.reparent(window);
  pumpFor(*backend, 300, [] { return false; });  // the backend reads the window there
  manager.placeAndMap(outer.left, outer.top);
  std::vector<XEvent> onTheirWay = holdBack(window, ConfigureNotify);
  ASSERT_FALSE(onTheirWay.empty());
  pumpFor(*backend, 300, [] { return false; });
  deliver(onTheirWay);
  // The X window has the outer size asked for: the manager told no frame beforehand.
  const RECT client = outer.offset(kFrameLeft, kFrameTop);
  ASSERT_TRUE(pumpUntil(*backend, "a report of the window where it was placed", [&] {
    return !link.placements.empty() && link.placements.back().clientRect == client;
  }));
  for (const RecordingHost::Placed& placed : link.placements)
    EXPECT_EQ(placed.clientRect, client)
        << "reported at " << placed.clientRect.left << "," << placed.clientRect.top;
}

}  // namespace
}  // namespace tibo::x11
