// The tick alarm: a SYNC Await on the server time or on our release counter.
#include "platform/x11/tick/sync_hold.h"

#include <cstring>

#include "platform/x11/tick/xcb_replies.h"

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

xcb_sync_int64_t wideOf(std::int64_t v) {
  return xcb_sync_int64_t{static_cast<std::int32_t>(v >> 32),
                          static_cast<std::uint32_t>(v & 0xFFFFFFFF)};
}

// A condition that holds once `counter` has reached `value` (relative: that much past where the
// server finds it).
xcb_sync_waitcondition_t reached(XSyncCounter counter, bool relative, std::int64_t value) {
  xcb_sync_waitcondition_t condition{};
  condition.trigger.counter = static_cast<xcb_sync_counter_t>(counter);
  condition.trigger.wait_type =
      relative ? XCB_SYNC_VALUETYPE_RELATIVE : XCB_SYNC_VALUETYPE_ABSOLUTE;
  condition.trigger.wait_value = wideOf(value);
  condition.trigger.test_type = XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON;
  // No CounterNotify events when the wait ends, however far past the value the counter is.
  condition.event_threshold = wideOf(INT64_MAX);
  return condition;
}
}  // namespace

SyncHold::SyncHold(Display* display, xcb_connection_t* releaser)
    : display_(display), connection_(xcbOf(display)) {
  if (releaser && setUp(releaser)) releaser_ = releaser;
}

SyncHold::~SyncHold() {
  if (!releaser_) return;
  release();
  XSyncDestroyCounter(display_, releases_);
}

bool SyncHold::setUp(xcb_connection_t* releaser) {
  if (!initialiseSync(display_)) return false;
  serverTime_ = systemCounter(display_, "SERVERTIME");
  if (serverTime_ == None) return false;
  // Looked up now, not in the first hold or release.
  xcb_get_extension_data(connection_, &xcb_sync_id);
  const xcb_query_extension_reply_t* sync = xcb_get_extension_data(releaser, &xcb_sync_id);
  if (!sync || !sync->present) return false;
  releases_ = XSyncCreateCounter(display_, valueOf(0));
  XSync(display_, False);  // the counter exists before the other connection can raise it
  return releases_ != None;
}

void SyncHold::hold(int ms) {
  if (!releaser_ || ms <= 0) return;
  const xcb_sync_waitcondition_t either[2] = {reached(serverTime_, true, ms),
                                              reached(releases_, false, releasesSent_ + 1)};
  holdRequest_ = xcb_sync_await(connection_, 2, either).sequence;
  released_ = false;
  ended_ = false;
}

bool SyncHold::holding() {
  if (!ended_ && requestDone(connection_, holdRequest_)) ended_ = true;
  return !ended_ && !released_;
}

void SyncHold::release() {
  if (!holding()) return;
  ++releasesSent_;
  xcb_sync_change_counter(releaser_, static_cast<xcb_sync_counter_t>(releases_), wideOf(1));
  xcb_flush(releaser_);
  released_ = true;
}

}  // namespace tibo::x11
