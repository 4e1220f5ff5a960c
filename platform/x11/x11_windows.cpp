// The X11 backend's top-level windows: creation, properties, placement through the window manager.
#include "platform/x11/x11_backend.h"
// After it, which puts the core's headers before X's:
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/dialog_window.h"
#include "platform/x11/top_level.h"

namespace tibo::x11 {

namespace {
// How long a show command waits for the window manager to carry it out.
constexpr int kSettleMs = 1000;
constexpr int kQuietMs = 40;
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

long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}
}  // namespace

// ---- Creation ----

// Asks the window manager what frame it will put round `id` (_NET_REQUEST_FRAME_EXTENTS) and
// waits a moment for the answer; no frame when it does not say.
FrameExtents X11Backend::askFrameExtents(Window id) {
  Display* d = display();
  const Atoms& atoms = connection_->atoms();
  if (!connection_->windowManagerSupports(atoms.netRequestFrameExtents)) return {};
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = id;
  request.xclient.message_type = atoms.netRequestFrameExtents;
  request.xclient.format = 32;
  XSendEvent(d, connection_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(d);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    XEvent event;
    if (XCheckTypedWindowEvent(d, id, PropertyNotify, &event)) {
      if (event.xproperty.atom != atoms.netFrameExtents) continue;
      std::vector<long> extents = connection_->longs(id, atoms.netFrameExtents, XA_CARDINAL);
      if (extents.size() < 4) return {};
      return {static_cast<int>(extents[0]), static_cast<int>(extents[1]),
              static_cast<int>(extents[2]), static_cast<int>(extents[3])};
    }
    const long left = kFrameExtentsWaitMs - millisecondsSince(start);
    if (left <= 0) return {};
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

bool X11Backend::createWindow(win::NativeWindow& native) {
  Display* d = display();
  const Atoms& atoms = connection_->atoms();
  const bool placedByUs = native.requested.left != win::CW_USEDEFAULT;
  int outerWidth = sizeFrom(native.requested.width(), screenWidth());
  int outerHeight = sizeFrom(native.requested.height(), screenHeight());
  int left = placedByUs ? native.requested.left : 0;
  int top = placedByUs ? native.requested.top : 0;

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // the program paints its own background
  attributes.backing_store = WhenMapped;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask |
                          ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask;
  const Window id = XCreateWindow(
      d, connection_->root(), left, top, static_cast<unsigned>(outerWidth),
      static_cast<unsigned>(outerHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixmap | CWBackingStore | CWBitGravity | CWEventMask, &attributes);
  if (id == None) return false;

  auto window = std::make_unique<TopLevel>();
  window->handle = native.handle;
  window->id = id;
  window->style = native.style;
  window->programIcon = link_.programIcon();
  const TopLevel* owner = find(native.owner);
  window->dialog = native.isDialog;
  window->owner = owner ? owner->id : None;
  if (window->dialog) markAsDialog(*connection_, id, window->owner);

  // The frame counts in the program's window rectangle: ask its size before the first map.
  const FrameExtents frame = askFrameExtents(id);
  // A placement saved on another screen comes up where the user can reach its title bar.
  if (placedByUs && !window->dialog) {
    const RECT reachable =
        reachablePlacement(clampedRect(left, top, left + outerWidth, top + outerHeight),
                           frame.top > 0 ? frame.top : kTitleStrip,
                           monitorsOf(d, connection_->root(), screenWidth(), screenHeight()));
    if (reachable.left != left || reachable.top != top) {
      left = reachable.left;
      top = reachable.top;
      XMoveWindow(d, id, left, top);
    }
  }
  int width = std::max(1, outerWidth - frame.left - frame.right);
  int height = std::max(1, outerHeight - frame.top - frame.bottom);
  if (window->dialog) {
    // A dialog asks for its client area: the frame goes round it.
    width = outerWidth;
    height = outerHeight;
    left -= frame.left;
    top -= frame.top;
    outerWidth = width + frame.left + frame.right;
    outerHeight = height + frame.top + frame.bottom;
    XMoveWindow(d, id, left, top);
  }
  XResizeWindow(d, id, static_cast<unsigned>(width), static_cast<unsigned>(height));
  window->width = width;
  window->height = height;
  if (native.style & win::WS_THICKFRAME)
    window->outerWanted = TopLevel::Size{outerWidth, outerHeight};

  // A placement the user chose is kept as it stands; the program's own default is only a
  // suggestion, which a window manager may override by its own rules.
  const bool usersChoice = native.placedBy == win::ChosenBy::User;
  XSizeHints* size = XAllocSizeHints();
  size->flags = (usersChoice ? USSize : PSize) | PWinGravity;
  size->width = width;
  size->height = height;
  size->win_gravity = NorthWestGravity;  // (x, y) is the frame's top-left corner
  if (placedByUs) {
    size->flags |= usersChoice ? USPosition : PPosition;
    size->x = left;
    size->y = top;
  }
  if (!(native.style & win::WS_THICKFRAME)) {
    size->flags |= PMinSize | PMaxSize;
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
  }
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XClassHint* classHint = XAllocClassHint();
  classHint->res_name = const_cast<char*>("tibo");
  classHint->res_class = const_cast<char*>("Tibo");
  XSetWMProperties(d, id, nullptr, nullptr, nullptr, 0, size, hints, classHint);
  XFree(size);
  XFree(hints);
  XFree(classHint);

  Atom protocols[] = {atoms.wmDeleteWindow};
  XSetWMProtocols(d, id, protocols, 1);
  const long pid = static_cast<long>(getpid());
  connection_->setLongs(id, atoms.netWmPid, XA_CARDINAL, &pid, 1);
  if (!(native.style & win::WS_CAPTION) && !window->dialog) {
    const long motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0};
    connection_->setLongs(id, atoms.motifWmHints, atoms.motifWmHints, motif, 5);
  }
  setWindowTitle(id, native.title);
  setIcon(*window, window->programIcon);

  native.windowRect = clampedRect(left, top, left + outerWidth, top + outerHeight);
  native.clientRect = clampedRect(left + frame.left, top + frame.top, left + frame.left + width,
                                  top + frame.top + height);
  window->seen.client = native.clientRect;
  window->seen.frame = frame;
  window->lastShownClient = native.clientRect;
  windows_.push_back(std::move(window));
  XFlush(d);
  return true;
}

void X11Backend::destroyWindow(HWND handle) {
  TopLevel* window = find(handle);
  if (!window) return;
  if (menu_.owner() == handle) menu_.close();
  const Window giveBackTo = window->dialog ? window->owner : None;
  XDestroyWindow(display(), window->id);
  std::erase_if(windows_, [window](const auto& w) { return w.get() == window; });
  giveFocus(*connection_, giveBackTo);  // the owner had the keyboard before the dialog
  XFlush(display());
}

// ---- Properties ----

void X11Backend::setWindowTitle(Window id, const std::string& title) {
  const Atoms& atoms = connection_->atoms();
  XTextProperty text{};
  char* list = const_cast<char*>(title.c_str());
  if (XStringListToTextProperty(&list, 1, &text)) {
    XSetWMName(display(), id, &text);
    XSetWMIconName(display(), id, &text);
    XFree(text.value);
  }
  connection_->setUtf8(id, atoms.netWmName, title);
}

void X11Backend::setTitle(HWND handle, const std::string& title) {
  if (TopLevel* window = find(handle)) {
    setWindowTitle(window->id, title);
    XFlush(display());
  }
}

// Moving and sizing belong to the window manager's own frame on X11, so the
// menu leaves those entries out.
void X11Backend::setMenu(HWND handle, const std::vector<win::MenuItem>& items) {
  TopLevel* window = find(handle);
  if (!window) return;
  window->menu.clear();
  for (const win::MenuItem& item : items)
    if (item.separator || (item.id != win::SC_MOVE && item.id != win::SC_SIZE))
      window->menu.push_back(item);
}

void X11Backend::setIcon(TopLevel& window, const win::IconResource* icon) {
  if (!icon || icon == window.shownIcon) return;
  const IconPictures::Pictures& pictures = icons_.of(*icon);
  if (pictures.netWmIcon.empty()) return;
  window.shownIcon = icon;
  if (window.ownIcon && window.ownIcon->shown()) window.ownIcon->show(pictures);
  connection_->setLongs(window.id, connection_->atoms().netWmIcon, XA_CARDINAL,
                        pictures.netWmIcon.data(), static_cast<int>(pictures.netWmIcon.size()));
  XWMHints* hints = XGetWMHints(display(), window.id);
  if (!hints) hints = XAllocWMHints();
  hints->flags |= IconPixmapHint | IconMaskHint;
  hints->icon_pixmap = pictures.bitmap;
  hints->icon_mask = pictures.mask;
  XSetWMHints(display(), window.id, hints);
  XFree(hints);
  XFlush(display());
}

// ---- Placement ----

// The frame round `id`: _NET_FRAME_EXTENTS, or else the child of the root that holds it.
FrameExtents X11Backend::frameOf(Window id, const RECT& client) const {
  std::vector<long> extents =
      connection_->longs(id, connection_->atoms().netFrameExtents, XA_CARDINAL);
  if (extents.size() >= 4)
    return {static_cast<int>(extents[0]), static_cast<int>(extents[1]),
            static_cast<int>(extents[2]), static_cast<int>(extents[3])};
  Window at = id;
  for (;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), at, &root, &parent, &children, &count)) return {};
    if (children) XFree(children);
    if (parent == root || parent == None) break;
    at = parent;
  }
  if (at == id) return {};
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display(), at, &root, &x, &y, &width, &height, &border, &depth)) return {};
  const int outerRight = x + static_cast<int>(width + 2 * border);
  const int outerBottom = y + static_cast<int>(height + 2 * border);
  return {std::max(0, client.left - x), std::max(0, outerRight - client.right),
          std::max(0, client.top - y), std::max(0, outerBottom - client.bottom)};
}

