// Tests of the chase steering: the target, and the capped step from the feet toward it.
#include "engine/steering.h"

#include <gtest/gtest.h>

#include "engine/tests/fake_surroundings.h"

namespace tibo {
namespace {

using testing::FakeSurroundings;
using testing::kHostWindow;

class SteeringTest : public ::testing::Test {
 protected:
  World world;
  RandomSource random;
  FakeSurroundings surroundings{world};

  // Steers a chasing cat at cat toward a pointer offset (tx, ty) from its feet.
  Point steerToward(Point cat, int tx, int ty) {
    world.catPos = cat;
    surroundings.pointer = {wrap16(cat.x + 16 + tx), wrap16(cat.y + 32 + ty)};
    steer(world, random, surroundings, kHostWindow);
    return world.velocity;
  }
};

TEST_F(SteeringTest, WorkedStepsTowardThePointer) {
  struct Case {
    int tx, ty;
    Point expected;
  };
  const Case cases[] = {
      {100, 0, {16, 0}},   {10, 10, {10, 10}},   {100, -100, {11, -11}}, {17, 0, {16, 0}},
      {16, 0, {16, 0}},    {-3, -40, {-1, -15}}, {300, -7, {15, 0}},     {0, 0, {0, 0}},
      {-16, -1, {-15, 0}}, {0, 16, {0, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(steerToward({200, 100}, c.tx, c.ty), c.expected) << c.tx << "," << c.ty;
  }
}

TEST_F(SteeringTest, TargetIsThePointerAndPrevTargetTheOldTarget) {
  world.target = {5, 6};
  surroundings.pointer = {-40, 300};
  steer(world, random, surroundings, kHostWindow);
  EXPECT_EQ(world.prevTarget, (Point{5, 6}));
  EXPECT_EQ(world.target, (Point{-40, 300}));
  EXPECT_EQ(surroundings.lastPointerWindow, kHostWindow);
}

TEST_F(SteeringTest, OffsetsToTheTargetWrapToSixteenBits) {
  // 32767 - (-32768) - 16 is 65519, which is -17 in 16 bits: the cat heads left.
  world.catPos = {-32768, 0};
  surroundings.pointer = {32767, 32};
  steer(world, random, surroundings, kHostWindow);
  EXPECT_EQ(world.velocity, (Point{-16, 0}));
}

TEST_F(SteeringTest, AWanderingCatHeadsForTheVirtualTarget) {
  world.wanderMode = 1;
  world.wanderHeading = direction::Up;
  world.wanderGoal = direction::None;
  world.spleen = -240;  // no drift
  world.egoism = 120;   // no homing
  world.catPos = {300, 300};
  world.centre = {316, 332};
  world.playArea = {0, 0, 632, 664};
  world.target = world.centre;  // so never far from the centre
  surroundings.pointer = {0, 0};
  steer(world, random, surroundings, kHostWindow);
  EXPECT_EQ(world.target, (Point{316, 316}));
  EXPECT_EQ(world.velocity, (Point{0, -16}));
}

}  // namespace
}  // namespace tibo
