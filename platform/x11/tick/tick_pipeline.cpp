// The event loop's tick pipeline: what it sends ahead of each tick, and how long it sleeps.
#include "platform/x11/tick/tick_pipeline.h"

namespace tibo::x11 {

namespace {
// How long a pointer position read from the server stays current.
constexpr DWORD kPointerFreshMs = 5;
// How old an answer to a pointer question sent ahead may be: a little over one tick. After a
// longer wait the pointer is asked again.
constexpr DWORD kPointerAheadMaxAgeMs = 150;
// An answer about a pointer at rest holds for longer: raw motion since would have said that it
// moved. The slow look keeps it at most about this old.
constexpr DWORD kPointerAtRestMaxAgeMs = 2500;
// A deadline at most this far off may be the next tick's, after a rest of the timer.
constexpr std::int32_t kLongestTickWaitMs = 1000;
// A deadline at most this far off is a tick's: the requests after it are held until then.
constexpr std::int32_t kHoldLongestMs = 200;
// The held answers are asked to come this long after the deadline, so that they wake the wait
// loop when the deadline has passed (the server counts whole milliseconds from when it reads
// the hold), and the wait sleeps at most this much longer for them.
constexpr std::int32_t kHoldPastDeadlineMs = 1;
constexpr std::int32_t kHoldGraceMs = 4;
}  // namespace

std::unique_ptr<TickPipeline> TickPipeline::open(const Connection& connection,
                                                 const PixelFormat& format, bool drawOnSecond) {
  auto second = std::make_unique<SecondConnection>(connection.display(), drawOnSecond);
  if (!second->open()) return nullptr;
  return std::make_unique<TickPipeline>(connection, format, std::move(second));
}

TickPipeline::TickPipeline(const Connection& connection, const PixelFormat& format,
                           std::unique_ptr<SecondConnection> second)
    : connection_(connection),
      second_(std::move(second)),
      pointerPrefetch_(connection.display(), connection.root(), second_->second()),
      pointerWatch_(connection.display(), connection.root()),
      syncHold_(connection.display(), second_->second()),
      screenPrefetch_(connection.display(), connection.screen(), format, connection.isLocal()) {}

// The questions for the next tick go out with this tick's last requests: the pointer (unless it
// rests), and (answered at the tick) the screen round where the cat was drawn on the root.
// The pointer's answer also tells that the images sent before it are done, so that the next
// ones need not wait for the shared buffer: it goes on the connection the drawing goes on.
void TickPipeline::send(DWORD time, DWORD deadline, unsigned long long pixelsSent, bool menuOpen) {
  const bool ask = pointerWanted(time, deadline, pixelsSent);
  const bool held = ask && screenPrefetch_.wanted() && holdUntilTick(time, deadline, menuOpen);
  if (held)
    screenPrefetch_.prefetch(connection_.root(),
                             clampedRect(0, 0, connection_.width(), connection_.height()));
  if (ask) {
    questionHeld_ = held;
    pointerPrefetch_.prefetch(time, routeFor(held));
    pointerWatch_.asked(time);
    movedAt_.reset();
  }
  sendRequests(connection_.display());
  second_->send();  // the drawing and the question after it, in one write
  pointerPrefetch_.sendOnSecond();
}

// With the drawing on a connection of its own, the question follows it there, and its answer
// waits for the tick: the program wakes once per tick. With the drawing on the program's
// connection, a moving pointer's answer comes there and wakes the program a second time
// between two ticks, which costs the whole system less than an image through the socket and a
// second write each tick (measured); the slow look at a pointer at rest goes on the second
// connection. Only with the screen read ahead is the question held in the server until the tick:
// its answer then wakes the program for the tick and tells that the screen copy is done (a hold
// costs the server more than it saves the program, unless it saves the round trips of the screen's
// reads).
PointerPrefetch::Route TickPipeline::routeFor(bool held) const {
  if (held) return PointerPrefetch::Route::MainConnection;
  if (second_->drawsOnSecond() || pointerWatch_.atRest())
    return PointerPrefetch::Route::SecondConnection;
  return PointerPrefetch::Route::MainConnection;
}

// The tick starts once the answers asked for it are in (or are late).
std::optional<int> TickPipeline::sleepFor(DWORD time, DWORD deadline) {
  if (deadline == win::kNoDeadline) return -1;
  const auto left = static_cast<std::int32_t>(deadline - time);
  if (left <= 0 && (left <= -kHoldGraceMs || !answersToCome())) return std::nullopt;
  return left <= 0 || answersStillHeld() ? left + kHoldGraceMs : left;
}

// Before sleeping until a tick, the server is asked to hold the pointer question (and every
// request after it) until the tick: its answer then wakes the loop for the tick, and the
// program wakes once per tick instead of twice. Not while the menu is open. Whether it was
// held now.
bool TickPipeline::holdUntilTick(DWORD time, DWORD deadline, bool menuOpen) {
  if (!syncHold_.available() || pointerPrefetch_.out() || menuOpen || syncHold_.holding())
    return false;
  if (deadline == win::kNoDeadline) return false;
  const auto left = static_cast<std::int32_t>(deadline - time);
  if (left <= 0 || left > kHoldLongestMs) return false;
  syncHold_.hold(left + kHoldPastDeadlineMs);
  return true;
}

// Whether the pointer is to be asked for ahead of the tick at `deadline`: none is out and it may
// have moved by then (sooner when an image goes out with the question).
bool TickPipeline::pointerWanted(DWORD time, DWORD deadline, unsigned long long pixelsSent) {
  const bool imageGoesOut = pixelsSent != pixelsAtLastTurn_;
  pixelsAtLastTurn_ = pixelsSent;
  if (pointerPrefetch_.out()) return false;
  // The next tick may come after a timer's rest: a slow look that falls due by then goes now,
  // with the image, and its answer waits for that tick.
  const bool tickSoon = deadline != win::kNoDeadline &&
                        static_cast<std::int32_t>(deadline - time) > 0 &&
                        static_cast<std::int32_t>(deadline - time) <= kLongestTickWaitMs;
  return pointerWatch_.mayHaveMoved(tickSoon ? deadline : time, imageGoesOut);
}

// Whether an answer asked for the tick (the pointer, the screen copy) has still to come.
bool TickPipeline::answersToCome() {
  return (pointerPrefetch_.answerWakes() && !pointerPrefetch_.answered()) ||
         screenPrefetch_.waiting();
}

// Whether the answers asked for the tick are still held in the server (no event has let them
// go): the wait then sleeps a little past the deadline for them.
bool TickPipeline::answersStillHeld() {
  return questionHeld_ && pointerPrefetch_.out() && !syncHold_.released();
}

// Every message carries the pointer position and the tick reads it again a moment later: one
// query serves both. The position is the answer to the question sent at the end of the last
// wait, so it is at most about one tick old; without one (the first time, after a long wait)
// the pointer is asked for and waited for. A pointer at rest is where it was last seen, unless
// raw motion has come since, also motion read but not yet handled.
POINT TickPipeline::pointer(DWORD time) {
  if (pointerKnown_ && time - pointerTime_ < kPointerFreshMs) return lastPointer_;
  if (pointerKnown_ && !pointerPrefetch_.out()) {
    pointerWatch_.takeQueued();
    if (!pointerWatch_.mayHaveMoved(time)) return lastPointer_;
  }
  syncHold_.release();  // the answer is wanted now, not at the tick
  const DWORD maxAge = pointerWatch_.atRest() ? kPointerAtRestMaxAgeMs : kPointerAheadMaxAgeMs;
  std::optional<RootPoint> answer = pointerPrefetch_.takeAnswer(time, maxAge);
  if (!answer) {
    pointerWatch_.asked(time);
    movedAt_.reset();
    answer = pointerPrefetch_.askNow();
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

}  // namespace tibo::x11
