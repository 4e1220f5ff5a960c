// The X11 backend's set-up, event handling, waiting, time, instances and active window.
#include "platform/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <ctime>

#include "platform/x11/clipboard.h"
#include "platform/x11/dialog_window.h"
#include "platform/x11/input.h"
#include "platform/x11/message_box.h"
#include "platform/x11/request_flush.h"
#include "platform/x11/stop_signals.h"
#include "platform/x11/top_level.h"

namespace tibo::x11 {

namespace {
// How long a later instance waits for an earlier one, started a moment before it, to publish
// its data.
constexpr int kInstanceDataWaitMs = 3000;
// How long a pointer position read from the server stays current.
constexpr DWORD kPointerFreshMs = 5;
// How old an answer to a pointer question sent ahead may be: a little over one tick. After a
// longer wait the pointer is asked again.
constexpr DWORD kPointerAheadMaxAgeMs = 150;
// A deadline at most this far off is a tick's: the requests after it are held until then.
constexpr std::int32_t kHoldLongestMs = 200;
// The held answers are asked to come this long after the deadline, so that they wake the wait
// loop when the deadline has passed (the server counts whole milliseconds from when it reads
// the hold), and the wait sleeps at most this much longer for them.
constexpr std::int32_t kHoldPastDeadlineMs = 1;
constexpr std::int32_t kHoldGraceMs = 4;
// How long a paste waits for the program that holds the copied text to send it.
constexpr int kClipboardWaitMs = 1000;

Window makeHiddenWindow(const Connection& connection) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, 0, InputOnly,
                       CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}

GC makeGc(Display* display, Window root, bool overWindows) {
  XGCValues values{};
  values.subwindow_mode = overWindows ? IncludeInferiors : ClipByChildren;
  values.graphics_exposures = False;
  return XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
}
}  // namespace

std::unique_ptr<X11Backend> X11Backend::open(const char* displayName, CoreLink& link,
                                             DesktopDrawing drawing) {
  std::unique_ptr<Connection> connection = Connection::open(displayName);
  if (!connection) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(connection), link, drawing));
}

X11Backend::X11Backend(std::unique_ptr<Connection> connection, CoreLink& link,
                       DesktopDrawing drawing)
    : connection_(std::move(connection)),
      link_(link),
      format_(PixelFormat::ofScreen(connection_->display(), connection_->screen())),
      transfer_(connection_->display(), connection_->screen(), format_, connection_->isLocal()),
      icons_(connection_->display(), connection_->screen(), transfer_),
      cursors_(connection_->display(), connection_->root()),
      pointers_(masterPointers(connection_->display())),
      font_(connection_->display()),
      menu_(*connection_, font_, format_),
      self_(makeHiddenWindow(*connection_)),
      timers_(*connection_, self_),
      instances_(*connection_, self_),
      rootGc_(makeGc(connection_->display(), connection_->root(), true)),
      windowGc_(makeGc(connection_->display(), connection_->root(), false)),
      iconGc_(makeGc(connection_->display(), connection_->root(), false)),
      pointerQuery_(connection_->display(), connection_->root()),
      pointerWatch_(connection_->display(), connection_->root()),
      hold_(connection_->display()),
      readAhead_(connection_->display(), connection_->screen(), format_, connection_->isLocal()) {
  if (drawing == DesktopDrawing::OwnWindow && DesktopLayer::available(display()))
    layer_ = std::make_unique<DesktopLayer>(display(), connection_->screen(), transfer_,
                                            DesktopLayer::Extent::AroundDrawing);
  // The active window changing, and, where the desktop is drawn on the root, others' repaints
  // of it (which wipe what was drawn there). Windows raised over the cat's: the window
  // manager's list of its windows in stacking order changes, or, where it keeps none, the
  // windows themselves are seen to change.
  const long restacks =
      layer_ && !connection_->windowManagerSupports(connection_->atoms().netClientListStacking)
          ? SubstructureNotifyMask
          : NoEventMask;
  XSelectInput(display(), connection_->root(),
               (layer_ ? NoEventMask : ExposureMask) | PropertyChangeMask | restacks);
  stopSignalFd();  // from now on Ctrl+C closes the windows
  XFlush(display());
}

