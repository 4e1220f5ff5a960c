// The X11 backend's set-up, event handling, waiting, time, instances, active window, cursors.

#include <array>
#include <ctime>

#include "platform/x11/clipboard.h"
#include "platform/x11/dialog_window.h"
#include "platform/x11/display_backend.h"
#include "platform/x11/input.h"
#include "platform/x11/message_box.h"
#include "platform/x11/monotonic_clock.h"
#include "platform/x11/stop_signals.h"
#include "platform/x11/tick/send_requests.h"
#include "platform/x11/top_level.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// How long a paste waits for the program that holds the copied text to send it.
constexpr int kClipboardWaitMs = 1000;

Window makeHiddenWindow(const Connection& connection) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  return XCreateWindow(connection.display(), connection.root(), -10, -10, 1, 1, 0, 0, InputOnly,
                       CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}
}  // namespace

std::string displayNameFor(const char* name) {
  const char* shown = XDisplayName(name);
  return shown ? shown : "";
}

std::unique_ptr<X11Backend> X11Backend::open(const char* displayName, win::BackendHost& host,
                                             const win::ProgramIdentity& program,
                                             DesktopDrawing drawing) {
  std::unique_ptr<Connection> connection = Connection::open(displayName);
  if (!connection) return nullptr;
  return std::make_unique<DisplayBackend>(std::move(connection), host, program, drawing);
}

DisplayBackend::DisplayBackend(std::unique_ptr<Connection> connection, win::BackendHost& host,
                               const win::ProgramIdentity& program, DesktopDrawing drawing)
    : connection_(std::move(connection)),
      host_(host),
      program_(program),
      format_(PixelFormat::ofScreen(connection_->display(), connection_->screen())),
      layered_(drawing == DesktopDrawing::OwnWindow &&
               DesktopLayer::available(connection_->display())),
      link_(connection_->display(), layered_),
      transfer_(connection_->display(), connection_->screen(), format_, connection_->isLocal(),
                link_),
      icons_(connection_->display(), connection_->screen(), transfer_),
      cursors_(connection_->display(), connection_->root()),
      desktopCursor_(connection_->display(), connection_->root()),
      font_(connection_->display()),
      menu_(*connection_, font_, format_),
      self_(makeHiddenWindow(*connection_)),
      timers_(*connection_, self_),
      instances_(*connection_, self_, host),
      active_(*connection_),
      windows_(*connection_, host_, program_, icons_, menu_, reportsToCore_),
      surfaces_(*connection_, host_, format_, link_, transfer_, icons_, windows_, tick_, layer_),
      tick_(*connection_, format_, link_),
      sleep_(ConnectionNumber(connection_->display()), stopSignalFd()) {
  if (layered_)
    layer_ = std::make_unique<DesktopLayer>(display(), connection_->screen(), transfer_,
                                            DesktopLayer::Extent::AroundDrawing, program_);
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
  // The desktop reads back only what the program drew there when it has a window of its own.
  offer(win::Abilities{.readableDesktop = !layer_, .globalPointer = true, .othersWindows = true});
  XFlush(display());
  link_.syncWithMain(
      display());  // the shared memory and the GCs are known before the first drawing
}

DisplayBackend::~DisplayBackend() {
  Display* d = display();
  menu_.close();
  desktopCursor_.takeOff();
  windows_.destroyAll();
  layer_.reset();
  surfaces_.wipeRootDrawing();
  active_.follow(None);
  instances_.leave();
  while (timers_.held() > 0) timers_.release();
  XDestroyWindow(d, self_);
  XSync(d, False);
}

// ---- Looking windows up ----

Window DisplayBackend::nativeWindow(HWND window) const {
  const TopLevel* w = find(window);
  return w ? w->id : None;
}

// ---- Events ----

void DisplayBackend::processPendingEvents() {
  closeOnStopSignal();
  if (layer_) layer_->present();
  dispatchQueued(QueuedAfterFlush);
  windows_.refreshPlacements();
}

