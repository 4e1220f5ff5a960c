// The program's top-level windows: creation, properties, placement through the window manager.
#include "platform/x11/top_level_windows.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/dialog_window.h"
#include "platform/x11/manager_hints.h"
#include "platform/x11/monotonic_clock.h"
#include "platform/x11/window_frame.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace tibo::x11 {

namespace {
// How long after a window first shows its frame may still change (a window manager decorates
// it in steps) and the window is kept at the outer size asked for.
constexpr DWORD kFitFrameMs = 2000;
// How long a new window waits for the window manager to tell the size of its frame.
constexpr int kFrameExtentsWaitMs = 2000;  // a window manager that is just starting answers late
constexpr int kDefaultSize = 240;

// _NET_WM_STATE client message actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMotifDecorationsFlag = 2;

int sizeFrom(int requested, int screen) {
  if (requested <= 0 || requested > 4 * screen) return kDefaultSize;
  return requested;
}

// The monitors (RandR 1.5), or else the screen as one.
std::vector<RECT> monitorsOf(Display* display, Window root, int width, int height) {
  std::vector<RECT> monitors;
  int event = 0, error = 0, major = 0, minor = 0;
  if (XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    if (XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count)) {
      for (int i = 0; i < count; ++i)
        monitors.push_back(clampedRect(info[i].x, info[i].y, info[i].x + info[i].width,
                                       info[i].y + info[i].height));
      XRRFreeMonitors(info);
    }
  }
  if (monitors.empty()) monitors.push_back(clampedRect(0, 0, width, height));
  return monitors;
}

// The title bar's height when the window manager tells no frame.
constexpr int kTitleStrip = 20;

}  // namespace

TopLevelWindows::TopLevelWindows(const Connection& connection, win::BackendHost& host,
                                 const win::ProgramIdentity& program, IconPictures& icons,
                                 unsigned long& reports)
    : connection_(connection), host_(host), program_(program), icons_(icons), reports_(reports) {
  int event = 0, error = 0;
  if (XRRQueryExtension(connection_.display(), &event, &error)) {
    screenChangeEvent_ = event + RRScreenChangeNotify;
    XRRSelectInput(connection_.display(), connection_.root(), RRScreenChangeNotifyMask);
  }
}

TopLevelWindows::~TopLevelWindows() { destroyAll(); }

void TopLevelWindows::destroyAll() {
  for (const auto& window : windows_) XDestroyWindow(connection_.display(), window->id);
  windows_.clear();
}

// ---- Creation ----

