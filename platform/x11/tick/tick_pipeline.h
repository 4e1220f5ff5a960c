// What the event loop does ahead of each tick, so that the tick finds what it reads ready and
// the program wakes once for it: the pointer asked for ahead (and not at all while it rests)
// after the tick's drawing, the screen round the last drawing on the desktop read ahead, and
// there the requests held in the server until the tick, whose answers then wake the loop.
#pragma once

#include "platform/x11/x11_backend.h"
// After it, which puts the core's headers before X's:
#include <optional>

#include "platform/x11/connection.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/placement.h"
#include "platform/x11/tick/pointer_prefetch.h"
#include "platform/x11/tick/pointer_watch.h"
#include "platform/x11/tick/screen_prefetch.h"
#include "platform/x11/tick/second_connection.h"
#include "platform/x11/tick/send_requests.h"
#include "platform/x11/tick/sync_hold.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class TickPipeline {
 public:
  TickPipeline(const Connection& connection, const PixelFormat& format, SecondConnection& link);

  // The loop is about to sleep until the tick at `deadline`: its requests go out, and the
  // tick's questions with them. `pixelsSent` counts the pixels sent as images so far;
  // `menuOpen` while the popup menu is, which answers the pointer at once.
  void send(DWORD time, DWORD deadline, unsigned long long pixelsSent, bool menuOpen);
  // How long the loop may sleep for the tick at `deadline`: until it, or, once it has passed,
  // a little longer for the answers asked for it; nothing when the tick starts now.
  std::optional<int> sleepFor(DWORD time, DWORD deadline);

  // Raw motion, which it takes; any other event lets the held requests go at once, since the
  // program answers it. Whether it took the event.
  bool takeEvent(const XEvent& event, DWORD time) {
    if (pointerWatch_.take(event)) {
      if (!movedAt_) movedAt_ = time;
      return true;
    }
    syncHold_.release();
    return false;
  }
  // An answer is wanted now: nothing may wait in the server for the tick.
  void wantedNow() { syncHold_.release(); }

  // The pointer at `time`, asked for only when what is known of it may be out of date.
  POINT pointer(DWORD time);
  // Whether the pointer rests, raw motion will tell when it moves, and it need not be looked at
  // before `until` (a look that comes with an image may come sooner, its answer taken later).
  bool pointerRests(DWORD until) const {
    return pointerWatch_.atRest() && !pointerWatch_.mayHaveMoved(until);
  }
  // When raw motion first said that the pointer no longer rests; `time` if it did not.
  DWORD pointerMovedAt(DWORD time) const { return movedAt_.value_or(time); }

  // The program changed the screen there: what was read ahead is out of date, and the next
  // reads are expected round it.
  void screenDamaged(const RECT& area) { screenPrefetch_.damaged(area); }
  // `area` of the screen from what was read ahead, when it holds it; false otherwise.
  bool readPrefetched(const RECT& area, Pixel* pixels, int stride) {
    return screenPrefetch_.read(area, pixels, stride);
  }

 private:
  bool holdUntilTick(DWORD time, DWORD deadline, bool menuOpen);
  bool pointerWanted(DWORD time, DWORD deadline, unsigned long long pixelsSent);
  bool answersToCome();
  bool answersStillHeld();

  PointerPrefetch::Route routeFor(bool held) const;

  const Connection& connection_;
  SecondConnection& link_;
  PointerPrefetch pointerPrefetch_;
  PointerWatch pointerWatch_;
  SyncHold syncHold_;
  ScreenPrefetch screenPrefetch_;
  POINT lastPointer_;
  bool pointerKnown_ = false;
  DWORD pointerTime_ = 0;
  bool questionHeld_ = false;                // the pointer question out was sent with a hold
  unsigned long long pixelsAtLastTurn_ = 0;  // the pixels sent when the wait last looked
  std::optional<DWORD> movedAt_;             // raw motion came since the pointer was asked
};

}  // namespace tibo::x11
