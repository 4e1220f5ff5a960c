// The connection to one X display: opening it, its atoms, property helpers and the error policy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace tibo::x11 {

// The atoms the backend uses, interned in one round trip when the display opens.
struct Atoms {
  Atom wmProtocols = None;
  Atom wmDeleteWindow = None;
  Atom wmState = None;
  Atom wmChangeState = None;
  Atom utf8String = None;
  Atom netSupported = None;
  Atom netSupportingWmCheck = None;
  Atom netWmName = None;
  Atom netWmPid = None;
  Atom netWmIcon = None;
  Atom netWmState = None;
  Atom netWmStateHidden = None;
  Atom netWmStateMaximizedVert = None;
  Atom netWmStateMaximizedHorz = None;
  Atom netActiveWindow = None;
  Atom netClientListStacking = None;
  Atom netFrameExtents = None;
  Atom netRequestFrameExtents = None;
  Atom netWmWindowType = None;
  Atom netWmWindowTypeDialog = None;
  Atom netWmWindowTypePopupMenu = None;
  Atom motifWmHints = None;
  Atom tiboOrdinal = None;
  Atom tiboInstanceData = None;
};

// While one lives, errors that the requests made on `display` meanwhile meet are expected, as
// a probe's refusal is (a server that cannot reach the program's shared memory): the error
// handler says nothing of them. It ends with a round trip, so that they have all come.
class ExpectedErrors {
 public:
  explicit ExpectedErrors(Display* display);
  ~ExpectedErrors();
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;

  // Whether `error` is one of those of a live instance.
  static bool covers(Display* display, const XErrorEvent& error);

 private:
  Display* display_;
  unsigned long firstSerial_;
  ExpectedErrors* outer_;  // one made before this one and still alive
};

class Connection {
 public:
  // Opens the display; nullptr when it cannot be opened. Installs the process's X error
  // handlers: errors from windows that vanished are ignored, a lost display ends the process.
  static std::unique_ptr<Connection> open(const char* name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return screen_; }
  Window root() const { return root_; }
  const Atoms& atoms() const { return atoms_; }
  int width() const { return DisplayWidth(display_, screen_); }
  int height() const { return DisplayHeight(display_, screen_); }
  bool isLocal() const { return local_; }
  // Whether the server is XWayland, in a Wayland session.
  bool underXWayland() const { return xwayland_; }

  // Whether a window manager runs (it owns WM_S<screen>, names itself through EWMH, or, as
  // ICCCM managers are found, holds SubstructureRedirect on the root), and whether it
  // announces `hint` in _NET_SUPPORTED. Both are read afresh: window managers come and go.
  bool windowManagerRunning() const;
  bool windowManagerSupports(Atom hint) const;
  // The name the window manager gives itself (EWMH), or "" when it gives none.
  std::string windowManagerName() const;

  // ---- Properties; a vanished window reads as an absent property ----
  std::vector<long> longs(Window window, Atom property, Atom type = AnyPropertyType) const;
  std::vector<unsigned char> bytes(Window window, Atom property) const;
  bool windowProperty(Window window, Atom property, Window* value) const;
  void setLongs(Window window, Atom property, Atom type, const long* values, int count) const;
  void setUtf8(Window window, Atom property, const std::string& text) const;
  Atom intern(const char* name) const { return XInternAtom(display_, name, False); }

 private:
  Connection(Display* display);
  bool rootRedirected() const;

  Display* display_;
  int screen_;
  Window root_;
  Atoms atoms_;
  bool local_;
  bool xwayland_;
  Atom wmSelection_;
};

// Holds the server grab for its lifetime: requests of other clients wait meanwhile, which makes
// a read-then-claim of a selection atomic. Keep the body short and never wait for events in it.
class ServerGrab {
 public:
  explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
  ~ServerGrab() {
    XUngrabServer(display_);
    XFlush(display_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  Display* display_;
};

}  // namespace tibo::x11
