// Where a top-level window comes up so that the user can reach it: its title bar on a monitor.
#pragma once

#include <vector>

#include "platform/win.h"

namespace tibo::win {

// A monitor in screen coordinates, and the part of it that the taskbar and docked bars leave to
// windows (the whole monitor where the window system tells none).
struct MonitorArea {
  RECT monitor;
  RECT work;
};

// Where a window asked for at `outer` (frame included) comes up: as asked when its title bar,
// its top `strip` pixels, lies on one of `monitors` over at least a hand's width (or all of a
// narrower window's); otherwise moved, not resized, into the work area of the monitor nearest to
// the title bar's middle, as far as it fits. As asked when there are no monitors.
RECT reachablePlacement(const RECT& outer, int strip, const std::vector<MonitorArea>& monitors);

}  // namespace tibo::win
