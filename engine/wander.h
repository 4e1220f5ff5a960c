// Wander mode: the cat now and then runs off on its own and later homes in on the pointer.
#pragma once

#include "engine/random.h"
#include "engine/surroundings.h"
#include "engine/world.h"

namespace tibo {

// The wander step of steer, run after prevTarget := target. May start, steer or
// end the wander; while wanderMode stays non-zero it sets target and velocity.
void wanderDecisions(World& world, RandomSource& random, Surroundings& surroundings, WindowRef window);

}  // namespace tibo
