// The monitors: how far the desktop they make together reaches, and the areas they leave to
// windows.
#pragma once

#include <vector>

#include "platform/core/reachable_placement.h"
#include "platform/win32/native.h"

namespace tibo::win32 {

// The desktop the cat runs on, from the primary monitor's top-left corner (the program's 0,0) to
// the right and bottom edges of all the monitors together; at least the primary monitor.
SIZE desktopExtent();

// The monitors now (EnumDisplayMonitors), the primary one first.
std::vector<win::MonitorArea> monitorAreas();

}  // namespace tibo::win32