X11Backend::~X11Backend() {
  Display* d = display();
  menu_.close();
  if (rootCursorSet_) undefineRootCursor(d, connection_->root(), pointers_);
  for (const auto& window : windows_) XDestroyWindow(d, window->id);
  windows_.clear();
  layer_.reset();
  wipeRootDrawing();
  followForeign(None);
  instances_.leave();
  while (timers_.held() > 0) timers_.release();
  XFreeGC(d, rootGc_);
  XFreeGC(d, windowGc_);
  XFreeGC(d, iconGc_);
  XDestroyWindow(d, self_);
  XSync(d, False);
}

// ---- Looking windows up ----

X11Backend::TopLevel* X11Backend::find(HWND window) const {
  if (window == 0) return nullptr;
  for (const auto& w : windows_)
    if (w->handle == window) return w.get();
  return nullptr;
}

X11Backend::TopLevel* X11Backend::find(Window id) const {
  if (id == None) return nullptr;
  for (const auto& w : windows_)
    if (w->id == id) return w.get();
  return nullptr;
}

Window X11Backend::nativeWindow(HWND window) const {
  const TopLevel* w = find(window);
  return w ? w->id : None;
}

bool X11Backend::isDesktop(HWND window) { return window != 0 && window == link_.desktopWindow(); }

// ---- Events ----

void X11Backend::processPendingEvents() {
  closeOnStopSignal();
  if (layer_) layer_->present();
  dispatchQueued(QueuedAfterFlush);
  refreshPlacements();
}

// Dispatches the events XEventsQueued finds in `mode`, and those that come in meanwhile;
// whether there were any.
bool X11Backend::dispatchQueued(int mode) {
  bool any = false;
  while (XEventsQueued(display(), mode) > 0) {
    any = true;
    do {
      XEvent event;
      XNextEvent(display(), &event);
      dispatch(event);
    } while (XEventsQueued(display(), QueuedAlready) > 0);
    if (mode == QueuedAlready) break;
  }
  return any;
}

void X11Backend::dispatch(XEvent& event) {
  if (pointerWatch_.take(event)) return;  // raw motion: the next question sees where it went
  hold_.release();                        // what the program does about it goes out at once
  if (menu_.isOpen() && event.xany.window == menu_.window()) {
    const HWND owner = menu_.owner();
    if (std::optional<UINT> chosen = menu_.handle(event)) {
      ++delivered_;
      link_.post(owner, win::WM_SYSCOMMAND, static_cast<WPARAM>(*chosen), 0);
    }
    return;
  }
  if (event.xany.window == connection_->root()) return dispatchRoot(event);
  if (ownIconPressed(event)) return;
  if (TopLevel* window = find(event.xany.window)) return dispatchTopLevel(*window, event);
  if (foreign_.id != None && event.xany.window == foreign_.id) return dispatchForeign(event);
}

void X11Backend::dispatchRoot(const XEvent& event) {
  if (event.type == Expose) {
    const XExposeEvent& e = event.xexpose;
    if (HWND desktop = link_.desktopWindow()) {
      ++delivered_;
      link_.exposed(desktop, clampedRect(e.x, e.y, e.x + e.width, e.y + e.height));
    }
  } else if (event.type == PropertyNotify &&
             (event.xproperty.atom == connection_->atoms().netActiveWindow ||
              event.xproperty.atom == connection_->atoms().netSupported)) {
    activeKnown_ = false;
  } else if (layer_ && restacked(event)) {
    layer_->othersRestacked();
  }
}

// Whether `event` (on the root) tells that a managed window may have come over others.
bool X11Backend::restacked(const XEvent& event) const {
  switch (event.type) {
    case PropertyNotify:
      return event.xproperty.atom == connection_->atoms().netClientListStacking;
    case MapNotify:
      return !event.xmap.override_redirect;
    case ConfigureNotify:
      return !event.xconfigure.override_redirect;
    default:
      return false;
  }
}

