// Tests of the wander mode: starting, turning, drifting, the centre rule, homing and the draws
// made.
#include "engine/wander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/heading.h"

namespace tibo {
namespace {

// Settings that make the chance draws certain: these values are stored as given, unbounded.
constexpr std::int16_t kAlwaysWander = 1000;  // draw % 1000 < 1000
constexpr std::int16_t kNeverDrift = -240;    // draw % 1400 < 0
constexpr std::int16_t kAlwaysDrift = 1160;   // draw % 1400 < 1400
constexpr std::int16_t kAlwaysTurn = 200;  // draw % 300 < 350, and draw % 2000 < -80: never homing
constexpr std::int16_t kNeverTurn = -150;  // draw % 300 < 0
constexpr std::int16_t kAlwaysHome = -2000;  // draw % 2000 < 2120

class WanderTest : public ::testing::Test {
 protected:
  World world;
  RandomSource random;
  Point pointer;

  void SetUp() override {
    seedRandom(random, 1234);
    world.wanderMode = 1;
    world.spleen = kNeverDrift;
    world.egoism = kAlwaysTurn;
    world.playArea = {0, 0, 2000, 2000};
    world.centre = {1000, 1000};
    world.prevTarget = world.centre;  // at the centre the far test never holds
    world.catPos = {984, 968};
  }

  // The draws the next n calls of nextRandom would give, without consuming them.
  std::vector<int> upcomingDraws(int n) const {
    RandomSource copy = random;
    std::vector<int> values;
    for (int i = 0; i < n; ++i) values.push_back(nextRandom(copy));
    return values;
  }

  // How many draws lead from the seed before to the current one (-1 if more than 20).
  int drawsSince(RandomSource before) const {
    for (int n = 0; n <= 20; ++n) {
      if (before.seed == random.seed) return n;
      nextRandom(before);
    }
    return -1;
  }

