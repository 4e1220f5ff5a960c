// Tests of the tick: the idle sequence, waking, running into edges, the window obstacle and
// counters.
#include "engine/tick.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/tests/fake_surroundings.h"

namespace tibo {
namespace {

using enum BehaviourState;
using testing::FakeSurroundings;
using testing::kDesktopWindow;
using testing::kHostWindow;

// The play area is 640 by 480 and the cat covers 32 by 32 pixels, so its position can go up to
// (608, 448). Its feet, which steering brings to the target, are at (16, 32) from that position.
class TickTest : public ::testing::Test {
 protected:
  World world;
  RandomSource random;
  FakeSurroundings surroundings{world};

  void SetUp() override {
    world.playArea = {0, 0, 640, 480};
    world.centre = {320, 240};
    restAt({300, 200});
  }

  // A chasing cat whose target sits still on its feet.
  void restAt(Point cat) {
    world.catPos = cat;
    // Cat and drawing agree, as they do after a tick in which the cat did not move.
    world.drawnPos = cat;
    surroundings.pointer = {wrap16(cat.x + 16), wrap16(cat.y + 32)};
    // steer copies target to prevTarget before it reads the pointer. With both equal here, the
    // next tick sees neither a move nor a distance to run, and an idle cat stays idle.
    world.target = surroundings.pointer;
  }

  void step() { tick(world, random, surroundings, kHostWindow); }