// Asks the window manager what frame it will put round `id` (_NET_REQUEST_FRAME_EXTENTS) and
// waits a moment for the answer; no frame when it does not say. fluxbox announces the request
// but answers it only for windows it manages already: it is not asked, and the window is fitted
// to its frame once it shows, as under the managers that tell nothing beforehand.
FrameExtents TopLevelWindows::askFrameExtents(Window id) {
  Display* d = connection_.display();
  const Atoms& atoms = connection_.atoms();
  if (!connection_.windowManagerSupports(atoms.netRequestFrameExtents) ||
      connection_.windowManagerName() == "Fluxbox")
    return {};
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = id;
  request.xclient.message_type = atoms.netRequestFrameExtents;
  request.xclient.format = 32;
  XSendEvent(d, connection_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(d);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    XEvent event;
    if (XCheckTypedWindowEvent(d, id, PropertyNotify, &event)) {
      if (event.xproperty.atom != atoms.netFrameExtents) continue;
      return toldFrameExtents(connection_, id).value_or(FrameExtents{});
    }
    const long left = kFrameExtentsWaitMs - millisecondsSince(start);
    if (left <= 0) return {};
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// The X window of a new top-level window, not yet shown, `width` by `height` at (left, top):
// the program paints all of it, and again what an Expose names. No backing store: the server
// would draw the window in a pixmap of its own and copy it to the screen after every put
// (without it the server's CPU per tick -4 to -39 us moving, -3 to -10 us still).
Window TopLevelWindows::makeWindow(int left, int top, int width, int height) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // the program paints its own background
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask |
                          ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
  return XCreateWindow(connection_.display(), connection_.root(), left, top,
                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                       CopyFromParent, InputOutput, CopyFromParent,
                       CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
}

// Where a new window goes and how large its X window is. The frame counts in the program's
// window rectangle, so its size is asked before the first map; a placement saved on another
// screen comes up where the user can reach its title bar. A dialog asks for its client area,
// and the window manager puts the frame round it (static gravity) without being asked first:
// not every window manager answers for a window it has not yet managed.
TopLevelWindows::NewPlace TopLevelWindows::placeNewWindow(const TopLevel& window, NewPlace place) {
  Display* d = connection_.display();
  if (!window.dialog) place.frame = askFrameExtents(window.id);
  const FrameExtents& frame = place.frame;
  if (place.placedByUs && !window.dialog) {
    const RECT reachable = reachablePlacement(
        clampedRect(place.left, place.top, place.left + place.outerWidth,
                    place.top + place.outerHeight),
        frame.top > 0 ? frame.top : kTitleStrip,
        monitorsOf(d, connection_.root(), connection_.width(), connection_.height()));
    if (reachable.left != place.left || reachable.top != place.top) {
      place.left = reachable.left;
      place.top = reachable.top;
      XMoveWindow(d, window.id, place.left, place.top);
    }
  }
  place.width = std::max(1, place.outerWidth - frame.left - frame.right);
  place.height = std::max(1, place.outerHeight - frame.top - frame.bottom);
  if (window.dialog) {
    place.width = place.outerWidth;
    place.height = place.outerHeight;
  }
  XResizeWindow(d, window.id, static_cast<unsigned>(place.width),
                static_cast<unsigned>(place.height));
  return place;
}

// What the window manager is told of a new window before it first shows it. A placement the
// user chose is kept as it stands; the program's own default is only a suggestion, which a
// window manager may override by its own rules.
void TopLevelWindows::describeNewWindow(TopLevel& window, const win::NativeWindow& native,
                                        const NewPlace& place) {
  const Atoms& atoms = connection_.atoms();
  const AskedPlace asked{.x = place.left,
                         .y = place.top,
                         .width = place.width,
                         .height = place.height,
                         .position = place.placedByUs,
                         .size = true,
                         .usersChoice = native.placedBy == win::ChosenBy::User,
                         .fixedSize = !(native.style & win::WS_THICKFRAME),
                         .frameCorner = !window.dialog,
                         .clientCorner = window.dialog};
  tellWindowManager(connection_, window.id, asked, program_);
  const long pid = static_cast<long>(getpid());
  connection_.setLongs(window.id, atoms.netWmPid, XA_CARDINAL, &pid, 1);
  if (!(native.style & win::WS_CAPTION) && !window.dialog) {
    const long motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0};
    connection_.setLongs(window.id, atoms.motifWmHints, atoms.motifWmHints, motif, 5);
  }
  // A dialog has no caption of its own; the window manager and task lists show its owner's.
  const TopLevel* owner = window.dialog ? find(window.owner) : nullptr;
  window.title = native.title.empty() && owner ? owner->title : native.title;
  setWindowTitle(window.id, window.title);
  setIcon(window, window.programIcon);
}

bool TopLevelWindows::create(win::NativeWindow& native) {
  if (native.isPopup) return createPopup(native);
  NewPlace place;
  place.placedByUs = native.requested.left != win::CW_USEDEFAULT;
  place.outerWidth = sizeFrom(native.requested.width(), connection_.width());
  place.outerHeight = sizeFrom(native.requested.height(), connection_.height());
  place.left = place.placedByUs ? native.requested.left : 0;
  place.top = place.placedByUs ? native.requested.top : 0;
  const Window id = makeWindow(place.left, place.top, place.outerWidth, place.outerHeight);
  if (id == None) return false;

  auto window = std::make_unique<TopLevel>();
  window->handle = native.handle;
  window->id = id;
  window->style = native.style;
  window->programIcon = host_.taskIcon(program_.iconName);
  const TopLevel* owner = find(native.owner);
  window->dialog = native.isDialog;
  window->owner = owner ? owner->id : None;
  if (window->dialog) markAsDialog(connection_, id, window->owner);

  place = placeNewWindow(*window, place);
  window->width = place.width;
  window->height = place.height;
  if (native.style & win::WS_THICKFRAME)
    window->outerWanted = TopLevel::Size{place.outerWidth, place.outerHeight};
  describeNewWindow(*window, native, place);

  const FrameExtents& frame = place.frame;
  native.windowRect = clampedRect(place.left, place.top, place.left + place.outerWidth,
                                  place.top + place.outerHeight);
  native.clientRect =
      clampedRect(place.left + frame.left, place.top + frame.top,
                  place.left + frame.left + place.width, place.top + frame.top + place.height);
  window->seen.client = native.clientRect;
  window->seen.frame = frame;
  window->lastShownClient = native.clientRect;
  windows_.push_back(std::move(window));
  XFlush(connection_.display());
  return true;
}

void TopLevelWindows::destroy(HWND handle) {
  TopLevel* window = find(handle);
  if (!window) return;
  if (held_ == window->id) holdInput(*window, false);
  const Window giveBackTo = window->dialog ? window->owner : None;
  XDestroyWindow(connection_.display(), window->id);
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
  giveFocus(connection_, giveBackTo);  // the owner had the keyboard before the dialog
  XFlush(connection_.display());
}

// ---- Properties ----

void TopLevelWindows::setWindowTitle(Window id, const std::string& title) {
  const Atoms& atoms = connection_.atoms();
  XTextProperty text{};
  char* list = const_cast<char*>(title.c_str());
  if (XStringListToTextProperty(&list, 1, &text)) {
    XSetWMName(connection_.display(), id, &text);
    XSetWMIconName(connection_.display(), id, &text);
    XFree(text.value);
  }
  connection_.setUtf8(id, atoms.netWmName, title);
}

void TopLevelWindows::setTitle(HWND handle, const std::string& title) {
  if (TopLevel* window = find(handle)) {
    window->title = title;
    setWindowTitle(window->id, title);
    XFlush(connection_.display());
  }
}

void TopLevelWindows::setMenu(HWND handle, const std::vector<win::MenuItem>& items) {
  if (TopLevel* window = find(handle)) window->hasMenu = !items.empty();
}

// The popup's grab: the pointer's presses, releases and moves and the keys come to it alone. A
// popup not yet shown grabs as it is mapped, in the same request stream, so that no key can
// slip past it.
void TopLevelWindows::holdInput(TopLevel& popup, bool held) {
  Display* d = connection_.display();
  if (held) {
    held_ = popup.id;
    if (!popup.withdrawn) grab(popup);
  } else if (held_ == popup.id) {
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    held_ = None;
  }
  XFlush(d);
}

void TopLevelWindows::grab(const TopLevel& popup) {
  Display* d = connection_.display();
  XGrabPointer(d, popup.id, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(d, popup.id, False, GrabModeAsync, GrabModeAsync, CurrentTime);
}

void TopLevelWindows::showPopup(TopLevel& popup) {
  popup.withdrawn = false;
  XMapRaised(connection_.display(), popup.id);
  if (held_ == popup.id) grab(popup);
  XFlush(connection_.display());
}

void TopLevelWindows::holdInput(HWND handle, bool held) {
  if (TopLevel* window = find(handle); window && window->popup) holdInput(*window, held);
}

// A popup (a menu): unmanaged, over the others, with a black border of one pixel round the
// client area asked for, and typed as a menu for compositing managers.
bool TopLevelWindows::createPopup(win::NativeWindow& native) {
  Display* d = connection_.display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;  // the program paints it all
  attributes.border_pixel = BlackPixel(d, connection_.screen());
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | KeyPressMask | KeyReleaseMask;
  const RECT& at = native.requested;
  const Window id = XCreateWindow(
      d, connection_.root(), at.left, at.top, static_cast<unsigned>(std::max(1, at.width())),
      static_cast<unsigned>(std::max(1, at.height())), 1, CopyFromParent, InputOutput,
      CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWEventMask,
      &attributes);
  if (id == None) return false;
  const long type = static_cast<long>(connection_.atoms().netWmWindowTypePopupMenu);
  connection_.setLongs(id, connection_.atoms().netWmWindowType, XA_ATOM, &type, 1);
  setProgramClass(d, id, program_);
  auto window = std::make_unique<TopLevel>();
  window->handle = native.handle;
  window->id = id;
  window->style = native.style;
  window->popup = true;
  window->width = std::max(1, at.width());
  window->height = std::max(1, at.height());
  native.clientRect = clampedRect(at.left + 1, at.top + 1, at.left + 1 + window->width,
                                  at.top + 1 + window->height);
  native.windowRect =
      clampedRect(at.left, at.top, at.left + window->width + 2, at.top + window->height + 2);
  window->seen.client = window->lastShownClient = native.clientRect;
  windows_.push_back(std::move(window));
  XFlush(d);
  return true;
}

void TopLevelWindows::setIcon(TopLevel& window, const win::IconResource* icon) {
  if (!icon || icon == window.shownIcon) return;
  const IconPictures::Pictures& pictures = icons_.of(*icon);
  if (pictures.netWmIcon.empty()) return;
  window.shownIcon = icon;
  if (window.ownIcon && window.ownIcon->shown()) window.ownIcon->show(pictures);
  connection_.setLongs(window.id, connection_.atoms().netWmIcon, XA_CARDINAL,
                       pictures.netWmIcon.data(), static_cast<int>(pictures.netWmIcon.size()));
  XWMHints* hints = XGetWMHints(connection_.display(), window.id);
  if (!hints) hints = XAllocWMHints();
  hints->flags |= IconPixmapHint | IconMaskHint;
  hints->icon_pixmap = pictures.bitmap;
  hints->icon_mask = pictures.mask;
  XSetWMHints(connection_.display(), window.id, hints);
  XFree(hints);
  XFlush(connection_.display());
}

// ---- Placement ----

bool TopLevelWindows::screenResized(XEvent& event) {
  if (event.type != screenChangeEvent_) return false;
  XRRUpdateConfiguration(&event);  // the screen's size as Xlib keeps it
  Display* d = connection_.display();
  const std::vector<RECT> monitors =
      monitorsOf(d, connection_.root(), connection_.width(), connection_.height());
  for (const auto& window : windows_) {
    if (window->ownIcon) keepInReach(*window, *window->ownIcon, monitors);
    if (!window->reported || window->seen.maximised || window->dialog) continue;
    const FrameExtents& frame = window->seen.frame;
    const RECT outer = withFrame(window->lastShownClient, frame);
    const RECT reachable =
        reachablePlacement(outer, frame.top > 0 ? frame.top : kTitleStrip, monitors);
    if (reachable == outer) continue;
    const int dx = reachable.left - outer.left, dy = reachable.top - outer.top;
    // Iconified, it is where its icon is, and where the cat leaves from.
    window->lastShownClient = window->lastShownClient.offset(dx, dy);
    XMoveWindow(d, window->id, reachable.left, reachable.top);
    window->dirty = true;
  }
  XFlush(d);
  return true;
}

// The window's own icon comes onto a monitor as the window does, whole; the cat leaves from
// where it is now.
void TopLevelWindows::keepInReach(TopLevel& window, IconWindow& icon,
                                  const std::vector<RECT>& monitors) {
  const RECT place = icon.place();
  const RECT reachable = reachablePlacement(place, place.height(), monitors);
  if (reachable == place) return;
  icon.moveTo(reachable.left, reachable.top);
  window.dirty = true;
}

bool TopLevelWindows::readPlacement(TopLevel& window) {
  Display* d = connection_.display();
  const Atoms& atoms = connection_.atoms();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, window.id, &attributes)) return false;
  window.width = attributes.width;
  window.height = attributes.height;
  const bool mapped = attributes.map_state == IsViewable;
  // What was told holds while the window has the size it was told with: a resize whose events
  // are still on their way may have moved it too.
  if (!window.reparented || !window.toldPosition || window.told.width() != attributes.width ||
      window.told.height() != attributes.height) {
    int rootX = 0, rootY = 0;
    Window child = None;
    if (!XTranslateCoordinates(d, window.id, connection_.root(), 0, 0, &rootX, &rootY, &child))
      return false;  // gone meanwhile: no position to read
    const RECT client =
        clampedRect(rootX, rootY, rootX + attributes.width, rootY + attributes.height);
    // A window manager that moves and sizes a window in steps (the client, then its frame)
    // shows it outside its frame between them: the frame's change comes next.
    if (mapped && window.reparented && !frameHolds(d, window.frame, client)) return false;
    // Kept as if told until the next configure event: reads between them may come during an
    // animation of the frame. Not while the window is not shown: the window manager may still
    // be framing it, in a frame not yet placed, and moves the frame before it shows it.
    window.toldPosition = window.reparented && mapped;
    window.told = client;
  }

  ObservedPlacement& seen = window.seen;
  seen.mapped = mapped;
  seen.client = window.told;
  std::vector<long> wmState = connection_.longs(window.id, atoms.wmState, atoms.wmState);
  bool hidden = false, vertical = false, horizontal = false;
  for (long state : connection_.longs(window.id, atoms.netWmState, XA_ATOM)) {
    const auto atom = static_cast<Atom>(state);
    hidden = hidden || atom == atoms.netWmStateHidden;
    vertical = vertical || atom == atoms.netWmStateMaximizedVert;
    horizontal = horizontal || atom == atoms.netWmStateMaximizedHorz;
  }
  seen.iconic = window.ownIconic || hidden || (!wmState.empty() && wmState[0] == IconicState);
  seen.maximised = window.ownMaximised || (vertical && horizontal);
  if (seen.mapped) seen.frame = frameAround(connection_, window.id, seen.client);
  if (window.withdrawn) seen.mapped = seen.iconic = false;
  return true;
}

