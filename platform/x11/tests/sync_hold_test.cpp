// The tick alarm: the server keeps our requests until the time asked for, or until released.

#include "platform/x11/tick/sync_hold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// A hold long enough, and a round trip without one short enough, that a loaded machine tells
// the two apart.
constexpr int kHoldMs = 600;
constexpr long kUnheldMs = 300;

class Held : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(own, nullptr);
    held.emplace(own, releaser);
    if (!hold().available()) GTEST_SKIP() << "the server has no SYNC extension";
  }
  void TearDown() override {
    held.reset();  // before its display
    if (releaser) xcb_disconnect(releaser);
    if (own) XCloseDisplay(own);
  }
  SyncHold& hold() { return *held; }
  // How long a round trip takes now.
  long roundTripMs() {
    const auto start = Clock::now();
    XSync(own, False);
    return millisecondsSince(start);
  }

  Display* own = XOpenDisplay(nullptr);
  xcb_connection_t* releaser = xcb_connect(nullptr, nullptr);  // the second connection
  std::optional<SyncHold> held;
};

TEST_F(Held, LaterRequestsWaitUntilTheTimeAskedFor) {
  hold().hold(kHoldMs);
  EXPECT_TRUE(hold().holding());
  EXPECT_GE(roundTripMs(), kHoldMs - 10);
  EXPECT_FALSE(hold().holding());
  EXPECT_LT(roundTripMs(), kUnheldMs) << "a hold that has ended keeps nothing back";
}

TEST_F(Held, ReleasingEndsTheHoldAtOnce) {
  hold().hold(20000);
  XFlush(own);  // the server reads the hold before the release
  hold().release();
  EXPECT_FALSE(hold().holding());
  EXPECT_LT(roundTripMs(), 5000);
}

TEST_F(Held, AReleaseBeforeTheServerReadTheHoldStillEndsIt) {
  hold().hold(20000);
  hold().release();  // goes out on the other connection, possibly first
  EXPECT_LT(roundTripMs(), 5000);
}

TEST_F(Held, EachHoldNeedsItsOwnRelease) {
  hold().hold(20000);
  hold().release();
  XSync(own, False);
  hold().hold(kHoldMs);  // the earlier release must not end this one
  EXPECT_GE(roundTripMs(), kHoldMs - 10);
}

TEST_F(Held, NothingIsHeldWithoutAHold) {
  hold().release();  // nothing to release: harmless
  EXPECT_FALSE(hold().holding());
  EXPECT_LT(roundTripMs(), kUnheldMs);
}

}  // namespace
}  // namespace tibo::x11