void X11Backend::readPlacement(TopLevel& window) {
  Display* d = display();
  const Atoms& atoms = connection_->atoms();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(d, window.id, &attributes)) return;
  window.width = attributes.width;
  window.height = attributes.height;
  int rootX = window.toldX;
  int rootY = window.toldY;
  if (!window.reparented || !window.toldPosition) {
    Window child = None;
    XTranslateCoordinates(d, window.id, connection_->root(), 0, 0, &rootX, &rootY, &child);
  }

  ObservedPlacement& seen = window.seen;
  seen.mapped = attributes.map_state == IsViewable;
  seen.client = clampedRect(rootX, rootY, rootX + attributes.width, rootY + attributes.height);
  std::vector<long> wmState = connection_->longs(window.id, atoms.wmState, atoms.wmState);
  bool hidden = false, vertical = false, horizontal = false;
  for (long state : connection_->longs(window.id, atoms.netWmState, XA_ATOM)) {
    const auto atom = static_cast<Atom>(state);
    hidden = hidden || atom == atoms.netWmStateHidden;
    vertical = vertical || atom == atoms.netWmStateMaximizedVert;
    horizontal = horizontal || atom == atoms.netWmStateMaximizedHorz;
  }
  seen.iconic = window.ownIconic || hidden || (!wmState.empty() && wmState[0] == IconicState);
  seen.maximised = window.ownMaximised || (vertical && horizontal);
  if (seen.mapped) seen.frame = frameOf(window.id, seen.client);
  if (window.withdrawn) seen.mapped = seen.iconic = false;
}