  // Ticks until the state changes; the number of ticks, or -1 past the limit.
  int ticksUntilStateChanges(int limit) {
    // Compared with the state at the call, so a state that is entered anew without changing does
    // not end the count.
    const BehaviourState before = world.state;
    for (int n = 1; n <= limit; ++n) {
      step();
      if (world.state != before) return n;
    }
    return -1;
  }
};

// The age rises at every second tick after setState, so 8 ticks mean age 4, 20 ticks age 10 and 6
// ticks age 3.
TEST_F(TickTest, IdleStatesFollowEachOtherByAge) {
  struct Case {
    BehaviourState state;
    int ticks;
    BehaviourState next;
  };
  const Case cases[] = {
      {Still, 8, Groom},       {Groom, 20, Scratch},    {ClawUp, 20, Scratch},
      {ClawDown, 20, Scratch}, {ClawLeft, 20, Scratch}, {ClawRight, 20, Scratch},
      {Scratch, 8, Yawn},      {Yawn, 6, Sleep},        {Awake, 6, Still},
  };
  for (const Case& c : cases) {
    // Resets the counters, which makes the cases independent of their order.
    setState(world, c.state);
    EXPECT_EQ(ticksUntilStateChanges(100), c.ticks) << "state " << static_cast<int>(c.state);
    EXPECT_EQ(world.state, c.next) << "state " << static_cast<int>(c.state);
  }
}

TEST_F(TickTest, AStillCatWithoutWanderingFallsAsleepForGood) {
  int ticks = 0;
  while (world.state != Sleep && ticks < 100) {
    step();
    ++ticks;
  }
  // The sum of the times in Still, Groom, Scratch and Yawn from the table above.
  EXPECT_EQ(ticks, 8 + 20 + 8 + 6);
  EXPECT_EQ(ticksUntilStateChanges(5000), -1);
}

TEST_F(TickTest, AMoveOfMoreThanFourPixelsWakesAnIdleCat) {
  const BehaviourState idle[] = {Still,  Groom,    Scratch,  Yawn,     Sleep,
                                 ClawUp, ClawDown, ClawLeft, ClawRight};
  // (4, 4) is longer than 5 pixels but exceeds 4 on neither axis, so it must not wake the cat.
  const Point moves[] = {{5, 0}, {-5, 0}, {0, 5}, {0, -5}, {4, 4}, {-4, -4}};
  for (BehaviourState state : idle) {
    for (Point move : moves) {
      // Undoes the previous round, which left the target moved; otherwise the next move would be
      // measured from there.
      restAt({300, 200});
      setState(world, state);
      surroundings.pointer = {wrap16(surroundings.pointer.x + move.x),
                              wrap16(surroundings.pointer.y + move.y)};
      step();
      const bool wakes = move.x == 5 || move.x == -5 || move.y == 5 || move.y == -5;
      EXPECT_EQ(world.state, wakes ? Awake : state)
          << "state " << static_cast<int>(state) << " move " << move.x << "," << move.y;
    }
  }
}

// The pointer rests on the feet, so only the wander mode can make targetMoved true and wake the
// cat.
TEST_F(TickTest, StartingToWanderWakesASleepingCatAtOnce) {
  setState(world, Sleep);
  world.spleen = 1000;  // the first draw starts the wander
  step();
  EXPECT_NE(world.wanderMode, 0);
  EXPECT_EQ(world.state, Awake);
}

// Awake holds the cat for its six ticks although the target is far off. The waiting velocity is
// then (11, -11), whose sine of about 0.707 lies in the band of the upward diagonal.
TEST_F(TickTest, AnAwakeCatSetsOffAtItsSixthTick) {
  setState(world, Awake);
  surroundings.pointer = {wrap16(surroundings.pointer.x + 100),
                          wrap16(surroundings.pointer.y - 100)};
  EXPECT_EQ(ticksUntilStateChanges(10), 6);
  EXPECT_EQ(world.state, RunUpRight);
}

TEST_F(TickTest, ARunningCatMovesThenStopsAtItsTarget) {
  // Starting in a running state skips waking, so the very first tick already moves the cat.
  setState(world, RunRight);
  surroundings.pointer = {wrap16(surroundings.pointer.x + 20), surroundings.pointer.y};
  step();  // 16 of the 20 pixels
  EXPECT_EQ(world.catPos, (Point{316, 200}));
  EXPECT_EQ(world.state, RunRight);
  step();  // the last 4, reached exactly
  EXPECT_EQ(world.catPos, (Point{320, 200}));
  step();  // zero velocity: still at once
  EXPECT_EQ(world.state, Still);
}

// Stuck means that a tick ends where it was drawn. The first tick goes from 10 to 0 and so still
// counts as a move; only the second starts and ends at 0. Velocity keeps pulling left while the
// cat is still, and that selects the claw eight ticks later.
TEST_F(TickTest, ACatRunningLeftIsHeldAtTheEdgeAndThenClawsIt) {
  restAt({10, 200});
  setState(world, RunLeft);
  surroundings.pointer = {-100, 232};
  world.target = surroundings.pointer;
  step();
  EXPECT_EQ(world.catPos, (Point{0, 200}));  // -6 clamped
  EXPECT_EQ(world.state, RunLeft);
  step();  // drawn at 0, moves to -16, clamped back: stuck
  EXPECT_EQ(surroundings.lastDrawPos, (Point{0, 200}));
  EXPECT_EQ(world.catPos, (Point{0, 200}));
  EXPECT_EQ(world.state, Still);
  EXPECT_EQ(ticksUntilStateChanges(20), 8);
  EXPECT_EQ(world.state, ClawLeft);
}

// Clawing needs both conditions: the cat at a limit and a pull outward. The two Groom cases each
// lack one: the first is at the left edge but pulled right, the second is pulled left in mid-area.
TEST_F(TickTest, AStillCatClawsTheEdgeItIsPulledBeyond) {
  struct Case {
    Point cat;
    Point pointerOffset;  // from the feet
    BehaviourState expected;
  };
  const Case cases[] = {
      {{0, 200}, {-10, 0}, ClawLeft},
      {{608, 200}, {10, 0}, ClawRight},
      {{300, 0}, {0, -10}, ClawUp},
      {{300, 448}, {0, 10}, ClawDown},
      {{0, 200}, {10, 0}, Groom},
      {{300, 200}, {-10, 0}, Groom},
      // Feet 16 pixels right of the edge: a target less than 16 pixels right of it still pulls
      // left.
      {{0, 200}, {-1, 0}, ClawLeft},
  };
  for (const Case& c : cases) {
    restAt(c.cat);
    surroundings.pointer = {wrap16(surroundings.pointer.x + c.pointerOffset.x),
                            wrap16(surroundings.pointer.y + c.pointerOffset.y)};
    // Makes the pull an old one. Left at the feet, the target would seem to jump 10 pixels at the
    // first tick and wake the cat.
    world.target = surroundings.pointer;
    setState(world, Still);
    EXPECT_EQ(ticksUntilStateChanges(20), 8) << c.cat.x << "," << c.cat.y;
    EXPECT_EQ(world.state, c.expected) << c.cat.x << "," << c.cat.y;
  }
}

// The side names where the obstacle touches the cat: 1 left, 2 right, 3 above, 4 below. It has to
// last through eight ticks in Still, although keepInside clears it when no window is active, so a
// still cat's tick must not call keepInside. Choosing the claw uses the side up and sets it to 0.
TEST_F(TickTest, OnTheDesktopARecordedContactSideLeadsToItsClaw) {
  struct Case {
    std::int16_t side;
    BehaviourState expected;
  };
  const Case cases[] = {{1, ClawLeft}, {2, ClawRight}, {3, ClawUp}, {4, ClawDown}};
  for (const Case& c : cases) {
    world.windowState = WindowState::DesktopMode;
    setState(world, Still);
    world.contactSide = c.side;
    EXPECT_EQ(ticksUntilStateChanges(20), 8);
    EXPECT_EQ(world.state, c.expected);
    EXPECT_EQ(world.contactSide, 0);
  }
}

// In the middle of the play area no edge applies either, so the cat grooms. The side is consumed
// only in desktop mode, which is why 4 is still there afterwards.
TEST_F(TickTest, OutsideTheDesktopAContactSideIsIgnoredAndKept) {
  world.contactSide = 4;
  EXPECT_EQ(ticksUntilStateChanges(20), 8);
  EXPECT_EQ(world.state, Groom);
  EXPECT_EQ(world.contactSide, 4);
}

// Drawing comes before moving and ageing: frame and position belong to tickCount 1 and x = 300,
// while the world is already at 2 and 316. This order leaves the position before the move in
// drawnPos, which isStuck relies on.
TEST_F(TickTest, TheDrawShowsThePreviousTicksStateAndPosition) {
  setState(world, RunRight);
  world.tickCount = 1;
  surroundings.pointer = {wrap16(surroundings.pointer.x + 100), surroundings.pointer.y};
  step();
  EXPECT_EQ(surroundings.lastDrawWindow, kHostWindow);
  EXPECT_EQ(surroundings.lastDrawPos, (Point{300, 200}));
  EXPECT_EQ(surroundings.lastFrame, kRight2Xbm);
  EXPECT_EQ(world.catPos, (Point{316, 200}));
  EXPECT_EQ(world.tickCount, 2);
}

// tick is given the host window but must swap it for the desktop window both when it reads the
// pointer and when it draws; using different windows would mix two coordinate systems.
TEST_F(TickTest, InDesktopModeTheTickWorksOnTheDesktopWindow) {
  world.windowState = WindowState::DesktopMode;
  step();
  EXPECT_EQ(surroundings.lastPointerWindow, kDesktopWindow);
  EXPECT_EQ(surroundings.lastDrawWindow, kDesktopWindow);
}

// The bad state is drawn before it is repaired, so the frame choice has to cope with it on its
// own. Both counters end at 0 and not one step on, so the repair follows the ageing.
TEST_F(TickTest, ABadStateShowsTheStillFrameAndIsRepaired) {
  for (int bad : {18, 1000, -1, -32768}) {
    world.state = static_cast<BehaviourState>(bad);
    world.tickCount = 3;
    world.stateAge = 7;
    step();
    EXPECT_EQ(surroundings.lastFrame, kMati2Xbm) << bad;
    EXPECT_EQ(world.state, Still) << bad;
    EXPECT_EQ(world.tickCount, 0) << bad;
    EXPECT_EQ(world.stateAge, 0) << bad;
  }
}

// The age rises whenever the new tickCount is even. 9998 and the 0 after it are both even, so the
// wrap gives two rises in a row: 101, then 102.
TEST(AgeCountersTest, TickCountWrapsAfter9998AndAgeStepsOnBothEvenCounts) {
  World world;
  world.tickCount = 9997;
  world.stateAge = 100;
  const std::int16_t expectedCounts[] = {9998, 0, 1, 2};
  const std::int16_t expectedAges[] = {101, 102, 102, 103};
  for (int i = 0; i < 4; ++i) {
    ageCounters(world);
    EXPECT_EQ(world.tickCount, expectedCounts[i]);
    EXPECT_EQ(world.stateAge, expectedAges[i]);
  }
}

// Counts 1 to 9998 bring 4999 rises and the wrap to 0 at tick 9999 one more, which makes 5000. The
// next 9998 ticks add 4999, so 9999 is reached at tick 19997. It stops there, so a cat asleep for
// long cannot overflow the 16-bit age.
TEST(AgeCountersTest, StateAgeReaches9999AtThe19997thTickAndStays) {
  World world;
  setState(world, Sleep);
  for (int i = 0; i < 19996; ++i) ageCounters(world);
  EXPECT_EQ(world.stateAge, 9998);
  ageCounters(world);
  EXPECT_EQ(world.stateAge, 9999);
  for (int i = 0; i < 100; ++i) ageCounters(world);
  EXPECT_EQ(world.stateAge, 9999);
}

// A wandering cat counts as moved even with an unchanged target, which keeps it from settling into
// the idle states.
TEST(TargetMovedTest, MoreThanFourPixelsOnEitherAxisOrWandering) {
  struct Case {
    Point prev, now;
    std::int16_t wanderMode;
    bool expected;
  };
  const Case cases[] = {
      {{0, 0}, {4, -4}, 0, false},
      {{0, 0}, {5, 0}, 0, true},
      {{0, 0}, {0, -5}, 0, true},
      {{0, 0}, {0, 0}, 1, true},
      {{0, 0}, {0, 0}, 2, true},
      // In int, not 16 bits: 32767 + 4 does not wrap below the previous target.
      {{32767, 0}, {32767, 0}, 0, false},
      {{-32768, 0}, {-32768, 0}, 0, false},
  };
  for (const Case& c : cases) {
    World world;
    world.prevTarget = c.prev;
    world.target = c.now;
    world.wanderMode = c.wanderMode;
    EXPECT_EQ(targetMoved(world), c.expected)
        << c.now.x << "," << c.now.y << " mode " << c.wanderMode;
  }
}

// One pixel on one axis is enough to count as movement. A wandering cat is exempt even when it
// stays in place.
TEST(IsStuckTest, OnlyAChasingCatThatDidNotMove) {
  World world;
  world.catPos = world.drawnPos = {5, 5};
  EXPECT_TRUE(isStuck(world));
  world.wanderMode = 1;
  EXPECT_FALSE(isStuck(world));
  world.wanderMode = 0;
  world.catPos.y = 6;
  EXPECT_FALSE(isStuck(world));
}

// Adds the conditions under which the active window is an obstacle: desktop mode and a cat that is
// not wandering.
class KeepInsideTest : public TickTest {
 protected:
  void SetUp() override {
    // The base setup runs first because it places the cat elsewhere and would undo the position
    // set below.
    TickTest::SetUp();
    world.windowState = WindowState::DesktopMode;
    world.catPos = {100, 100};
  }
};

// The cat spans 100 to 132 on both axes. In the first case it can leave by 132 - 129 = 3 pixels to
// the left or 132 - 112 = 20 upward, so it goes left to 97 and touches the window with its right
// side, 2.
TEST_F(KeepInsideTest, PushesTheCatOutOfTheActiveWindowTheShortWay) {
  struct Case {
    Rect window;
    Point expected;
    std::int16_t side;
  };
  const Case cases[] = {
      {{129, 112, 400, 400}, {97, 100}, 2},  // 3 pixels on its left side, 20 vertically
      {{0, 0, 103, 400}, {103, 100}, 1},     // window to its left
      {{0, 0, 400, 103}, {100, 103}, 3},     // window above
      {{0, 129, 400, 400}, {100, 97}, 4},    // window below
      {{129, 129, 400, 400}, {100, 97}, 4},  // equal escapes: vertically
      {{132, 0, 400, 400}, {100, 100}, 0},   // touching is not overlapping
      {{0, 0, 100, 400}, {100, 100}, 0},
  };
  for (const Case& c : cases) {
    world.catPos = {100, 100};
    // No case expects 9, so the side must be written even when there is no overlap and the result
    // is 0.
    world.contactSide = 9;
    surroundings.activeWindow = c.window;
    EXPECT_EQ(keepInside(world, surroundings), c.side != 0) << c.window.left << "," << c.window.top;
    EXPECT_EQ(world.catPos, c.expected) << c.window.left << "," << c.window.top;
    EXPECT_EQ(world.contactSide, c.side) << c.window.left << "," << c.window.top;
  }
}

// The side from an earlier contact must not outlive the window, or a still cat would claw at
// nothing.
TEST_F(KeepInsideTest, NoActiveWindowIsNoObstacle) {
  world.contactSide = 3;
  surroundings.activeWindow.reset();
  EXPECT_FALSE(keepInside(world, surroundings));
  EXPECT_EQ(world.contactSide, 0);
}

// The cat lies fully inside the window, so any push would show. Here the window step is skipped as
// a whole and the old side 3 stays, unlike the case without an active window, which clears it.
TEST_F(KeepInsideTest, TheWindowIsNoObstacleOutsideTheDesktopOrWhileWandering) {
  struct Case {
    WindowState windowState;
    std::int16_t wanderMode;
  };
  const Case cases[] = {
      {WindowState::Normal, 0}, {WindowState::Minimised, 0}, {WindowState::DesktopMode, 1}};
  for (const Case& c : cases) {
    world.windowState = c.windowState;
    world.wanderMode = c.wanderMode;
    world.catPos = {100, 100};
    world.contactSide = 3;
    surroundings.activeWindow = Rect{0, 0, 400, 400};
    EXPECT_FALSE(keepInside(world, surroundings));
    EXPECT_EQ(world.catPos, (Point{100, 100}));
    EXPECT_EQ(world.contactSide, 3);
  }
}

// The push of 42 takes y from 20 to -22, and the play area then brings it back to 0. The limits
// must come last, even though the cat overlaps the window again; in the other order it would end
// outside the play area. The side still records the window below.
TEST_F(KeepInsideTest, APushOutOfTheWindowIsStillHeldInsideThePlayArea) {
  surroundings.activeWindow = Rect{-50, 10, 120, 400};  // the cheapest escape is up, by 42
  world.catPos = {10, 20};
  EXPECT_TRUE(keepInside(world, surroundings));
  EXPECT_EQ(world.catPos, (Point{10, 0}));
  EXPECT_EQ(world.contactSide, 4);
}

// keepInside tests its limits inclusively and clampCat strictly, and both check the low limit
// first. In a width of 20 the high limit is 20 - 32 = -12. At x = 0 keepInside stops at the low
// limit and keeps 0, while clampCat finds 0 not below it, goes on to the high limit and gives -12.
// At -3 both give 0.
TEST(BoundsTest, KeepInsideCountsTheEdgeAsContactAndClampCatDoesNot) {
  struct Case {
    std::int16_t right;  // play area width; its height is 480
    std::int16_t x;
    std::int16_t keepInsideX;
    bool contact;
    std::int16_t clampCatX;
  };
  const Case cases[] = {
      {640, 608, 608, true, 608},
      {640, 609, 608, true, 608},
      {640, 0, 0, true, 0},
      {640, -7, 0, true, 0},
      {640, 300, 300, false, 300},
      // Narrower than the cat: the right limit is -12.
      {20, 0, 0, true, -12},
      {20, -3, 0, true, 0},
      {20, 5, -12, true, -12},
  };
  for (const Case& c : cases) {
    World world;
    world.playArea = {0, 0, c.right, 480};
    world.catPos = {c.x, 200};
    // Copied before keepInside moves the cat, so both functions start from the same position.
    World clamped = world;
    testing::FakeSurroundings surroundings{world};
    EXPECT_EQ(keepInside(world, surroundings), c.contact) << c.right << " " << c.x;
    EXPECT_EQ(world.catPos.x, c.keepInsideX) << c.right << " " << c.x;
    clampCat(clamped);
    EXPECT_EQ(clamped.catPos.x, c.clampCatX) << c.right << " " << c.x;
  }
}

// A height of 20 gives the limit -12 on the y axis too, and y = 0 again separates the inclusive
// test from the strict one.
TEST(BoundsTest, TheSameLimitsHoldVertically) {
  World world;
  world.playArea = {0, 0, 640, 20};
  world.catPos = {300, 0};
  World clamped = world;
  testing::FakeSurroundings surroundings{world};
  EXPECT_TRUE(keepInside(world, surroundings));
  EXPECT_EQ(world.catPos.y, 0);
  clampCat(clamped);
  EXPECT_EQ(clamped.catPos.y, -12);
}

}  // namespace
}  // namespace tibo
