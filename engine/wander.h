// Wander mode: the cat now and then runs off on its own and later homes in on the pointer.
#pragma once

#include "engine/random.h"
#include "engine/types.h"
#include "engine/world.h"

namespace tibo {

// The wander step of steer, run after prevTarget := target, with this tick's
// pointer position. May start, steer or end the wander; while wanderMode stays
// non-zero it sets target and velocity.
void wanderDecisions(World& world, RandomSource& random, Point pointer);

}  // namespace tibo