  int decide() {
    const RandomSource before = random;
    wanderDecisions(world, random, pointer);
    return drawsSince(before);
  }
};

TEST_F(WanderTest, SpleenZeroNeverWandersAndDrawsOncePerTick) {
  world.wanderMode = 0;
  world.spleen = 0;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(decide(), 1);
    ASSERT_EQ(world.wanderMode, 0);
  }
}

TEST_F(WanderTest, SpleenSetsHowOftenTheCatStartsToWander) {
  struct Case {
    std::int16_t spleen;
    int minStarts, maxStarts;  // out of 10000 ticks
  };
  const Case cases[] = {{10, 60, 140}, {100, 900, 1100}};
  for (const Case& c : cases) {
    int starts = 0;
    for (int i = 0; i < 10000; ++i) {
      world.wanderMode = 0;
      world.spleen = c.spleen;
      decide();
      if (world.wanderMode != 0) ++starts;
    }
    EXPECT_GE(starts, c.minStarts) << "spleen " << c.spleen;
    EXPECT_LE(starts, c.maxStarts) << "spleen " << c.spleen;
  }
}

TEST_F(WanderTest, StartingWhileThePointerMovesLeftTurnsTheHeadingToDownLeft) {
  world.wanderMode = 0;
  world.spleen = kAlwaysWander;
  pointer = {wrap16(world.prevTarget.x - 10), world.prevTarget.y};
  EXPECT_EQ(decide(), 2);  // the start and the turn
  EXPECT_EQ(world.wanderMode, 1);
  EXPECT_EQ(world.wanderGoal, direction::Left);
  EXPECT_EQ(world.wanderHeading, direction::DownLeft);
  EXPECT_EQ(world.velocity, (Point{-11, 11}));
  // A cat that is not running pushes its target one step ahead of its feet.
  EXPECT_EQ(world.target, (Point{984 + 16 - 11, 968 + 32 + 11}));
}

TEST_F(WanderTest, StartingWhileThePointerIsStillPicksARandomHeading) {
  world.wanderMode = 0;
  world.spleen = kAlwaysWander;
  pointer = {wrap16(world.prevTarget.x + 4), wrap16(world.prevTarget.y - 4)};
  const Direction picked = wrap16(upcomingDraws(2)[1] % 8);
  EXPECT_EQ(decide(), 3);
  // Goal and heading start equal, so the first turn steps one away from the goal.
  EXPECT_EQ(world.wanderGoal, picked);
  EXPECT_EQ(world.wanderHeading, (picked + 1) % 8);
}

TEST_F(WanderTest, TurnsTowardTheGoal) {
  struct Case {
    Direction goal, heading, expectedHeading, expectedGoal;
  };
  const Case cases[] = {
      {3, 2, 3, direction::None},  // reached: the goal is cleared
      {4, 2, 3, 4},
      {5, 2, 1, 5},                // three steps ahead: the long way round
      {0, 0, 1, 0},                // goal equal to the heading: one step away first
      {0, 1, 0, direction::None},  // and back, which clears it
      {0, 7, 0, 0},                // 7 + 1 is 8, not 0: the goal stays
      {7, 7, 0, 7},
      {7, 0, 7, 7},  // 0 - 1 is -1, not 7: the goal stays
      {9, 1, 2, 9},  // a goal of 9 is never reached
      {9, 2, 1, 9},
      {-2, 7, 0, -2},  // negative remainder counts as below 3
      {-2, 0, 7, -2},
      {-3, 7, 0, -3},
  };
  for (const Case& c : cases) {
    world.wanderGoal = c.goal;
    world.wanderHeading = c.heading;
    EXPECT_EQ(decide(), 4) << "goal " << c.goal << " heading "
                           << c.heading;  // homing, far x, far y, turn
    EXPECT_EQ(world.wanderHeading, c.expectedHeading)
        << "goal " << c.goal << " heading " << c.heading;
    EXPECT_EQ(world.wanderGoal, c.expectedGoal) << "goal " << c.goal << " heading " << c.heading;
  }
}

TEST_F(WanderTest, WithoutAGoalTheHeadingDriftsByOneStepOrNone) {
  world.wanderGoal = direction::None;
  world.spleen = kAlwaysDrift;
  for (Direction heading = 0; heading < 8; ++heading) {
    world.wanderHeading = heading;
    const int step = upcomingDraws(5)[4] % 3 - 1;
    EXPECT_EQ(decide(), 5);  // homing, far x, far y, drift chance, drift
    EXPECT_EQ(world.wanderHeading, (heading + step + 8) % 8);
    EXPECT_EQ(world.wanderGoal, direction::None);
  }
}

TEST_F(WanderTest, WithoutTheChanceNothingTurns) {
  struct Case {
    Direction goal;
    std::int16_t spleen, egoism;
  };
  const Case cases[] = {{direction::None, kNeverDrift, kAlwaysTurn}, {5, kNeverDrift, kNeverTurn}};
  for (const Case& c : cases) {
    world.wanderGoal = c.goal;
    world.wanderHeading = 2;
    world.spleen = c.spleen;
    world.egoism = c.egoism;
    world.wanderMode = 1;
    decide();
    EXPECT_EQ(world.wanderHeading, 2);
    EXPECT_EQ(world.wanderGoal, c.goal);
    EXPECT_EQ(world.velocity, (Point{11, 11}));
  }
}

TEST_F(WanderTest, EgoismDrawStartsHomingAndTheTickGoesOn) {
  world.egoism = kAlwaysHome;
  world.wanderGoal = direction::None;
  world.wanderHeading = direction::Up;
  EXPECT_EQ(decide(), 4);  // homing, far x, far y, drift chance
  EXPECT_EQ(world.wanderMode, 2);
  EXPECT_EQ(world.velocity, (Point{0, -16}));
}

TEST_F(WanderTest, FarFromTheCentreTheGoalPointsBackWithinTwoSteps) {
  // Any draw makes a 10 pixel wide area far on x, so the y half is not drawn.
  world.playArea = {0, 0, 10, 2000};
  world.centre = {5, 1000};
  world.prevTarget = {105, 1000};  // the centre lies to the left
  world.egoism = kNeverTurn;
  std::vector<int> goalsSeen;
  for (int tick = 0; tick < 60; ++tick) {
    world.wanderGoal = 1;
    world.wanderMode = 1;
    const std::vector<int> next = upcomingDraws(3);  // homing, far x, 7 in 10
    const bool takesCentre = next[2] % 10 < 7;
    const Direction expectedGoal =
        takesCentre ? wrap16(direction::Left + upcomingDraws(4)[3] % 5 - 2) : 1;
    EXPECT_EQ(decide(), takesCentre ? 5 : 4);  // ... and the turn chance
    ASSERT_EQ(world.wanderGoal, expectedGoal);
    goalsSeen.push_back(world.wanderGoal);
  }
  // The sum is not reduced modulo 8: goals of 8 and 9 occur.
  EXPECT_NE(std::find(goalsSeen.begin(), goalsSeen.end(), 8), goalsSeen.end());
  EXPECT_NE(std::find(goalsSeen.begin(), goalsSeen.end(), 9), goalsSeen.end());
}

TEST_F(WanderTest, FarTestOnYIsDrawnOnlyWhenXIsNear) {
  world.playArea = {0, 0, 2000, 10};
  world.centre = {1000, 5};
  world.prevTarget = {1000, 5};
  world.egoism = kNeverTurn;
  world.wanderGoal = 3;
  const bool takesCentre = upcomingDraws(4)[3] % 10 < 7;
  EXPECT_EQ(decide(), takesCentre ? 6 : 5);  // homing, far x, far y, 7 in 10, [offset], turn chance
}

TEST_F(WanderTest, AnEmptyPlayAreaIsNeverFarAndDrawsNothingForIt) {
  struct Case {
    Rect area;
    int draws;
  };
  const Case cases[] = {{{0, 0, 0, 0}, 2}, {{0, 0, 0, 2000}, 3}, {{0, 0, 2000, 0}, 3}};
  for (const Case& c : cases) {
    world.playArea = c.area;
    world.centre = {wrap16(c.area.right / 2), wrap16(c.area.bottom / 2)};
    world.prevTarget = world.centre;
    world.wanderGoal = 4;
    world.wanderMode = 1;
    world.egoism = kNeverTurn;
    EXPECT_EQ(decide(), c.draws) << c.area.right << "x" << c.area.bottom;
    EXPECT_EQ(world.wanderGoal, 4);
  }
}

TEST_F(WanderTest, HomingEndsWhenTheHeadingIsWithinOneStepOfThePointer) {
  struct Case {
    Point pointerOffset;  // from the virtual target
    Direction heading;
    bool ends;
  };
  const Case cases[] = {
      {{4, -4}, 6, true},  {{4, -4}, 7, true},  {{4, -4}, 0, true}, {{4, -4}, 1, false},
      {{4, -4}, 5, false}, {{20, 0}, 2, true},  {{20, 0}, 3, true}, {{20, 0}, 4, true},
      {{20, 0}, 5, false}, {{20, 0}, 1, false},
  };
  for (const Case& c : cases) {
    world.wanderMode = 2;
    world.wanderHeading = c.heading;
    world.egoism = kNeverTurn;
    world.prevTarget = {500, 500};
    pointer = {wrap16(500 + c.pointerOffset.x), wrap16(500 + c.pointerOffset.y)};
    const int draws = decide();
    EXPECT_EQ(world.wanderMode, c.ends ? 0 : 2) << "heading " << c.heading;
    EXPECT_EQ(draws, c.ends ? 0 : 1) << "heading " << c.heading;  // only the turn chance
    EXPECT_EQ(world.wanderGoal, directionOf(c.pointerOffset.x, c.pointerOffset.y));
    if (c.ends) {
      EXPECT_EQ(world.target, pointer);
    }
  }
}

TEST_F(WanderTest, ARunningCatPushesItsVirtualTargetAhead) {
  world.state = BehaviourState::RunRight;
  world.prevTarget = {1000, 1000};
  world.wanderGoal = direction::None;
  world.wanderHeading = direction::Right;
  decide();
  EXPECT_EQ(world.target, (Point{1016, 1000}));
}

}  // namespace
}  // namespace tibo
