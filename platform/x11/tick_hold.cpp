// The tick hold: a SYNC Await on the server time or on our release counter.
#include "platform/x11/tick_hold.h"

#include <cstring>

namespace tibo::x11 {

namespace {
bool initialiseSync(Display* display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  return XSyncQueryExtension(display, &eventBase, &errorBase) &&
         XSyncInitialize(display, &major, &minor);
}

XSyncCounter systemCounter(Display* display, const char* name) {
  int count = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
  XSyncCounter found = None;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(counters[i].name, name) == 0) found = counters[i].counter;
  if (counters) XSyncFreeSystemCounterList(counters);
  return found;
}

XSyncValue valueOf(std::int64_t v) {
  XSyncValue value;
  XSyncIntsToValue(&value, static_cast<unsigned>(v & 0xFFFFFFFF), static_cast<int>(v >> 32));
  return value;
}

// A condition that holds once `counter` has reached `value` (relative: that much past where the
// server finds it).
XSyncWaitCondition reached(XSyncCounter counter, XSyncValueType type, std::int64_t value) {
  XSyncWaitCondition condition{};
  condition.trigger.counter = counter;
  condition.trigger.value_type = type;
  condition.trigger.wait_value = valueOf(value);
  condition.trigger.test_type = XSyncPositiveComparison;
  // No CounterNotify events when the wait ends, however far past the value the counter is.
  condition.event_threshold = valueOf(INT64_MAX);
  return condition;
}
}  // namespace

TickHold::TickHold(Display* display) : display_(display) {
  if (!setUp() && releaser_) {
    XCloseDisplay(releaser_);
    releaser_ = nullptr;
  }
}

TickHold::~TickHold() {
  if (!releaser_) return;
  release();
  XSyncDestroyCounter(display_, releases_);
  XCloseDisplay(releaser_);
}

bool TickHold::setUp() {
  if (!initialiseSync(display_)) return false;
  serverTime_ = systemCounter(display_, "SERVERTIME");
  if (serverTime_ == None) return false;
  releaser_ = XOpenDisplay(DisplayString(display_));
  if (!releaser_ || !initialiseSync(releaser_)) return false;
  releases_ = XSyncCreateCounter(display_, valueOf(0));
  XSync(display_, False);  // the counter exists before the other connection can raise it
  return releases_ != None;
}

void TickHold::hold(int ms) {
  if (!releaser_ || ms <= 0) return;
  XSyncWaitCondition either[2] = {reached(serverTime_, XSyncRelative, ms),
                                  reached(releases_, XSyncAbsolute, releasesSent_ + 1)};
  holdRequest_ = NextRequest(display_);
  XSyncAwait(display_, either, 2);
  released_ = false;
}

bool TickHold::holding() const {
  return holdRequest_ != 0 && !released_ && LastKnownRequestProcessed(display_) < holdRequest_;
}

void TickHold::release() {
  if (!holding()) return;
  ++releasesSent_;
  XSyncChangeCounter(releaser_, releases_, valueOf(1));
  XFlush(releaser_);
  released_ = true;
}

}  // namespace tibo::x11
