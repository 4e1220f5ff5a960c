// The pointer asked for ahead: the answer is the position when asked, unless it has grown old.

#include "platform/x11/tick/pointer_prefetch.h"

#include <gtest/gtest.h>

#include "platform/x11/tests/x11_test_support.h"
#include "platform/x11/tick/second_connection.h"

namespace tibo::x11 {
namespace {

constexpr win::DWORD kMaxAgeMs = 150;

class PointerPrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(own && other.display());
    link.emplace(own, false);
    warp(10, 20);
  }
  void TearDown() override {
    link.reset();
    if (own) XCloseDisplay(own);
  }
  void warp(int x, int y) {
    XWarpPointer(other.display(), None, other.root(), 0, 0, 0, 0, x, y);
    XSync(other.display(), False);
  }
  static void expectAt(const std::optional<RootPoint>& at, int x, int y) {
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->x, x);
    EXPECT_EQ(at->y, y);
  }

  // Waits until the answer to the question out has come, or fails saying so.
  static bool waitAnswered(PointerPrefetch& query) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!query.answered()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ADD_FAILURE() << "waited " << kWaitMs << " ms in vain for the pointer's answer";
        return false;
      }
      poll(nullptr, 0, 1);
    }
    return true;
  }
  // Whether the program's own connection becomes readable within `ms`: what wakes its event
  // loop.
  bool ownWokenWithin(int ms) const {
    pollfd connection{ConnectionNumber(own), POLLIN, 0};
    return poll(&connection, 1, ms) > 0;
  }

  Display* own = XOpenDisplay(nullptr);
  std::optional<SecondConnection> link;  // its second connection takes the questions sent on it
  OtherClient other;
};

// The answer to a question on the second connection waits on a connection of its own, which the
// event loop does not wait on; asked with the requests, it comes on the program's connection.
TEST_F(PointerPrefetchTest, AnAnswerOnTheSecondConnectionDoesNotWakeTheEventLoop) {
  XSync(own, False);
  {
    PointerPrefetch query(own, DefaultRootWindow(own), link->second());
    query.prefetch(1000, PointerPrefetch::Route::SecondConnection);
    EXPECT_FALSE(query.answerWakes());
    ASSERT_TRUE(waitAnswered(query));
    EXPECT_FALSE(ownWokenWithin(0));
    expectAt(query.takeAnswer(1000, kMaxAgeMs), 10, 20);
  }
  PointerPrefetch query(own, DefaultRootWindow(own), link->second());
  query.prefetch(1000, PointerPrefetch::Route::MainConnection);
  xcb_flush(xcbOf(own));  // sends without reading (XFlush may read the answer already)
  EXPECT_TRUE(query.answerWakes());
  EXPECT_TRUE(ownWokenWithin(kWaitMs)) << "the answer never came on the program's connection";
  expectAt(query.takeAnswer(1000, kMaxAgeMs), 10, 20);
}

TEST_F(PointerPrefetchTest, AnAnswerNotYetReadIsWaitedFor) {
  PointerPrefetch query(own, DefaultRootWindow(own), link->second());
  query.prefetch(1000);
  expectAt(query.takeAnswer(1000, kMaxAgeMs), 10, 20);
}

TEST_F(PointerPrefetchTest, AnOldAnswerIsDroppedAndTheConnectionStaysUsable) {
  PointerPrefetch query(own, DefaultRootWindow(own), link->second());
  query.prefetch(1000);
  ASSERT_TRUE(waitAnswered(query));
  EXPECT_FALSE(query.takeAnswer(1000 + kMaxAgeMs + 1, kMaxAgeMs).has_value());
  warp(50, 60);
  query.prefetch(2000);  // a new question goes out once the old one is gone
  expectAt(query.takeAnswer(2000, kMaxAgeMs), 50, 60);
}

TEST_F(PointerPrefetchTest, AQuestionStillOutWhenTheQueryEndsLeavesXlibWorking) {
  {
    PointerPrefetch query(own, DefaultRootWindow(own), link->second());
    query.prefetch(1000, PointerPrefetch::Route::MainConnection);
  }
  XSync(own, False);  // the answer comes with no handler for it
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  ASSERT_TRUE(
      XQueryPointer(own, DefaultRootWindow(own), &root, &child, &rootX, &rootY, &x, &y, &mask));
  EXPECT_EQ(rootX, 10);
  EXPECT_EQ(rootY, 20);
}

}  // namespace
}  // namespace tibo::x11
