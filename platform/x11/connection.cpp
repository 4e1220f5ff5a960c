// Opening an X display, interning the backend's atoms, property helpers and the X error policy.
#include "platform/x11/connection.h"

#include <sys/socket.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/core/program_name.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

namespace {

// Windows of other programs come and go between two of our requests (the active window
// closing, for one). The errors that causes are expected and harmless; anything else is
// reported once on stderr, and nothing is fatal.
int survivableError(Display* display, XErrorEvent* error) {
  if (ExpectedErrors::covers(display, *error)) return 0;
  switch (error->error_code) {
    case BadWindow:
    case BadDrawable:
    case BadMatch:
      return 0;
    default:
      break;
  }
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "%s: X error: %s (request %d.%d)\n", win::programName(), text,
               error->request_code, error->minor_code);
  return 0;
}

// The display went away (server ended, connection cut): there is nothing left to draw on.
int displayLost(Display* display) {
  std::fprintf(stderr, "%s: lost the connection to display \"%s\"\n", win::programName(),
               XDisplayString(display));
  std::exit(1);
}

bool connectedThroughLocalSocket(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  return address.ss_family == AF_UNIX;
}

Atoms internAtoms(Display* display) {
  Atoms atoms;
  struct Entry {
    const char* name;
    Atom* slot;
  };
  const Entry entries[] = {
      {"WM_PROTOCOLS", &atoms.wmProtocols},
      {"WM_DELETE_WINDOW", &atoms.wmDeleteWindow},
      {"WM_STATE", &atoms.wmState},
      {"WM_CHANGE_STATE", &atoms.wmChangeState},
      {"UTF8_STRING", &atoms.utf8String},
      {"_NET_SUPPORTED", &atoms.netSupported},
      {"_NET_SUPPORTING_WM_CHECK", &atoms.netSupportingWmCheck},
      {"_NET_WM_NAME", &atoms.netWmName},
      {"_NET_WM_PID", &atoms.netWmPid},
      {"_NET_WM_ICON", &atoms.netWmIcon},
      {"_NET_WM_STATE", &atoms.netWmState},
      {"_NET_WM_STATE_HIDDEN", &atoms.netWmStateHidden},
      {"_NET_WM_STATE_MAXIMIZED_VERT", &atoms.netWmStateMaximizedVert},
      {"_NET_WM_STATE_MAXIMIZED_HORZ", &atoms.netWmStateMaximizedHorz},
      {"_NET_ACTIVE_WINDOW", &atoms.netActiveWindow},
      {"_NET_CLIENT_LIST_STACKING", &atoms.netClientListStacking},
      {"_NET_FRAME_EXTENTS", &atoms.netFrameExtents},
      {"_NET_REQUEST_FRAME_EXTENTS", &atoms.netRequestFrameExtents},
      {"_NET_WM_WINDOW_TYPE", &atoms.netWmWindowType},
      {"_NET_WM_WINDOW_TYPE_DIALOG", &atoms.netWmWindowTypeDialog},
      {"_NET_WM_WINDOW_TYPE_POPUP_MENU", &atoms.netWmWindowTypePopupMenu},
      {"_MOTIF_WM_HINTS", &atoms.motifWmHints},
      {"_TIBO_ORDINAL", &atoms.tiboOrdinal},
      {"_TIBO_INSTANCE_DATA", &atoms.tiboInstanceData},
  };
  constexpr int count = static_cast<int>(std::size(entries));
  char* names[count];
  Atom values[count] = {};
  for (int i = 0; i < count; ++i) names[i] = const_cast<char*>(entries[i].name);
  XInternAtoms(display, names, count, False, values);
  for (int i = 0; i < count; ++i) *entries[i].slot = values[i];
  return atoms;
}

// The innermost live ExpectedErrors: the error handler is the process's, so is this.
ExpectedErrors* expectedErrors = nullptr;

}  // namespace

ExpectedErrors::ExpectedErrors(Display* display)
    : display_(display), firstSerial_(NextRequest(display)), outer_(expectedErrors) {
  expectedErrors = this;
}

ExpectedErrors::~ExpectedErrors() {
  XSync(display_, False);
  expectedErrors = outer_;
}

