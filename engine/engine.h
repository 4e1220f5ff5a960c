// The behaviour engine in one include, for hosts and tools.
#pragma once

#include "engine/animation.h"
#include "engine/heading.h"
#include "engine/random.h"
#include "engine/steering.h"
#include "engine/surroundings.h"
#include "engine/tick.h"
#include "engine/types.h"
#include "engine/wander.h"
#include "engine/world.h"
