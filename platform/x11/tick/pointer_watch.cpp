// Raw pointer motion on the root, and when the pointer is next worth asking for.
#include "platform/x11/tick/pointer_watch.h"

#include <X11/extensions/XInput2.h>

namespace tibo::x11 {

namespace {
// How often a pointer at rest is looked at all the same, for one moved without raw motion:
// along with an image after a second (the question then wakes the server no more often), and
// after two at the latest.
constexpr win::DWORD kLookWithImageMs = 1000;
constexpr win::DWORD kLookAtRestMs = 2000;

// XInput 2.1: raw motion comes to the root whatever grab is held.
int xinputOpcode(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return 0;
  int major = 2, minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success) return 0;
  return major > 2 || (major == 2 && minor >= 1) ? opcode : 0;
}

Bool isRawMotion(Display* /*display*/, XEvent* event, XPointer opcode) {
  return event->type == GenericEvent &&
         event->xcookie.extension == *reinterpret_cast<int*>(opcode) &&
         event->xcookie.evtype == XI_RawMotion;
}
}  // namespace

PointerWatch::PointerWatch(Display* display, Window root)
    : display_(display), root_(root), opcode_(xinputOpcode(display)) {
  select(true);
}

void PointerWatch::select(bool on) {
  if (!available() || on == selected_) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (on) XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display_, root_, &mask, 1);
  selected_ = on;
}

bool PointerWatch::take(const XEvent& event) {
  if (!available() ||
      !isRawMotion(display_, const_cast<XEvent*>(&event), reinterpret_cast<XPointer>(&opcode_)))
    return false;
  moved_ = true;
  select(false);  // asked for at every tick until it rests
  return true;
}

void PointerWatch::takeQueued() {
  // Only what is queued: the socket itself is read by the wait, which hands on what it finds.
  if (!available() || !selected_ || XEventsQueued(display_, QueuedAlready) == 0) return;
  XEvent event;
  while (XCheckIfEvent(display_, &event, isRawMotion, reinterpret_cast<XPointer>(&opcode_)))
    take(event);
}

bool PointerWatch::mayHaveMoved(win::DWORD time, bool imageGoesOut) const {
  const win::DWORD look = imageGoesOut ? kLookWithImageMs : kLookAtRestMs;
  return !available() || !selected_ || moved_ || time - askedAt_ >= look;
}

void PointerWatch::asked(win::DWORD time) {
  moved_ = false;
  askedAt_ = time;
}

void PointerWatch::answered(bool same) {
  if (!same) {
    select(false);  // moved without raw motion, perhaps: asked for at every tick until it rests
  } else if (!selected_) {
    select(true);
    moved_ = true;  // once more, after the selection: motion before it sent nothing
  }
}

}  // namespace tibo::x11
