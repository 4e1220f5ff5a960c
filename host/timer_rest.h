// The ticks that a resting pointer leaves alone: while the pointer rests where the last tick saw
// it and the cat's picture would stay as it is, the timer sleeps through them, and they run when
// it wakes, as they would have run at their time.
#pragma once

#include "platform/win.h"

namespace tibo::host {

struct Instance;

// After a tick: lets the timer sleep through the coming ticks that would change nothing on the
// screen.
void restAfterTick(Instance& self, win::HWND window);
// Before a tick, and before any other message: the timer rests no more, and the ticks it slept
// through run.
void endRest(Instance& self, win::HWND window);

// How many of the next ticks, up to `limit`, would change nothing on the screen while the
// pointer and the active window stay as the last tick saw them.
win::UINT quietTicks(const Instance& self, win::HWND window, win::UINT limit);

}  // namespace tibo::host
