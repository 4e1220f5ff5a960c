// Chase steering: where the cat heads this tick and the step it takes toward it.
#pragma once

#include "engine/random.h"
#include "engine/surroundings.h"
#include "engine/world.h"

namespace tibo {

// Sets prevTarget, target (the pointer, or the wander target) and velocity, a
// step of at most speed / 50 pixels that reaches a near target exactly.
void steer(World& world, RandomSource& random, Surroundings& surroundings, WindowRef window);

// velocity := the step from the cat's feet toward target.
void velocityTowardTarget(World& world);

}  // namespace tibo
