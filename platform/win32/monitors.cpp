// The monitors Windows shows, through EnumDisplayMonitors, and the rule that keeps a window on one.
#include "platform/win32/monitors.h"

#include <algorithm>

namespace tibo::win32 {

namespace {
// How much of the title bar's width must show for the user to take hold of it.
constexpr LONG kReachableWidth = 48;

// From [low, high) to [from, to): 0 where they overlap.
long long gap(LONG low, LONG high, LONG from, LONG to) {
  if (high <= from) return from - high + 1;
  if (low >= to) return low - to + 1;
  return 0;
}

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(handle, &info)) return TRUE;
  auto& monitors = *reinterpret_cast<std::vector<MonitorArea>*>(list);
  const MonitorArea area{info.rcMonitor, info.rcWork};
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    monitors.insert(monitors.begin(), area);
  else
    monitors.push_back(area);
  return TRUE;
}
}  // namespace

// Monitors left of or above the primary one have negative coordinates, where the program's
// desktop does not reach; those right of and below it widen the desktop.
SIZE desktopExtent() {
  const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  return SIZE{std::max(right, GetSystemMetrics(SM_CXSCREEN)),
              std::max(bottom, GetSystemMetrics(SM_CYSCREEN))};
}

std::vector<MonitorArea> monitorAreas() {
  std::vector<MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &addMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

::RECT reachablePlacement(const ::RECT& outer, int strip,
                          const std::vector<MonitorArea>& monitors) {
  const ::RECT titleBar{outer.left, outer.top, outer.right, outer.top + strip};
  const LONG width = outer.right - outer.left;
  const LONG height = outer.bottom - outer.top;
  const MonitorArea* nearest = nullptr;
  long long best = 0;
  for (const MonitorArea& area : monitors) {
    const ::RECT& m = area.monitor;
    const LONG shown = std::min(titleBar.right, m.right) - std::max(titleBar.left, m.left);
    if (titleBar.top >= m.top && titleBar.bottom <= m.bottom &&
        shown >= std::min(width, kReachableWidth))
      return outer;
    const long long dx = gap(titleBar.left, titleBar.right, m.left, m.right);
    const long long dy = gap(titleBar.top, titleBar.bottom, m.top, m.bottom);
    if (!nearest || dx * dx + dy * dy < best) {
      nearest = &area;
      best = dx * dx + dy * dy;
    }
  }
  if (!nearest) return outer;
  const ::RECT& work = nearest->work;
  const LONG left = std::clamp(outer.left, work.left, std::max(work.left, work.right - width));
  const LONG top = std::clamp(outer.top, work.top, std::max(work.top, work.bottom - height));
  return ::RECT{left, top, left + width, top + height};
}

}  // namespace tibo::win32