void X11Backend::dispatchTopLevel(TopLevel& window, const XEvent& event) {
  const Atoms& atoms = connection_->atoms();
  switch (event.type) {
    case Expose: {
      const XExposeEvent& e = event.xexpose;
      window.written.forget();  // the server has lost what it showed there
      ++delivered_;
      link_.exposed(window.handle, clampedRect(e.x, e.y, e.x + e.width, e.y + e.height));
      break;
    }
    case ConfigureNotify:
      if (event.xconfigure.width != window.width || event.xconfigure.height != window.height)
        window.written.forget();
      window.width = event.xconfigure.width;
      window.height = event.xconfigure.height;
      if (event.xconfigure.send_event) {
        window.toldPosition = true;
        window.toldX = event.xconfigure.x;
        window.toldY = event.xconfigure.y;
      }
      window.dirty = true;
      break;
    case ReparentNotify:
      window.reparented = event.xreparent.parent != connection_->root();
      window.toldPosition = false;
      window.dirty = true;
      break;
    case MapNotify:
      if (window.dialog) giveFocus(*connection_, window.id);
      window.dirty = true;
      break;
    case UnmapNotify:
      window.written.forget();
      window.dirty = true;
      break;
    case PropertyNotify: {
      const Atom changed = event.xproperty.atom;
      if (changed == atoms.wmState || changed == atoms.netWmState ||
          changed == atoms.netFrameExtents)
        window.dirty = true;
      break;
    }
    case ClientMessage:
      // The window manager's close button: the program decides what closing means.
      if (event.xclient.message_type == atoms.wmProtocols && !window.disabled &&
          static_cast<Atom>(event.xclient.data.l[0]) == atoms.wmDeleteWindow) {
        ++delivered_;
        link_.post(window.handle, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
      }
      break;
    case ButtonPress:
    case ButtonRelease:
      deliverButton(window, event.xbutton);
      break;
    case KeyPress:
    case KeyRelease: {
      XKeyEvent key = event.xkey;
      deliverKey(window, key);
      break;
    }
    case MotionNotify:
      if (!window.disabled) {
        ++delivered_;
        link_.post(window.handle, win::WM_MOUSEMOVE, mouseKeyState(event.xmotion.state),
                   pointParam(event.xmotion.x, event.xmotion.y));
      }
      break;
    case DestroyNotify: {
      // Destroyed by someone else: the core forgets the window too.
      const HWND handle = window.handle;
      if (menu_.owner() == handle) menu_.close();
      std::erase_if(windows_, [&window](const auto& w) { return w.get() == &window; });
      ++delivered_;
      link_.windowGone(handle);
      break;
    }
    default:
      break;
  }
}

// The right button opens the system menu, when the window has one; other presses and
// releases of the left and right buttons go to the window as mouse messages.
void X11Backend::deliverButton(const TopLevel& window, const XButtonEvent& button) {
  if (window.disabled) return;  // no menu and no clicks while its dialog is open
  const bool press = button.type == ButtonPress;
  if (press && button.button == Button3 && !window.menu.empty()) {
    menu_.open(window.handle, window.menu, button.x_root, button.y_root, button.time);
    return;
  }
  // The release of the press that opened the menu can come before the menu's grab.
  if (!press && button.button == Button3 && menu_.isOpen() && menu_.owner() == window.handle)
    return;
  UINT message = 0;
  if (button.button == Button1) message = press ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
  if (button.button == Button3) message = press ? win::WM_RBUTTONDOWN : win::WM_RBUTTONUP;
  if (message == 0) return;
  ++delivered_;
  link_.post(window.handle, message, mouseKeyState(button.state), pointParam(button.x, button.y));
}

// A key goes to the window as WM_KEYDOWN/WM_KEYUP with its virtual-key code; a press carries the
// character that the key makes with the modifiers held (bits 16-23), for TranslateMessage.
void X11Backend::deliverKey(const TopLevel& window, XKeyEvent& key) {
  if (window.disabled) return;
  const std::optional<UINT> code = virtualKeyFor(XLookupKeysym(&key, 0));
  char text[8] = {};
  KeySym symbol = NoSymbol;
  const int length =
      key.type == KeyPress ? XLookupString(&key, text, sizeof text, &symbol, nullptr) : 0;
  const auto character = length == 1 ? static_cast<unsigned char>(text[0]) : 0;
  if (!code && character == 0) return;
  ++delivered_;
  const win::LPARAM withCharacter = 1 | (static_cast<win::LPARAM>(character) << 16);
  link_.post(window.handle, key.type == KeyPress ? win::WM_KEYDOWN : win::WM_KEYUP,
             static_cast<WPARAM>(code.value_or(0)), withCharacter);
}

void X11Backend::dispatchForeign(const XEvent& event) {
  switch (event.type) {
    case DestroyNotify:
      foreign_ = ForeignActive{};
      break;
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
      foreign_.known = false;
      break;
    case PropertyNotify:
      if (event.xproperty.atom == connection_->atoms().netFrameExtents) foreign_.known = false;
      break;
    default:
      break;
  }
}

// Placement events come in bursts (a drag, a maximise): the window's state is read once per
// burst and reported when it has changed.
void X11Backend::refreshPlacements() {
  std::vector<HWND> dirty;
  for (const auto& window : windows_)
    if (window->dirty) dirty.push_back(window->handle);
  for (HWND handle : dirty) {
    TopLevel* window = find(handle);  // an earlier report may have destroyed it
    if (!window) continue;
    window->dirty = false;
    readPlacement(*window);
    if (fitFrame(*window)) continue;
    // An icon of our own is where the window's icon is, and where the cat leaves from.
    const bool ownIcon = window->ownIcon && window->ownIcon->shown();
    const std::optional<Placement> now =
        placementFor(window->seen, ownIcon ? window->ownIcon->place() : window->lastShownClient);
    if (!now || now == window->reported) continue;
    if (now->sizeType != win::SIZEICONIC) window->lastShownClient = now->clientRect;
    const bool leftIcon = window->reported && window->reported->sizeType == win::SIZEICONIC &&
                          now->sizeType != win::SIZEICONIC;
    const bool first = !window->reported;
    window->reported = now;
    if (leftIcon) setIcon(*window, window->programIcon);
    ++delivered_;
    link_.placementChanged(handle, now->windowRect, now->clientRect, now->sizeType);
    if (first) link_.firstShown(handle);
  }
}

X11Backend::Readiness X11Backend::waitForEvents(int timeoutMs) {
  XFlush(display());
  if (XEventsQueued(display(), QueuedAlready) > 0) return Readiness{true, false};
  return pollConnection(timeoutMs);
}

X11Backend::Readiness X11Backend::pollConnection(int timeoutMs) {
  pollfd fds[2] = {{ConnectionNumber(display()), POLLIN, 0}, {stopSignalFd(), POLLIN, 0}};
  if (poll(fds, fds[1].fd < 0 ? 1 : 2, timeoutMs) <= 0) return Readiness{};
  return Readiness{(fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0,
                   fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0};
}

// Each window is asked to close, as its close button would, and the menu closes. Whether a
// stop signal had come.
bool X11Backend::closeOnStopSignal() {
  if (!takeStopRequest()) return false;
  menu_.close();
  std::vector<HWND> open;
  for (const auto& window : windows_) open.push_back(window->handle);
  for (HWND handle : open) {
    ++delivered_;
    link_.post(handle, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }
  return true;
}

// The next event for a loop of its own (a modal box) that waits on the connection, and false
// instead once a stop signal has come: the windows have then been asked to close, as the
// ordinary wait does, and the loop ends so that the program can.
bool X11Backend::nextModalEvent(XEvent& event) {
  for (;;) {
    if (XPending(display()) > 0) {
      XNextEvent(display(), &event);
      return true;
    }
    const Readiness ready = pollConnection(-1);
    if (ready.stopSignal && closeOnStopSignal()) return false;
    if (ready.connection) XEventsQueued(display(), QueuedAfterReading);
  }
}

// Before sleeping until a tick, the server is asked to hold the pointer question (and every
// request after it) until the tick: its answer then wakes the loop for the tick, and the
// program wakes once per tick instead of twice. The wait asks for it only with the screen read
// ahead. Not while the menu is open, which answers the pointer at once. Whether it was held now.
bool X11Backend::holdUntilTick(DWORD time, DWORD deadline) {
  if (!hold_.available() || pointerQuery_.out() || menu_.isOpen() || hold_.holding()) return false;
  if (deadline == win::kNoDeadline) return false;
  const auto left = static_cast<std::int32_t>(deadline - time);
  if (left <= 0 || left > kHoldLongestMs) return false;
  hold_.hold(left + kHoldPastDeadlineMs);
  return true;
}

// Whether the pointer is to be asked for ahead of the tick at `deadline`: none is out and it may
// have moved by then (sooner when an image goes out with the question).
bool X11Backend::pointerWanted(DWORD time, DWORD deadline) {
  const bool imageGoesOut = transfer_.pixelsPut() != pixelsAtLastTurn_;
  pixelsAtLastTurn_ = transfer_.pixelsPut();
  if (pointerQuery_.out()) return false;
  const bool tickSoon = deadline != win::kNoDeadline &&
                        static_cast<std::int32_t>(deadline - time) > 0 &&
                        static_cast<std::int32_t>(deadline - time) <= kHoldLongestMs;
  return pointerWatch_.mayHaveMoved(tickSoon ? deadline : time, imageGoesOut);
}

// Whether an answer asked for the tick (the pointer, the screen copy) has still to come.
bool X11Backend::answersToCome() {
  return (pointerQuery_.answerWakes() && !pointerQuery_.answered()) || readAhead_.waiting();
}

// Whether the answers asked for the tick are still held in the server (no event has let them
// go): the wait then sleeps a little past the deadline for them.
bool X11Backend::answersStillHeld() {
  return questionHeld_ && pointerQuery_.out() && !hold_.released();
}

// Each turn sends what the program drew without reading; the connection is read when poll
// says it has something, and on entry (answers taken since the last wait may have brought
// events along, which poll does not see). The stop-signal pipe is read only when poll says it
// was written to (a signal that came while the program ran leaves it readable).
void X11Backend::wait(Task& /*task*/, DWORD deadline) {
  const unsigned long before = delivered_;
  Readiness ready{true, false};
  for (;;) {
    const DWORD time = now();
    // What was drawn on the desktop goes out as one change of the cat's window, ahead of the
    // hold below (the server holds every later request until the tick).
    if (layer_) layer_->present();
    // The questions for the next tick go out with this tick's last requests: the pointer
    // (unless it rests), and (answered at the tick) the screen round where the cat was drawn
    // on the root. While the pointer moves, its answer comes on this connection, after the
    // image, and tells that the shared buffer is free again; it wakes the program a second
    // time between two ticks, which costs the whole system less than an image through the
    // socket and a second write each tick (measured). The slow look at a pointer at rest waits
    // aside until the tick takes it. Only with the screen read ahead is the question held in
    // the server until the tick: its answer then wakes the program for the tick and tells
    // that the screen copy is done (a hold costs the server more than it saves the program,
    // unless it saves the round trips of the screen's reads).
    const bool resting = pointerWatch_.atRest();
    const bool ask = pointerWanted(time, deadline);
    const bool held = ask && readAhead_.wanted() && holdUntilTick(time, deadline);
    if (held)
      readAhead_.askAhead(connection_->root(), clampedRect(0, 0, screenWidth(), screenHeight()));
    if (ask) {
      questionHeld_ = held;
      pointerQuery_.sendAhead(
          time, held || !resting ? PointerQuery::Route::WithRequests : PointerQuery::Route::Aside);
      pointerWatch_.asked(time);
    }
    sendRequests(display());
    pointerQuery_.sendAside();  // after the tick's requests: the server sees both at once
    if (ready.stopSignal) closeOnStopSignal();
    const bool handled = dispatchQueued(ready.connection ? QueuedAfterReading : QueuedAlready);
    refreshPlacements();
    if (delivered_ != before) return;
    if (handled) {  // handling them may have read more
      ready = Readiness{true, false};
      continue;
    }
    int timeout = -1;
    if (deadline != win::kNoDeadline) {
      const auto left = static_cast<std::int32_t>(deadline - time);
      // The tick starts once the answers asked for it are in (or are late).
      if (left <= 0 && (left <= -kHoldGraceMs || !answersToCome())) return;
      timeout = left <= 0 || answersStillHeld() ? left + kHoldGraceMs : left;
    }
    ready = pollConnection(timeout);
    if (!ready.any()) break;  // the deadline came
  }
}

// ---- Time ----

DWORD X11Backend::now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<DWORD>(static_cast<unsigned long long>(time.tv_sec) * 1000ULL +
                            static_cast<unsigned long long>(time.tv_nsec) / 1000000ULL);
}

// ---- Instances ----

HINSTANCE X11Backend::previousInstance(Task& /*task*/) {
  const Window previous = instances_.join();
  if (previous == None) return 0;
  link_.numberHandlesFrom(instances_.firstHandle());
  const HINSTANCE handle = link_.newForeignInstance();
  if (handle != 0) foreignInstances_[handle] = previous;
  return handle;
}

void X11Backend::instanceEnded(Task& /*task*/) {
  instances_.leave();
  for (const auto& [handle, owner] : foreignInstances_) link_.releaseForeignInstance(handle);
  foreignInstances_.clear();
}

void X11Backend::publishInstanceData(Task& /*task*/, const void* data, int count) {
  instances_.publish(data, count);
}

int X11Backend::readInstanceData(HINSTANCE other, void* data, int count) {
  auto found = foreignInstances_.find(other);
  if (found == foreignInstances_.end() || !data || count <= 0) return 0;
  return instances_.read(found->second, data, count, kInstanceDataWaitMs);
}

// ---- Pointer and active window ----

// Every message carries the pointer position and the tick reads it again a moment later: one
// query serves both. The position is the answer to the question sent at the end of the last
// wait, so it is at most about one tick old; without one (the first time, after a long wait)
// the pointer is asked for and waited for. A pointer at rest is where it was last seen, unless
// raw motion has come since, also motion read but not yet handled.
POINT X11Backend::cursorPos() {
  const DWORD time = now();
  if (pointerKnown_ && time - pointerTime_ < kPointerFreshMs) return lastPointer_;
  if (pointerKnown_ && !pointerQuery_.out()) {
    pointerWatch_.takeQueued();
    if (!pointerWatch_.mayHaveMoved(time)) return lastPointer_;
  }
  hold_.release();  // the answer is wanted now, not at the tick
  std::optional<RootPoint> answer = pointerQuery_.takeAnswer(time, kPointerAheadMaxAgeMs);
  if (!answer) {
    pointerWatch_.asked(time);
    answer = pointerQuery_.askNow();
  }
  if (answer) {
    const RECT at = clampedRect(answer->x, answer->y, answer->x, answer->y);
    const POINT seen{at.left, at.top};
    pointerWatch_.answered(pointerKnown_ && seen == lastPointer_);
    lastPointer_ = seen;
    pointerKnown_ = true;
    pointerTime_ = time;
  }
  return lastPointer_;
}

// The client window the window manager calls active, or else the top-level holding the focus.
Window X11Backend::activeClient() {
  const Atoms& atoms = connection_->atoms();
  if (activeKnown_) return active_;
  Window active = None;
  if (connection_->windowProperty(connection_->root(), atoms.netActiveWindow, &active) ||
      connection_->windowManagerSupports(atoms.netActiveWindow)) {
    // A window manager that keeps the property and has taken it away: no window is active.
    active_ = active;
    activeKnown_ = true;  // kept until the root's property changes
    return active_;
  }
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == connection_->root()) return None;
  // Up to the child of the root: the frame, or the window itself without a window manager.
  for (Window at = focus;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display(), at, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (parent == root || parent == None) return at;
    at = parent;
  }
}

void X11Backend::followForeign(Window id) {
  if (id == foreign_.id) return;
  if (foreign_.id != None) XSelectInput(display(), foreign_.id, NoEventMask);
  foreign_ = ForeignActive{};
  foreign_.id = id;
  if (id != None) XSelectInput(display(), id, StructureNotifyMask | PropertyChangeMask);
}

HWND X11Backend::activeWindow() {
  const Window active = activeClient();
  if (const TopLevel* ours = find(active)) {
    followForeign(None);
    return ours->handle;
  }
  const bool notForeign = active == self_ || active == menu_.window() || active == vanished_;
  followForeign(notForeign ? None : active);
  return 0;
}

bool X11Backend::foreignActiveWindow(RECT* outer) {
  if (foreign_.id == None || !outer) return false;
  if (!foreign_.known) {
    Window root = None, child = None;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display(), foreign_.id, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(display(), foreign_.id, connection_->root(), 0, 0, &rootX, &rootY,
                               &child)) {
      vanished_ = foreign_.id;  // it has gone between two calls
      followForeign(None);
      return false;
    }
    const RECT client = clampedRect(rootX, rootY, rootX + static_cast<int>(width),
                                    rootY + static_cast<int>(height));
    foreign_.outer = withFrame(client, frameOf(foreign_.id, client));
    foreign_.known = true;
  }
  *outer = foreign_.outer;
  return true;
}

// ---- Dialogs ----

void X11Backend::enableWindow(HWND handle, bool enabled) {
  if (TopLevel* window = find(handle)) window->disabled = !enabled;
}

std::string X11Backend::clipboardText() {
  hold_.release();  // the answer is wanted now
  return readClipboard(*connection_, self_, kClipboardWaitMs);
}

// ---- Message box ----

int X11Backend::messageBox(HWND owner, const std::string& text, const std::string& caption,
                           UINT /*type*/) {
  const TopLevel* ownerWindow = find(owner);
  return runMessageBox(
      *connection_, font_, format_, ownerWindow ? ownerWindow->id : None, text, caption,
      [this](XEvent& event) { return nextModalEvent(event); },
      [this](XEvent& event) {
        dispatch(event);
        refreshPlacements();
      });
}

}  // namespace tibo::x11
