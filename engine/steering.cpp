// Chase steering: where the cat heads this tick and the step it takes toward it.
#include "engine/steering.h"

#include "engine/heading.h"
#include "engine/wander.h"

namespace tibo {

namespace {

std::int16_t scaledComponent(std::int32_t speed, std::int16_t component, std::int32_t length) {
  return wrap16(static_cast<std::int32_t>(static_cast<std::int64_t>(speed) * component / length));
}

}  // namespace

void steer(World& world, RandomSource& random, Surroundings& surroundings, WindowRef window) {
  const Point pointer = surroundings.pointerIn(window);
  world.prevTarget = world.target;
  wanderDecisions(world, random, pointer);
  if (world.wanderMode == 0) world.target = pointer;
  velocityTowardTarget(world);
}

void velocityTowardTarget(World& world) {
  const std::int16_t tx = wrap16(world.target.x - world.catPos.x - kFeetOffset.x);
  const std::int16_t ty = wrap16(world.target.y - world.catPos.y - kFeetOffset.y);
  if (tx == 0 && ty == 0) {
    world.velocity = {0, 0};
    return;
  }
  const std::int32_t length = hypot50(tx, ty);
  if (world.speed >= length) {
    world.velocity = {tx, ty};  // within reach: the step lands on the target
    return;
  }
  world.velocity = {scaledComponent(world.speed, tx, length),
                    scaledComponent(world.speed, ty, length)};
}

}  // namespace tibo
