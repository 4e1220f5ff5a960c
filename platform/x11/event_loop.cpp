// The X11 backend's event loop: the server's events handed to the parts they are for, and the
// wait for the next tick, on the program's connection; the tick pipeline, where it runs, keeps
// the wait's cost low (tick/tick_pipeline.h).
#include "platform/x11/display_backend.h"
#include "platform/x11/stop_signals.h"

namespace tibo::x11 {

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
  if (tick_ && tick_->takeEvent(event, now()))
    return;  // raw motion: the next question sees where it went
  if (event.xany.window == connection_->root()) return dispatchRoot(event);
  if (windows_.dispatch(event)) return;
  if (active_.follows(event.xany.window)) return active_.followedEvent(event);
}

void DisplayBackend::dispatchRoot(const XEvent& event) {
  XEvent copy = event;
  if (windows_.screenResized(copy)) {
    ++reportsToCore_;
    host_.screenChanged();
    return;
  }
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
  sendDrawing();
  if (XEventsQueued(display(), QueuedAlready) > 0) return Readiness{true, false};
  return sleep_.until(timeoutMs);
}

// Each window is asked to close, as its close button would (a menu among them). Whether a stop
// signal had come.
bool DisplayBackend::closeOnStopSignal() {
  if (!takeStopRequest()) return false;
  for (HWND handle : windows_.handles()) {
    ++reportsToCore_;
    host_.post(handle, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
  }
  return true;
}

// Each turn sends what was drawn (and the tick's questions), hands the events that came to their
// parts, and sleeps until the tick or the next event. The connection is read when the sleep
// says it has something, and on entry unless the tick's answers come on a connection of their
// own (taking them may have brought events along, which the sleep does not see); the
// stop-signal pipe only when the sleep says it was written to.
void DisplayBackend::wait(Task& /*task*/, DWORD deadline) {
  const unsigned long reports = reportsToCore_;
  const bool pointerRested = pointerRests(now());
  Readiness ready{!tick_ || tick_->answersOnMainConnection(), false};
  for (;;) {
    const DWORD time = now();
    sendBeforeSleep(time, deadline);
    if (ready.stopSignal) closeOnStopSignal();
    const bool handled = dispatchQueued(ready.connection ? QueuedAfterReading : QueuedAlready);
    windows_.refreshPlacements();
    if (reportsToCore_ != reports) return;              // the core has something to do
    if (pointerRested && !pointerRests(now())) return;  // a resting timer wakes for it
    // Handling events, or reading the windows' placements, may have brought more into Xlib's
    // queue, which the sleep would not see.
    if (handled || XEventsQueued(display(), QueuedAlready) > 0) {
      ready = Readiness{handled, false};
      continue;
    }
    const std::optional<int> timeout = sleepFor(time, deadline);
    if (!timeout) return;  // the tick starts now
    ready = sleep_.until(*timeout);
    if (!ready.any()) return;  // the deadline came
  }
}

// What was drawn on the desktop goes out as one change of the cat's window, ahead of the
// tick's questions (the server may hold every request after them until the tick).
void DisplayBackend::sendBeforeSleep(DWORD time, DWORD deadline) {
  if (layer_) layer_->present();
  if (tick_) return tick_->send(time, deadline, transfer_.pixelsPut(), windows_.inputHeld());
  XFlush(display());
  drawing_.send();
}

// What was drawn goes out, with the questions the pipeline asked on its second connection.
void DisplayBackend::sendDrawing() {
  drawing_.send();
  if (tick_) tick_->sendQuestions();
}

// How long to sleep for the tick at `deadline` (-1: no limit); nothing when it starts now.
std::optional<int> DisplayBackend::sleepFor(DWORD time, DWORD deadline) {
  if (tick_) return tick_->sleepFor(time, deadline);
  if (deadline == win::kNoDeadline) return -1;
  const auto left = static_cast<std::int32_t>(deadline - time);
  if (left <= 0) return std::nullopt;
  return left;
}

}  // namespace tibo::x11
