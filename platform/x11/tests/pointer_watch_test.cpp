// The pointer watch: a pointer at rest is not worth asking for until it moves or a slow look is
// due; moving it as a mouse does says so at once, and a moving pointer is asked for every time.

#include "platform/x11/tick/pointer_watch.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <cstdlib>

#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

class Watch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(own && other.display());
    ASSERT_TRUE(watch.available()) << "the display has no XInput 2.1";
    XSync(own, False);  // the selection is in place before anything moves
  }
  void TearDown() override { XCloseDisplay(own); }

  // Moves the pointer as a mouse does: xdotool sends a relative move through XTEST, as a device
  // would (its absolute move is a warp).
  static void moveAsAMouse(int dx, int dy) {
    const std::string command =
        "xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Reads events for up to `ms`, handing each to the watch, until it takes one.
  bool rawMotionComes(int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
      while (XPending(own) > 0) {
        XEvent event;
        XNextEvent(own, &event);
        if (watch.take(event)) return true;
      }
      pollfd fd{ConnectionNumber(own), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    return false;
  }
  // The pointer asked for at `time` and found where it was the time before.
  void askedAndUnmoved(win::DWORD time) {
    watch.asked(time);
    watch.answered(true);
  }
  // After motion: found unmoved, and again after raw motion is watched once more.
  void comesToRest(win::DWORD time) {
    askedAndUnmoved(time);
    askedAndUnmoved(time + 1);
  }

  Display* own = XOpenDisplay(nullptr);
  OtherClient other;
  PointerWatch watch{own, DefaultRootWindow(own)};
};

TEST_F(Watch, APointerAtRestIsNotWorthAskingForUntilTheSlowLook) {
  EXPECT_TRUE(watch.mayHaveMoved(1000));  // never asked
  askedAndUnmoved(1000);
  EXPECT_FALSE(watch.mayHaveMoved(1100));
  // Another client's warp sends no raw motion: the slow look finds it, after a second with an
  // image going out, after two without.
  for (const bool image : {true, false}) {
    EXPECT_FALSE(watch.mayHaveMoved(1999, image)) << image;
    EXPECT_EQ(watch.mayHaveMoved(2000, image), image) << image;
    EXPECT_EQ(watch.mayHaveMoved(2999, image), image) << image;
    EXPECT_TRUE(watch.mayHaveMoved(3000, image)) << image;
  }
}

TEST_F(Watch, MouseMotionMakesItWorthAskingForAgain) {
  moveAsAMouse(4, 4);
  ASSERT_TRUE(rawMotionComes()) << "no raw motion for the first move";
  comesToRest(1000);
  ASSERT_FALSE(watch.mayHaveMoved(1100));
  moveAsAMouse(5, 0);
  ASSERT_TRUE(rawMotionComes()) << "no raw motion for a move of the pointer at rest";
  EXPECT_TRUE(watch.mayHaveMoved(1100));
  // Asked for, it may still be moving: asked for every time until an answer finds it where the
  // one before did, and once more after that.
  watch.asked(1120);
  watch.answered(false);
  EXPECT_TRUE(watch.mayHaveMoved(1130));
  askedAndUnmoved(1240);
  EXPECT_TRUE(watch.mayHaveMoved(1250));
  askedAndUnmoved(1360);
  EXPECT_FALSE(watch.mayHaveMoved(1370));
}

TEST_F(Watch, APositionFoundChangedByTheSlowLookIsAskedForEveryTimeUntilItRests) {
  askedAndUnmoved(1000);
  watch.asked(2000);
  watch.answered(false);  // a warp, found by the slow look
  EXPECT_TRUE(watch.mayHaveMoved(2100));
  askedAndUnmoved(2120);
  askedAndUnmoved(2240);
  EXPECT_FALSE(watch.mayHaveMoved(2250));
}

TEST_F(Watch, MotionAlreadyReadIsTakenOutOfTheQueueAndTheRestStays) {
  askedAndUnmoved(1000);
  XSelectInput(own, DefaultRootWindow(own), PropertyChangeMask);
  XSync(own, False);
  moveAsAMouse(3, 3);
  XChangeProperty(other.display(), other.root(), other.atom("TIBO_WATCH_TEST"), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>("x"), 1);
  XSync(other.display(), False);
  XSync(own, False);  // both read into the queue, the motion first
  watch.takeQueued();
  EXPECT_TRUE(watch.mayHaveMoved(1100));
  ASSERT_EQ(XPending(own), 1);
  XEvent left;
  XNextEvent(own, &left);
  EXPECT_EQ(left.type, PropertyNotify);
}

}  // namespace
}  // namespace tibo::x11
