// The monitors: how far the desktop they make together reaches, and where a window goes so that
// the user can reach it.
#pragma once

#include <vector>

#include "platform/win32/native.h"

namespace tibo::win32 {

// The desktop the cat runs on, from the primary monitor's top-left corner (the program's 0,0) to
// the right and bottom edges of all the monitors together; at least the primary monitor.
SIZE desktopExtent();

// A monitor, and the part of it that the taskbar and docked bars leave to windows.
struct MonitorArea {
  ::RECT monitor;
  ::RECT work;
};

// The monitors now (EnumDisplayMonitors), the primary one first.
std::vector<MonitorArea> monitorAreas();

// Where a window asked for at `outer` comes up so that the user can reach it: as asked when its
// title bar (its top `strip` pixels) shows on one of `monitors` over at least a hand's width;
// otherwise moved, not resized, into the work area of the monitor nearest to its title bar, as
// far as it fits. As asked when there are no monitors.
::RECT reachablePlacement(const ::RECT& outer, int strip, const std::vector<MonitorArea>& monitors);

}  // namespace tibo::win32