// A window manager that did not tell the frame before the window was first shown (ICCCM ones
// do not, and some others answer late) makes the window larger by its frame, and the larger
// rectangle would be saved and asked for again at the next run. For a moment after the window
// first shows, while the window manager puts its frame round it, the client area is sized so
// that the frame holds the outer size asked for; whether the window waits for that (it is
// reported once the change has come). Each new frame is fitted once: when the window manager
// answers with another size (a tiling one), or the user resizes the window, theirs is the last
// word and the window is reported as it is.
bool TopLevelWindows::fitFrame(TopLevel& window) {
  if (!window.outerWanted || !window.seen.mapped || window.seen.iconic || window.seen.maximised)
    return false;
  const DWORD time = monotonicMilliseconds();
  if (window.fitUntil == 0) window.fitUntil = time + kFitFrameMs;
  if (static_cast<std::int32_t>(time - window.fitUntil) > 0) {
    window.outerWanted.reset();
    return false;
  }
  const FrameExtents& frame = window.seen.frame;
  const TopLevel::Size size{window.width, window.height};
  if (window.fittedTo == frame) {
    // Events sent before the window manager saw the request still show the old size.
    if (size == window.fitAsked || window.configuredSerial >= window.fitSerial)
      window.fitSerial = 0;
    return window.fitSerial != 0;
  }
  window.fittedTo = frame;
  const TopLevel::Size fitted{std::max(1, window.outerWanted->width - frame.left - frame.right),
                              std::max(1, window.outerWanted->height - frame.top - frame.bottom)};
  const bool askedOther = window.fitSerial != 0 && !(window.fitAsked == fitted);
  window.fitSerial = 0;
  if (size == fitted && !askedOther) return false;
  window.fitAsked = fitted;
  window.fitSerial = NextRequest(connection_.display());
  XResizeWindow(connection_.display(), window.id, static_cast<unsigned>(fitted.width),
                static_cast<unsigned>(fitted.height));
  XFlush(connection_.display());
  return true;
}

