// Length and compass direction of a vector, and the running state or step that goes with them.
#pragma once

#include <cstdint>

#include "engine/types.h"
#include "engine/world.h"

namespace tibo {

// 50 times the length of (a, b), the integer square root rounded down or one
// more. Computed in 64 bits, so long vectors get their true length too.
// Never called with (0, 0) by the engine; gives 0 for it.
std::int32_t hypot50(std::int32_t a, std::int32_t b);

// The compass direction of (dx, dy), with a dead zone of 4 pixels on each axis.
Direction directionOf(std::int16_t dx, std::int16_t dy);

// Enters the running state that matches world.velocity, or Still when it is
// zero; leaves the counters alone when that is already the state.
void chooseHeading(World& world);

// world.velocity := the step of world.speed in direction d (0..7); (0, 0) for other values.
void velocityForDirection(World& world, Direction d);

}  // namespace tibo
