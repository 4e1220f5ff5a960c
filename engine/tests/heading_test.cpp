// Tests of the vector length, the compass direction, the heading choice and the direction steps.
#include "engine/heading.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/world.h"

namespace tibo {
namespace {

// Exact square root rounded down, found bit by bit from the largest power of four in 64 bits, so
// it shares no method with the Newton iteration it checks. n holds the remainder and r the root so
// far. For n = 10, bit 4 leaves n = 6 and r = 4, then bit 1 leaves n = 1 and r = 3.
std::uint64_t isqrt(std::uint64_t n) {
  std::uint64_t r = 0;
  for (std::uint64_t bit = 1ull << 62; bit != 0; bit >>= 2) {
    if (n >= r + bit) {
      n -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return r;
}

// Both permitted roundings occur: 50 times the length of (1, 1) is 70.7 and gives 71, while that
// of (1, 2) is 111.8 and gives 111.
TEST(Hypot50Test, WorkedValues) {
  struct Case {
    std::int32_t a, b, expected;
  };
  const Case cases[] = {
      {3, 4, 250},
      {1, 1, 71},
      {1, 2, 111},
      {7, 7, 494},
      {11, 11, 778},
      {5, 12, 650},
      {640, 480, 40000},
      {1310, 0, 65500},
      {-3, -4, 250},
      {0, -5, 250},
      {100, 0, 5000},
      {10, 10, 707},
      {100, -100, 7071},
      {17, 0, 850},
      {16, 0, 800},
      {-3, -40, 2006},
      {300, -7, 15004},
      {5, 13, 696},
      // Beyond 1310 pixels the 64-bit square does not wrap.
      {1311, 0, 65550},
      {2000, 0, 100000},
      {0, -32768, 1638400},
  };
  for (const Case& c : cases) EXPECT_EQ(hypot50(c.a, c.b), c.expected) << c.a << "," << c.b;
}

// The strides 331 and 997 thin the full range to 198 by 66 pairs, few enough to check quickly
// while still mixing signs and sizes.
TEST(Hypot50Test, IsTheSquareRootRoundedDownOrOneMoreOverTheWholeSixteenBitRange) {
  for (std::int32_t a = -32768; a <= 32767; a += 331) {
    for (std::int32_t b = -32768; b <= 32767; b += 997) {
      if (a == 0 && b == 0) continue;
      // 2500 is 50 squared, the scale of hypot50 moved under the root. The factors are widened
      // first because 32768 squared times 2500 is far beyond 32 bits.
      const std::uint64_t square =
          2500ull * (std::uint64_t(a * std::int64_t{a}) + std::uint64_t(b * std::int64_t{b}));
      const std::uint64_t root = isqrt(square);
      const auto length = static_cast<std::uint64_t>(hypot50(a, b));
      ASSERT_TRUE(length == root || length == root + 1) << a << "," << b << " gave " << length;
    }
  }
}

// The zone includes 4 itself, and each axis is judged alone: (5, 4) is Right, not DownRight.
TEST(DirectionOfTest, DeadZoneOfFourPixels) {
  struct Case {
    std::int16_t dx, dy;
    Direction expected;
  };
  const Case cases[] = {
      {4, 4, direction::None},      {-4, -4, direction::None},
      {0, 0, direction::None},      {5, 4, direction::Right},
      {-5, -5, direction::UpLeft},  {0, 5, direction::Down},
      {-5, 5, direction::DownLeft}, {5, 5, direction::DownRight},
      {-5, 0, direction::Left},     {5, -5, direction::UpRight},
      {4, -5, direction::Up},       {-32768, 32767, direction::DownLeft},
  };
  for (const Case& c : cases) EXPECT_EQ(directionOf(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST(ChooseHeadingTest, EnteredStateFollowsTheVelocity) {
  struct Case {
    Point velocity;
    BehaviourState expected;
  };
  using enum BehaviourState;
  // The pairs with 12 and 13 straddle the limits. (12, -5) has length 650, so its sine is 5000000
  // / 650 * 50 = 384600, just above 382683, and runs diagonally; (13, -5) has length 696 and sine
  // 359150, so it runs level.
  const Case cases[] = {
      {{16, 0}, RunRight},
      {{0, -16}, RunUp},
      {{0, 16}, RunDown},
      {{-16, 0}, RunLeft},
      {{11, -11}, RunUpRight},
      {{-11, 11}, RunDownLeft},
      {{-11, -11}, RunUpLeft},
      {{11, 11}, RunDownRight},
      // Either side of 22.5 and 67.5 degrees above the horizontal.
      {{12, -5}, RunUpRight},
      {{13, -5}, RunRight},
      {{5, -12}, RunUpRight},
      {{5, -13}, RunUp},
      {{-5, -12}, RunUpLeft},
      {{12, 5}, RunDownRight},
      {{-12, 5}, RunDownLeft},
      // Vertical velocities ignore the sign rule for dx.
      {{0, 1}, RunDown},
      {{0, -1}, RunUp},
      {{0, 0}, Still},
  };
  for (const Case& c : cases) {
    World world;
    // No case expects Sleep, so each expected state, Still included, must really be entered.
    world.state = Sleep;
    world.velocity = c.velocity;
    chooseHeading(world);
    EXPECT_EQ(world.state, c.expected) << c.velocity.x << "," << c.velocity.y;
  }
}

// setState would reset both counters, so the values 5 and 2 survive only if chooseHeading leaves
// an unchanged state alone. Otherwise a running cat would restart its animation at each tick.
TEST(ChooseHeadingTest, CountersRunOnWhenTheHeadingIsUnchanged) {
  struct Case {
    BehaviourState state;
    Point velocity;
  };
  const Case cases[] = {{BehaviourState::RunRight, {16, 0}}, {BehaviourState::Still, {0, 0}}};
  for (const Case& c : cases) {
    World world;
    world.state = c.state;
    world.velocity = c.velocity;
    world.tickCount = 5;
    world.stateAge = 2;
    chooseHeading(world);
    EXPECT_EQ(world.state, c.state);
    EXPECT_EQ(world.tickCount, 5);
    EXPECT_EQ(world.stateAge, 2);
  }
}

// The counterpart of the test above: a turn from right to down goes through setState, so the new
// state's animation and age begin at 0.
TEST(ChooseHeadingTest, ANewHeadingResetsTheCounters) {
  World world;
  world.state = BehaviourState::RunRight;
  world.velocity = {0, 16};
  world.tickCount = 5;
  world.stateAge = 2;
  chooseHeading(world);
  EXPECT_EQ(world.state, BehaviourState::RunDown);
  EXPECT_EQ(world.tickCount, 0);
  EXPECT_EQ(world.stateAge, 0);
}

// Indexed by direction number, which starts at down-left and goes anticlockwise on the screen. 16
// and 11 are the default speed divided by 50 and by 71.
TEST(VelocityForDirectionTest, StepsAtFullSpeed) {
  const Point expected[8] = {{-11, 11}, {0, 16},  {11, 11},   {16, 0},
                             {11, -11}, {0, -16}, {-11, -11}, {-16, 0}};
  for (Direction d = 0; d < 8; ++d) {
    World world;
    velocityForDirection(world, d);
    EXPECT_EQ(world.velocity, expected[d]) << "direction " << d;
  }
}

// 100 / 71 truncates to 1. The division comes before the sign is applied, so both signs of a
// direction get steps of equal size.
TEST(VelocityForDirectionTest, QuotientsOfOtherSpeedsTruncate) {
  World world;
  world.speed = 100;
  velocityForDirection(world, direction::Right);
  EXPECT_EQ(world.velocity, (Point{2, 0}));
  velocityForDirection(world, direction::UpLeft);
  EXPECT_EQ(world.velocity, (Point{-1, -1}));
}

}  // namespace
}  // namespace tibo
