// One step of the cat: steering, drawing, counters and the behaviour state machine.
#pragma once

#include <optional>

#include "engine/random.h"
#include "engine/surroundings.h"
#include "engine/types.h"
#include "engine/world.h"

namespace tibo {

// One timer tick. window is the host window; in DesktopMode the desktop
// window takes its place. Allocates nothing.
void tick(World& world, RandomSource& random, Surroundings& surroundings, WindowRef window);

// Enters s with fresh counters, also when s is the current state.
void setState(World& world, BehaviourState s);

// tickCount wraps from 9998 to 0; stateAge advances on even counts up to 9999.
void ageCounters(World& world);

// True while wandering, or when target moved more than 4 pixels on an axis this tick.
bool targetMoved(const World& world);

// True when a chasing cat ends the tick where it was drawn.
bool isStuck(const World& world);

// Pushes the cat out of the active window (on the desktop, while chasing) and
// holds it inside the play area; true on contact with either.
bool keepInside(World& world, Surroundings& surroundings);

// The window-obstacle half of keepInside, for a known active window rectangle.
bool pushOutOfWindow(World& world, const std::optional<Rect>& activeWindow);

// Puts catPos back inside the play area after the host window moved or was resized.
void clampCat(World& world);

}  // namespace tibo