void TopLevelWindows::hide(TopLevel& window) {
  XWithdrawWindow(connection_.display(), window.id, connection_.screen());
  window.withdrawn = true;
  window.ownIconic = false;
  XFlush(connection_.display());
}

void TopLevelWindows::mapAs(TopLevel& window, int initialState) {
  XWMHints* hints = XGetWMHints(connection_.display(), window.id);
  if (!hints) hints = XAllocWMHints();
  hints->flags |= StateHint;
  hints->initial_state = initialState;
  XSetWMHints(connection_.display(), window.id, hints);
  XFree(hints);
  window.withdrawn = false;
  XMapWindow(connection_.display(), window.id);
}

// A window mapped again after it was withdrawn is new to the window manager: its placement,
// shown before, is marked as the user's, so that a manager which asks the user to place
// program-placed windows (twm) does not ask again, holding the server meanwhile.
void TopLevelWindows::keepPlaceOnRemap(TopLevel& window) {
  XSizeHints* size = XAllocSizeHints();
  long supplied = 0;
  if (XGetWMNormalHints(connection_.display(), window.id, size, &supplied)) {
    if (size->flags & (PPosition | PSize)) {
      if (size->flags & PPosition) size->flags = (size->flags & ~PPosition) | USPosition;
      if (size->flags & PSize) size->flags = (size->flags & ~PSize) | USSize;
      XSetWMNormalHints(connection_.display(), window.id, size);
    }
  }
  XFree(size);
}

