// The monitors Windows shows, through EnumDisplayMonitors' family of calls.
#include "platform/win32/monitors.h"

#include <algorithm>

namespace tibo::win32 {

namespace {
// How much of the title bar's width must show for the user to take hold of it.
constexpr LONG kReachableWidth = 48;
}  // namespace

// Monitors left of or above the primary one have negative coordinates, where the program's
// desktop does not reach; those right of and below it widen the desktop.
SIZE desktopExtent() {
  const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return SIZE{std::max(right, GetSystemMetrics(SM_CXSCREEN)),
              std::max(bottom, GetSystemMetrics(SM_CYSCREEN))};
}

::RECT reachablePlacement(const ::RECT& outer, int strip) {
  const ::RECT titleBar{outer.left, outer.top, outer.right, outer.top + strip};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&titleBar, MONITOR_DEFAULTTONEAREST), &monitor))
    return outer;
  const ::RECT& m = monitor.rcMonitor;
  const LONG width = outer.right - outer.left;
  const LONG height = outer.bottom - outer.top;
  const LONG shown = std::min(outer.right, m.right) - std::max(outer.left, m.left);
  if (titleBar.top >= m.top && titleBar.bottom <= m.bottom &&
      shown >= std::min(width, kReachableWidth))
    return outer;
  const ::RECT& work = monitor.rcWork;
  const LONG left = std::clamp(outer.left, work.left, std::max(work.left, work.right - width));
  const LONG top = std::clamp(outer.top, work.top, std::max(work.top, work.bottom - height));
  return ::RECT{left, top, left + width, top + height};
}

}  // namespace tibo::win32
