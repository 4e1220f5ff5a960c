// The monitors Windows shows, through EnumDisplayMonitors.
#include "platform/win32/monitors.h"

#include <algorithm>

namespace tibo::win32 {

namespace {
BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(handle, &info)) return TRUE;
  auto& monitors = *reinterpret_cast<std::vector<win::MonitorArea>*>(list);
  const win::MonitorArea area{coreRect(info.rcMonitor), coreRect(info.rcWork)};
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

std::vector<win::MonitorArea> monitorAreas() {
  std::vector<win::MonitorArea> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &addMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace tibo::win32