void TopLevelWindows::requestMaximised(TopLevel& window, bool on) {
  const Atoms& atoms = connection_.atoms();
  if (window.withdrawn) {
    // Before the first map the window sets its own state.
    if (on) {
      const long both[2] = {static_cast<long>(atoms.netWmStateMaximizedVert),
                            static_cast<long>(atoms.netWmStateMaximizedHorz)};
      connection_.setLongs(window.id, atoms.netWmState, XA_ATOM, both, 2);
    } else {
      XDeleteProperty(connection_.display(), window.id, atoms.netWmState);
    }
    return;
  }
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window.id;
  message.xclient.message_type = atoms.netWmState;
  message.xclient.format = 32;
  message.xclient.data.l[0] = on ? kStateAdd : kStateRemove;
  message.xclient.data.l[1] = static_cast<long>(atoms.netWmStateMaximizedVert);
  message.xclient.data.l[2] = static_cast<long>(atoms.netWmStateMaximizedHorz);
  message.xclient.data.l[3] = kSourceApplication;
  XSendEvent(connection_.display(), connection_.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

// The window goes and the program's own icon shows instead.
void TopLevelWindows::iconifyOurselves(TopLevel& window) {
  window.ownIconic = true;
  if (!window.withdrawn) XWithdrawWindow(connection_.display(), window.id, connection_.screen());
  window.withdrawn = false;
  showOwnIcon(window, true);
  window.dirty = true;
}

void TopLevelWindows::showOwnIcon(TopLevel& window, bool shown) {
  if (!shown) {
    if (window.ownIcon) window.ownIcon->hide();
    return;
  }
  if (!window.ownIcon)
    window.ownIcon = std::make_unique<IconWindow>(connection_.display(), connection_.screen(),
                                                  program_, connection_.underXWayland());
  const win::IconResource* icon = window.shownIcon ? window.shownIcon : window.programIcon;
  if (icon) window.ownIcon->show(icons_.of(*icon));
}

// A double-click on a window's own icon asks for the window back, as the system menu's
// Restore does.
bool TopLevelWindows::ownIconPressed(const XEvent& event) {
  for (const auto& window : windows_) {
    if (!window->ownIcon || event.xany.window != window->ownIcon->window()) continue;
    if (event.type == ButtonPress && window->ownIcon->doubleClicked(event.xbutton)) {
      ++reports_;
      host_.post(window->handle, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    }
    return true;
  }
  return false;
}

void TopLevelWindows::minimise(TopLevel& window, bool managed) {
  if (!managed) return iconifyOurselves(window);
  if (window.withdrawn) {
    mapAs(window, IconicState);
  } else {
    XIconifyWindow(connection_.display(), window.id, connection_.screen());
  }
}

// The window's own icon goes; with a window manager, a window that showed it is mapped again
// through the window manager, as a new window.
void TopLevelWindows::leaveOwnIcon(TopLevel& window, bool managed) {
  showOwnIcon(window, false);
  if (window.ownIconic && managed) {
    window.ownIconic = false;
    window.withdrawn = true;
    keepPlaceOnRemap(window);
  }
}

// Without a window manager the window shows itself.
void TopLevelWindows::mapOurselves(TopLevel& window) {
  window.ownIconic = false;
  window.withdrawn = false;
  XMapWindow(connection_.display(), window.id);
  window.dirty = true;
}

void TopLevelWindows::maximise(TopLevel& window, bool managed) {
  leaveOwnIcon(window, managed);
  if (!managed) {
    if (!window.ownMaximised) window.normalClient = window.seen.client;
    window.ownMaximised = true;
    XMoveResizeWindow(connection_.display(), window.id, 0, 0,
                      static_cast<unsigned>(connection_.width()),
                      static_cast<unsigned>(connection_.height()));
    mapOurselves(window);
    return;
  }
  const bool firstShow = window.withdrawn;
  requestMaximised(window, true);
  if (firstShow || window.seen.iconic) mapAs(window, NormalState);
}

void TopLevelWindows::restore(TopLevel& window, bool managed, bool keepMaximised) {
  leaveOwnIcon(window, managed);
  if (!managed) {
    if (!keepMaximised && window.ownMaximised) {
      window.ownMaximised = false;
      const RECT& normal = window.normalClient;
      XMoveResizeWindow(connection_.display(), window.id, normal.left, normal.top,
                        static_cast<unsigned>(std::max(1, normal.width())),
                        static_cast<unsigned>(std::max(1, normal.height())));
    }
    mapOurselves(window);
    return;
  }
  if (!keepMaximised && (window.withdrawn || window.seen.maximised))
    requestMaximised(window, false);
  // Mapping an iconic window is how a client asks to have it back (ICCCM 4.1.4).
  mapAs(window, NormalState);
}

}  // namespace tibo::x11
