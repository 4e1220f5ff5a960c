// Wander mode: the cat now and then runs off on its own and later homes in on the pointer.
#include "engine/wander.h"

#include <cstdlib>

#include "engine/heading.h"

namespace tibo {

namespace {

constexpr std::int16_t kChasing = 0;
constexpr std::int16_t kWandering = 1;
constexpr std::int16_t kHoming = 2;

// Remainders below are of non-negative draws, so they lie in 0..n-1 (for n > 0).
bool chance(RandomSource& random, int n, int below) { return nextRandom(random) % n < below; }

Direction directionBetween(Point from, Point to) {
  return directionOf(wrap16(to.x - from.x), wrap16(to.y - from.y));
}

void startWandering(World& world, RandomSource& random, Point pointer) {
  if (!chance(random, 1000, world.spleen)) return;
  world.wanderMode = kWandering;
  world.target = pointer;
  // Off in the direction the pointer moved since the previous tick, or anywhere when it was still.
  Direction heading = directionBetween(world.prevTarget, world.target);
  if (heading == direction::None) heading = wrap16(nextRandom(random) % 8);
  world.wanderGoal = heading;
  world.wanderHeading = heading;
}

// One half of the far test along an axis of the given extent; an empty extent counts as near.
bool farOnAxis(RandomSource& random, int extent, int offCentre) {
  if (extent == 0) return false;
  return nextRandom(random) % extent + extent / 2 < offCentre + 120;
}

void keepWandering(World& world, RandomSource& random) {
  if (chance(random, 2000, 120 - world.egoism)) world.wanderMode = kHoming;
  const Point from = world.prevTarget;
  const int ax = std::abs(from.x - world.centre.x);
  const int ay = std::abs(from.y - world.centre.y);
  const bool far =
      farOnAxis(random, world.playArea.right, ax) || farOnAxis(random, world.playArea.bottom, ay);
  if (far && chance(random, 10, 7)) {
    // Toward the middle, give or take two steps; the sum is deliberately not reduced modulo 8.
    const Direction toCentre = directionBetween(from, world.centre);
    world.wanderGoal = wrap16(toCentre + (nextRandom(random) % 5 - 2));
  }
}

void homeIn(World& world, Point pointer) {
  world.target = pointer;
  const Direction toPointer = directionBetween(world.prevTarget, world.target);
  world.wanderGoal = toPointer;
  // Done once the heading is within one step of the pointer's direction (-1 counts as -1).
  if ((toPointer - world.wanderHeading + 9) % 8 < 3) world.wanderMode = kChasing;
}

void decideMode(World& world, RandomSource& random, Point pointer) {
  switch (world.wanderMode) {
    case kChasing:
      return startWandering(world, random, pointer);
    case kWandering:
      return keepWandering(world, random);
    case kHoming:
      return homeIn(world, pointer);
    default:
      return;
  }
}

void drift(World& world, RandomSource& random) {
  if (chance(random, 1400, world.spleen + 240)) {
    world.wanderHeading = wrap16(world.wanderHeading + (nextRandom(random) % 3 - 1));
  }
}

// One step toward the goal by a rule that is not always the short way round;
// the remainder is signed, so a negative one counts as below 3.
void turnTowardGoal(World& world, RandomSource& random) {
  if (!chance(random, 300, world.egoism + 150)) return;
  const bool stepUp = (world.wanderGoal - world.wanderHeading + 8) % 8 < 3;
  world.wanderHeading = wrap16(world.wanderHeading + (stepUp ? 1 : -1));
  // Compared before the heading is reduced, so a heading of -1 or 8 never reaches the goal.
  if (world.wanderGoal == world.wanderHeading) world.wanderGoal = direction::None;
}

void turn(World& world, RandomSource& random) {
  if (world.wanderGoal == direction::None) {
    drift(world, random);
  } else {
    turnTowardGoal(world, random);
  }
  world.wanderHeading = wrap16((world.wanderHeading + 8) % 8);
}

// A point one step ahead: of the virtual target for a running cat, else of the feet.
void placeVirtualTarget(World& world) {
  const Point v = world.velocity;
  const Point base = isRunning(world.state) ? world.prevTarget
                                            : Point{wrap16(world.catPos.x + kFeetOffset.x),
                                                    wrap16(world.catPos.y + kFeetOffset.y)};
  world.target = {wrap16(base.x + v.x), wrap16(base.y + v.y)};
}

}  // namespace

void wanderDecisions(World& world, RandomSource& random, Point pointer) {
  decideMode(world, random, pointer);
  if (world.wanderMode == kChasing) return;
  turn(world, random);
  velocityForDirection(world, world.wanderHeading);
  placeVirtualTarget(world);
}

}  // namespace tibo