// A window manager that did not tell the frame before the window was first shown (ICCCM ones
// do not, and some others answer late) makes the window larger by its frame, and the larger
// rectangle would be saved and asked for again at the next run. For a moment after the window
// first shows, while the window manager puts its frame round it, the client area is sized so
// that the frame holds the outer size asked for; whether it was changed (the window is
// reported once the change has come).
bool X11Backend::fitFrame(TopLevel& window) {
  if (!window.outerWanted || !window.seen.mapped || window.seen.iconic || window.seen.maximised)
    return false;
  const DWORD time = now();
  if (window.fitUntil == 0) window.fitUntil = time + kFitFrameMs;
  if (static_cast<std::int32_t>(time - window.fitUntil) > 0) {
    window.outerWanted.reset();
    return false;
  }
  const FrameExtents& frame = window.seen.frame;
  const int width = std::max(1, window.outerWanted->width - frame.left - frame.right);
  const int height = std::max(1, window.outerWanted->height - frame.top - frame.bottom);
  if (width == window.width && height == window.height) return false;
  XResizeWindow(display(), window.id, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display());
  return true;
}

// Runs the event loop until `done(placement)` holds for the window and the window manager has
// gone quiet (it changes the state and the geometry in separate steps), or it has had long
// enough.
template <typename Done>
void X11Backend::settle(HWND handle, Done done) {
  XFlush(display());
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    processPendingEvents();
    const TopLevel* window = find(handle);
    if (!window) return;
    const bool reached = window->reported && done(*window->reported);
    const long left = kSettleMs - millisecondsSince(start);
    if (left <= 0) return;
    if (!waitForEvents(reached ? std::min<int>(kQuietMs, static_cast<int>(left))
                               : static_cast<int>(left))
             .any())
      return;
  }
}

