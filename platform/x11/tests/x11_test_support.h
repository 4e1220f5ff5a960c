// What the display tests share: a host that records the backend's reports, and helpers that
// run the event loop and play the other programs on the display.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/system.h"
#include "platform/tests/recording_host.h"
#include "platform/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tibo::x11 {

// The program the tests' windows belong to.
inline const win::ProgramIdentity kTestProgram{"tibo", "Tibo", "TIBO_ICON"};

using win::RecordingHost;

// How long a test waits for what it needs from the display before it fails: far longer than
// the server and the window manager take, even on a loaded machine.
constexpr int kWaitMs = 30000;

// Runs the backend's event loop until `done()` holds. After `ms` without, the test fails,
// saying what it waited for, and the result is false.
template <typename Done>
bool pumpUntil(X11Backend& backend, const std::string& what, Done done, int ms = kWaitMs) {
  win::Task task;
  const DWORD deadline = backend.now() + static_cast<DWORD>(ms);
  while (!done()) {
    if (static_cast<std::int32_t>(deadline - backend.now()) <= 0) {
      if (done()) return true;
      ADD_FAILURE() << "waited " << ms << " ms in vain for " << what;
      return false;
    }
    backend.wait(task, std::min<DWORD>(deadline, backend.now() + 50));
  }
  return true;
}

// The same, naming the place of the wait (the builtins, since clang 14 has no
// std::source_location).
template <typename Done>
bool pumpUntil(X11Backend& backend, Done done, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
  return pumpUntil(backend, "the condition at " + std::string(file) + ":" + std::to_string(line),
                   done);
}

// Runs the backend's event loop for `ms`, or until `stop()` holds: for waiting out a quiet
// moment, where nothing happening is the point.
template <typename Stop>
void pumpFor(X11Backend& backend, int ms, Stop stop) {
  win::Task task;
  const DWORD deadline = backend.now() + static_cast<DWORD>(ms);
  while (!stop() && static_cast<std::int32_t>(deadline - backend.now()) > 0)
    backend.wait(task, std::min<DWORD>(deadline, backend.now() + 50));
}

// Another client of the display: the other programs, the window manager's user.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

  // A plain managed window of this client, mapped, and waited for until it is viewable (the
  // test fails if it does not become so).
  Window mappedWindow(int x, int y, int width, int height) const {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x3366CC;
    Window window = XCreateWindow(display_, root(), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixel, &attributes);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display_, window, &hints);
    XSelectInput(display_, window, StructureNotifyMask);
    XMapWindow(display_, window);
    waitViewable(window);
    return window;
  }

  // Waits until `window` is viewable: mapped, and in a mapped frame once the window manager
  // has put it in one. Every change of the window wakes the wait; the frame's does not reach
  // this client, so it also looks again every 50 ms.
  bool waitViewable(Window window, int ms = kWaitMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable)
        return true;
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << "waited " << ms << " ms in vain for window 0x" << std::hex << window
                      << std::dec << " of another client to become viewable";
        return false;
      }
      XEvent event;
      while (XCheckWindowEvent(display_, window, StructureNotifyMask, &event)) {
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, 50);
    }
  }

  // Destroys a managed `window` and waits until the window manager has destroyed its frame too:
  // the frame goes after the window, and what it uncovers of the root is repainted only then,
  // which would wipe what a later test draws there.
  void destroyManaged(Window window, int ms = kWaitMs) const {
    const Window frame = topLevelOf(window);
    XDestroyWindow(display_, window);
    XSync(display_, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (frame != window && isChildOfRoot(frame)) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << "waited " << ms << " ms in vain for the frame of window 0x" << std::hex
                      << window << std::dec << " to go";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XSync(display_, False);
  }

  // Asks the window manager to activate `window` (EWMH), as a click on it would.
  void activate(Window window) const {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;  // from a pager: obeyed at once
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XSync(display_, False);
  }

  std::string text(Window window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string value;
    if (XGetWindowProperty(display_, window, atom(property), 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        data) {
      if (format == 8) value.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return value;
  }

  std::vector<long> longs(Window window, const char* property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display_, window, atom(property), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) == Success &&
        data) {
      if (format == 32)
        values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
      XFree(data);
    }
    return values;
  }

 private:
  // The child of the root that holds `window`: its frame, or itself.
  Window topLevelOf(Window window) const {
    for (;;) {
      Window rootWindow = None, parent = None, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, window, &rootWindow, &parent, &children, &count)) return window;
      if (children) XFree(children);
      if (parent == None || parent == rootWindow) return window;
      window = parent;
    }
  }

  bool isChildOfRoot(Window window) const {
    Window rootWindow = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root(), &rootWindow, &parent, &children, &count)) return false;
    const bool found = std::find(children, children + count, window) != children + count;
    if (children) XFree(children);
    return found;
  }

  Display* display_;
};

// A backend on the tests' display, with its recording host; it draws the desktop on the root
// unless a fixture asks for the program's own window.
class OnDisplay : public ::testing::Test {
 protected:
  explicit OnDisplay(DesktopDrawing desktop = DesktopDrawing::OnRoot) : drawing(desktop) {}

  void SetUp() override {
    backend = X11Backend::open(nullptr, link, kTestProgram, drawing);
    ASSERT_TRUE(backend) << "no display: run through the CTest fixture";
    ASSERT_TRUE(other.display());
  }

  DesktopDrawing drawing;
  RecordingHost link;
  std::unique_ptr<X11Backend> backend;
  OtherClient other;
};

}  // namespace tibo::x11
