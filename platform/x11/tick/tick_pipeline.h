// The event loop's tick pipeline: all the X11 backend does only to make a tick cheap, in one
// part. Each piece is kept because the whole system's total per tick (the program's CPU, the X
// server's and the window manager's, tools/measure --ab; docs/measurement.md) was lower with it:
//   - the whole pipeline against the plain backend (TIBO_X11_PLAIN=1): still, the cat asleep,
//     the plain total is 2.8 to 3.9 times this one (5 of 5 at 640x480 and 1920x1080, in the
//     window and on the desktop); moving at 10 Hz no difference beyond the noise;
//   - the pointer watch (pointer_watch.h): XInput 2 raw motion tells when a resting pointer
//     moves, so that it is not asked for at every tick, and the core's timer sleeps through the
//     ticks that change nothing (pointerRests): without it still +142 to +159 % (5 of 5);
//   - the second connection (second_connection.h), which the loop does not wait on: where the
//     desktop has a window of its own, the drawing and the pointer question after it go out
//     there in one write, so that a moving pointer's answer waits for the tick and the program
//     and the server wake once per tick, not twice (with the cat composed only where copied:
//     moving at 10 Hz -25, +4 and -3 % at the three sizes, 4, 2 and 3 of 5 rounds lower; the
//     program's wake-ups per tick 2.0 -> 1.1 to 1.4, the server's 1.7-1.9 -> 0.9-1.2);
//     elsewhere the slow looks at a pointer at rest, and the end of a SYNC hold; the pointer
//     prefetch (pointer_prefetch.h): the tick's pointer asked for at the end of the tick
//     before, so that reading it seldom waits for the server;
//   - the screen prefetch (screen_prefetch.h) under a SYNC hold (sync_hold.h), where the
//     desktop is drawn on the root: the screen round the cat is read with the tick's question,
//     held in the server until the tick, so the save-under's reads need no round trip (without
//     the hold they wait again: +21 % at 1920x1080);
//   - sending without reading (send_requests.h) and the tick's replies through xcb
//     (xcb_replies.h): no read that finds nothing before each sleep (-3 to -13 %), and no poll
//     for each of Xlib's requests still out.
// Dropped: the windows' damage (each write to a window compared with what it was last sent, to
// send only the bounding box of what differed): the program writes only the cat's old and new
// place, and without the comparison moving at 10 Hz -19 and -7 % at 1920x1080 and
// 3840x2160 (3 and 5 of 5 rounds lower), +11 % at 640x480 (2 of 5, rounds -106 to +74 us: the
// noise); 10,000 of the tick's 30,000 instructions.
// The backend works without the pipeline (the plain backend: the pointer asked for when it is
// read, the wait on the program's connection alone); it is made only where the display takes
// its second connection. Without raw motion or SYNC, the pieces that need them do nothing.
// Moving at 60 Hz the plain backend still costs less than the pipeline (-16 to -34 %, measured
// before the drawing first left the second connection): what of it still costs a fast pointer is
// not yet known.
#pragma once

#include <memory>
#include <optional>

#include "platform/x11/backend_types.h"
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
  // `drawOnSecond`: the program's drawing goes on the second connection. nullptr where the
  // display refuses the second connection: the backend then runs plain.
  static std::unique_ptr<TickPipeline> open(const Connection& connection, const PixelFormat& format,
                                            bool drawOnSecond);
  TickPipeline(const Connection& connection, const PixelFormat& format,
               std::unique_ptr<SecondConnection> second);

  // The connection the program's drawing goes out on; nullptr: the program's own.
  xcb_connection_t* drawingConnection() const { return second_->drawing(); }
  // Whether the tick's answers come on the program's connection, which the loop then reads on
  // entry (taking them may have brought events along).
  bool answersOnMainConnection() const { return !second_->drawsOnSecond(); }
  // What was asked on the second connection goes out, before a sleep that does not come
  // through send().
  void sendQuestions() { second_->send(); }

  // The loop is about to sleep until the tick at `deadline`: its requests go out, and the
  // tick's questions with them. `pixelsSent` counts the pixels sent as images so far;
  // `menuOpen` while a popup menu holds the input, which answers the pointer at once.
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
  std::unique_ptr<SecondConnection> second_;  // open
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