// Dispatches the events XEventsQueued finds in `mode`, and those that come in meanwhile;
// whether there were any.
bool DisplayBackend::dispatchQueued(int mode) {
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

void DisplayBackend::dispatch(XEvent& event) {
  if (tick_.takeEvent(event, now())) return;  // raw motion: the next question sees where it went
  if (menu_.isOpen() && event.xany.window == menu_.window()) {
    const HWND owner = menu_.owner();
    if (std::optional<UINT> chosen = menu_.handle(event)) {
      ++reportsToCore_;
      host_.post(owner, win::WM_SYSCOMMAND, static_cast<WPARAM>(*chosen), 0);
    }
    return;
  }
  if (event.xany.window == connection_->root()) return dispatchRoot(event);
  if (windows_.dispatch(event)) return;
  if (active_.follows(event.xany.window)) return active_.followedEvent(event);
}

void DisplayBackend::dispatchRoot(const XEvent& event) {
  if (event.type == Expose) {
    const XExposeEvent& e = event.xexpose;
    if (HWND desktop = host_.desktopWindow()) {
      ++reportsToCore_;
      host_.exposed(desktop, clampedRect(e.x, e.y, e.x + e.width, e.y + e.height));
    }
    return;
  }
  if (event.type == PropertyNotify) active_.rootPropertyChanged(event.xproperty.atom);
  if (layer_ && restacked(event)) layer_->othersRestacked();
}

// Whether `event` (on the root) tells that a managed window may have come over others.
bool DisplayBackend::restacked(const XEvent& event) const {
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

DisplayBackend::Readiness DisplayBackend::waitForEvents(int timeoutMs) {
  XFlush(display());
  link_.send();
  if (XEventsQueued(display(), QueuedAlready) > 0) return Readiness{true, false};
  return sleep_.until(timeoutMs);
}

// Each window is asked to close, as its close button would, and the menu closes. Whether a
// stop signal had come.
bool DisplayBackend::closeOnStopSignal() {
  if (!takeStopRequest()) return false;
  menu_.close();
  for (HWND handle : windows_.handles()) {
    ++reportsToCore_;
    host_.post(handle, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }
  return true;
}

// The next event for a loop of its own (a modal box) that waits on the connection, and false
// instead once a stop signal has come: the windows have then been asked to close, as the
// ordinary wait does, and the loop ends so that the program can.
bool DisplayBackend::nextModalEvent(XEvent& event) {
  for (;;) {
    if (XPending(display()) > 0) {
      XNextEvent(display(), &event);
      return true;
    }
    link_.send();
    const Readiness ready = sleep_.until(-1);
    if (ready.stopSignal && closeOnStopSignal()) return false;
    if (ready.connection) XEventsQueued(display(), QueuedAfterReading);
  }
}

// Each turn sends what the program drew without reading; the connection is read when poll
// says it has something, and on entry where the tick's answers come on it (taking them may
// have brought events along, which poll does not see; what Xlib itself read is in its queue).
// The stop-signal pipe is read only when poll says it was written to (a signal that came while
// the program ran leaves it readable).
void DisplayBackend::wait(Task& /*task*/, DWORD deadline) {
  const unsigned long before = reportsToCore_;
  const bool pointerRested = tick_.pointerRests(now());
  Readiness ready{!link_.drawsOnSecond(), false};
  for (;;) {
    const DWORD time = now();
    // What was drawn on the desktop goes out as one change of the cat's window, ahead of the
    // tick's questions (the server may hold every request after them until the tick).
    if (layer_) layer_->present();
    tick_.send(time, deadline, transfer_.pixelsPut(), menu_.isOpen());
    if (ready.stopSignal) closeOnStopSignal();
    const bool handled = dispatchQueued(ready.connection ? QueuedAfterReading : QueuedAlready);
    windows_.refreshPlacements();
    if (reportsToCore_ != before) return;
    if (pointerRested && !tick_.pointerRests(now())) return;  // a timer at rest wakes for it
    if (handled) {                                            // handling them may have read more
      ready = Readiness{true, false};
      continue;
    }
    // Reading the windows' placements may have brought events into Xlib's queue, which the
    // sleep would not see.
    if (XEventsQueued(display(), QueuedAlready) > 0) {
      ready = Readiness{};
      continue;
    }
    const std::optional<int> timeout = tick_.sleepFor(time, deadline);
    if (!timeout) return;  // the tick starts now
    ready = sleep_.until(*timeout);
    if (!ready.any()) break;  // the deadline came
  }
}

// ---- Time ----

DWORD DisplayBackend::now() { return monotonicMilliseconds(); }

// ---- Instances ----

HINSTANCE DisplayBackend::previousInstance(Task& /*task*/) { return instances_.join(); }

void DisplayBackend::instanceEnded(Task& /*task*/) { instances_.ended(); }

void DisplayBackend::publishInstanceData(Task& /*task*/, const void* data, int count) {
  instances_.publish(data, count);
}

int DisplayBackend::readInstanceData(HINSTANCE other, void* data, int count) {
  return instances_.read(other, data, count);
}

// ---- Pointer and active window ----

POINT DisplayBackend::cursorPos() { return tick_.pointer(now()); }

HWND DisplayBackend::activeWindow() {
  const Window active = active_.activeClient();
  if (const TopLevel* ours = windows_.find(active)) {
    active_.follow(None);
    return ours->handle;
  }
  const bool notForeign = active == self_ || active == menu_.window() || active_.vanished(active);
  active_.follow(notForeign ? None : active);
  return 0;
}

bool DisplayBackend::foreignActiveWindow(RECT* outer) { return active_.followedRect(outer); }

// ---- Cursors ----

void DisplayBackend::setCursor(HWND target, const win::CursorResource* cursor) {
  if (host_.isDesktop(target)) {
    desktopCursor_.show(cursors_.of(cursor));
  } else if (const TopLevel* window = find(target)) {
    XDefineCursor(display(), window->id, cursors_.of(cursor));
  }
  XFlush(display());
}

// ---- Dialogs ----

void DisplayBackend::enableWindow(HWND handle, bool enabled) {
  if (TopLevel* window = find(handle)) window->disabled = !enabled;
}

std::string DisplayBackend::clipboardText() {
  tick_.wantedNow();
  return readClipboard(*connection_, self_, kClipboardWaitMs);
}

// ---- Message box ----

int DisplayBackend::messageBox(HWND owner, const std::string& text, const std::string& caption,
                               UINT /*type*/) {
  const TopLevel* ownerWindow = find(owner);
  return runMessageBox(
      *connection_, program_, font_, format_, ownerWindow ? ownerWindow->id : None, text, caption,
      [this](XEvent& event) { return nextModalEvent(event); },
      [this](XEvent& event) {
        dispatch(event);
        windows_.refreshPlacements();
      });
}

}  // namespace tibo::x11
