// The monitors: how far the desktop they make together reaches, and where a window goes so that
// the user can reach it.
#pragma once

#include "platform/win32/native.h"

namespace tibo::win32 {

// The desktop the cat runs on, from the primary monitor's top-left corner (the program's 0,0) to
// the right and bottom edges of all the monitors together; at least the primary monitor.
SIZE desktopExtent();

// Where a window asked for at `outer` comes up so that the user can reach it: as asked when its
// title bar (its top `strip` pixels) shows on a monitor over at least a hand's width; otherwise
// moved, not resized, into the work area of the monitor nearest to it, as far as it fits.
::RECT reachablePlacement(const ::RECT& outer, int strip);

}  // namespace tibo::win32