void X11Backend::mapAs(TopLevel& window, int initialState) {
  XWMHints* hints = XGetWMHints(display(), window.id);
  if (!hints) hints = XAllocWMHints();
  hints->flags |= StateHint;
  hints->initial_state = initialState;
  XSetWMHints(display(), window.id, hints);
  XFree(hints);
  window.withdrawn = false;
  XMapWindow(display(), window.id);
}

// A window mapped again after it was withdrawn is new to the window manager: its placement,
// shown before, is marked as the user's, so that a manager which asks the user to place
// program-placed windows (twm) does not ask again, holding the server meanwhile.
void X11Backend::keepPlaceOnRemap(TopLevel& window) {
  XSizeHints* size = XAllocSizeHints();
  long supplied = 0;
  if (XGetWMNormalHints(display(), window.id, size, &supplied)) {
    if (size->flags & (PPosition | PSize)) {
      if (size->flags & PPosition) size->flags = (size->flags & ~PPosition) | USPosition;
      if (size->flags & PSize) size->flags = (size->flags & ~PSize) | USSize;
      XSetWMNormalHints(display(), window.id, size);
    }
  }
  XFree(size);
}

void X11Backend::requestMaximised(TopLevel& window, bool on) {
  const Atoms& atoms = connection_->atoms();
  if (window.withdrawn) {
    // Before the first map the window sets its own state.
    if (on) {
      const long both[2] = {static_cast<long>(atoms.netWmStateMaximizedVert),
                            static_cast<long>(atoms.netWmStateMaximizedHorz)};
      connection_->setLongs(window.id, atoms.netWmState, XA_ATOM, both, 2);
    } else {
      XDeleteProperty(display(), window.id, atoms.netWmState);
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
  XSendEvent(display(), connection_->root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

// The window goes and the program's own icon shows instead.
void X11Backend::iconifyOurselves(TopLevel& window) {
  window.ownIconic = true;
  if (!window.withdrawn) XWithdrawWindow(display(), window.id, connection_->screen());
  window.withdrawn = false;
  showOwnIcon(window, true);
  window.dirty = true;
}

void X11Backend::showOwnIcon(TopLevel& window, bool shown) {
  if (!shown) {
    if (window.ownIcon) window.ownIcon->hide();
    return;
  }
  if (!window.ownIcon)
    window.ownIcon = std::make_unique<IconWindow>(display(), connection_->screen());
  const win::IconResource* icon = window.shownIcon ? window.shownIcon : window.programIcon;
  if (icon) window.ownIcon->show(icons_.of(*icon));
}

// A double-click on a window's own icon asks for the window back, as the system menu's
// Restore does.
bool X11Backend::ownIconPressed(const XEvent& event) {
  for (const auto& window : windows_) {
    if (!window->ownIcon || event.xany.window != window->ownIcon->window()) continue;
    if (event.type == ButtonPress && window->ownIcon->doubleClicked(event.xbutton)) {
      ++delivered_;
      link_.post(window->handle, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
    }
    return true;
  }
  return false;
}

void X11Backend::minimise(TopLevel& window, bool managed) {
  if (!managed) return iconifyOurselves(window);
  if (window.withdrawn) {
    mapAs(window, IconicState);
  } else {
    XIconifyWindow(display(), window.id, connection_->screen());
  }
}

void X11Backend::maximise(TopLevel& window, bool managed) {
  showOwnIcon(window, false);
  if (window.ownIconic && managed) {
    window.ownIconic = false;
    window.withdrawn = true;  // mapped again through the window manager
    keepPlaceOnRemap(window);
  }
  if (!managed) {
    window.ownIconic = false;
    window.ownMaximised = true;
    XMoveResizeWindow(display(), window.id, 0, 0, static_cast<unsigned>(screenWidth()),
                      static_cast<unsigned>(screenHeight()));
    window.withdrawn = false;
    XMapWindow(display(), window.id);
    window.dirty = true;
    return;
  }
  const bool firstShow = window.withdrawn;
  requestMaximised(window, true);
  if (firstShow || window.seen.iconic) mapAs(window, NormalState);
}

void X11Backend::restore(TopLevel& window, bool managed, bool keepMaximised) {
  showOwnIcon(window, false);
  if (window.ownIconic && managed) {
    window.ownIconic = false;
    window.withdrawn = true;  // mapped again through the window manager
    keepPlaceOnRemap(window);
  }
  if (!managed) {
    window.ownIconic = false;
    if (!keepMaximised) window.ownMaximised = false;
    window.withdrawn = false;
    XMapWindow(display(), window.id);
    window.dirty = true;
    return;
  }
  if (!keepMaximised && (window.withdrawn || window.seen.maximised))
    requestMaximised(window, false);
  // Mapping an iconic window is how a client asks to have it back (ICCCM 4.1.4).
  mapAs(window, NormalState);
}

void X11Backend::showWindow(HWND handle, int command) {
  TopLevel* window = find(handle);
  if (!window) return;
  const bool managed = connection_->windowManagerRunning();
  auto shown = [](const Placement& p) { return p.sizeType != win::SIZEICONIC; };
  switch (command) {
    case win::SW_HIDE:
      XWithdrawWindow(display(), window->id, connection_->screen());
      window->withdrawn = true;
      window->ownIconic = false;
      XFlush(display());
      return;
    case win::SW_SHOWMINIMIZED:
    case win::SW_MINIMIZE: {
      const auto iconic = [](const Placement& p) { return p.sizeType == win::SIZEICONIC; };
      minimise(*window, managed);
      settle(handle, iconic);
      // A window manager that leaves the window shown ignores iconify: the program's own icon
      // stands in (after a second look, for a window manager slow to answer).
      window = find(handle);
      if (!managed || !window || !window->reported || iconic(*window->reported)) return;
      settle(handle, iconic);
      window = find(handle);
      if (window && window->reported && !iconic(*window->reported) && window->seen.mapped) {
        iconifyOurselves(*window);
        processPendingEvents();
      }
      return;
    }
    case win::SW_SHOWMAXIMIZED:
      maximise(*window, managed);
      settle(handle, [](const Placement& p) { return p.sizeType == win::SIZEFULLSCREEN; });
      return;
    case win::SW_RESTORE:
      restore(*window, managed, true);
      settle(handle, shown);
      return;
    case win::SW_SHOWNORMAL:
      restore(*window, managed, false);
      settle(handle, [](const Placement& p) { return p.sizeType == win::SIZENORMAL; });
      return;
    default:  // SW_SHOW and the rest: shown as it is
      if (window->withdrawn) {
        mapAs(*window, NormalState);
        settle(handle, shown);
      }
      return;
  }
}

}  // namespace tibo::x11