bool ExpectedErrors::covers(Display* display, const XErrorEvent& error) {
  for (const ExpectedErrors* at = expectedErrors; at; at = at->outer_)
    if (at->display_ == display && error.serial >= at->firstSerial_) return true;
  return false;
}

std::unique_ptr<Connection> Connection::open(const char* name) {
  XSetErrorHandler(survivableError);
  XSetIOErrorHandler(displayLost);
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  return std::unique_ptr<Connection>(new Connection(display));
}

namespace {
// XWayland 23.1 and later offer the XWAYLAND extension; every version names its RandR outputs
// XWAYLAND0, XWAYLAND1, ...
bool isXWayland(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XRRQueryExtension(display, &event, &error)) return false;
  XRRScreenResources* screen = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!screen) return false;
  bool xwayland = false;
  for (int i = 0; i < screen->noutput && !xwayland; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display, screen, screen->outputs[i]);
    xwayland = output && std::string_view(output->name, output->nameLen).starts_with("XWAYLAND");
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(screen);
  return xwayland;
}
}  // namespace

Connection::Connection(Display* display)
    : display_(display),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      atoms_(internAtoms(display)),
      local_(connectedThroughLocalSocket(display)),
      xwayland_(isXWayland(display)) {
  char selection[32];
  std::snprintf(selection, sizeof selection, "WM_S%d", screen_);
  wmSelection_ = intern(selection);
}

Connection::~Connection() { XCloseDisplay(display_); }

bool Connection::windowManagerRunning() const {
  return XGetSelectionOwner(display_, wmSelection_) != None ||
         !longs(root_, atoms_.netSupportingWmCheck, XA_WINDOW).empty() || rootRedirected();
}

// Only one client may select SubstructureRedirect on the root: asking for it is refused with
// BadAccess while another holds it. Asked under a server grab and given back at once, so that
// no other client's window is ever redirected to us. Through xcb, whose checked request
// returns the error here instead of to the error handler.
bool Connection::rootRedirected() const {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, root_, &attributes)) return false;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  ServerGrab grab(display_);
  const std::uint32_t asked =
      static_cast<std::uint32_t>(attributes.your_event_mask) | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* error = xcb_request_check(
      connection,
      xcb_change_window_attributes_checked(connection, root_, XCB_CW_EVENT_MASK, &asked));
  const bool refused = error && error->error_code == XCB_ACCESS;
  std::free(error);
  if (!refused) {
    const auto before = static_cast<std::uint32_t>(attributes.your_event_mask);
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &before);
  }
  return refused;
}

bool Connection::windowManagerSupports(Atom hint) const {
  for (long supported : longs(root_, atoms_.netSupported, XA_ATOM))
    if (static_cast<Atom>(supported) == hint) return true;
  return false;
}

std::string Connection::windowManagerName() const {
  Window check = None;
  if (!windowProperty(root_, atoms_.netSupportingWmCheck, &check)) return {};
  const std::vector<unsigned char> name = bytes(check, atoms_.netWmName);
  return std::string(name.begin(), name.end());
}

std::vector<long> Connection::longs(Window window, Atom property, Atom type) const {
  std::vector<long> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // 1 << 20 longs covers the largest icon list a window manager would hold.
  if (XGetWindowProperty(display_, window, property, 0, 1L << 20, False, type, &actualType, &format,
                         &count, &remaining, &data) == Success &&
      data) {
    if (format == 32) {
      const long* items = reinterpret_cast<const long*>(data);  // format 32 is long in Xlib
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

std::vector<unsigned char> Connection::bytes(Window window, Atom property) const {
  std::vector<unsigned char> values;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, property, 0, 1L << 16, False, AnyPropertyType,
                         &actualType, &format, &count, &remaining, &data) == Success &&
      data) {
    if (format == 8) values.assign(data, data + count);
    XFree(data);
  }
  return values;
}

bool Connection::windowProperty(Window window, Atom property, Window* value) const {
  std::vector<long> values = longs(window, property, XA_WINDOW);
  if (values.empty()) return false;
  *value = static_cast<Window>(values.front());
  return true;
}

void Connection::setLongs(Window window, Atom property, Atom type, const long* values,
                          int count) const {
  XChangeProperty(display_, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), count);
}

void Connection::setUtf8(Window window, Atom property, const std::string& text) const {
  XChangeProperty(display_, window, property, atoms_.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

}  // namespace tibo::x11
