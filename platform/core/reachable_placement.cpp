// Where a top-level window comes up so that the user can reach it: its title bar on a monitor.
#include "platform/core/reachable_placement.h"

#include <algorithm>

namespace tibo::win {

namespace {
// How much of the title bar's width must show for the user to take hold of it.
constexpr int kReachableWidth = 48;

bool titleBarOn(const RECT& outer, int strip, const RECT& monitor) {
  const int shown =
      std::min<int>(outer.right, monitor.right) - std::max<int>(outer.left, monitor.left);
  return outer.top >= monitor.top && outer.top + strip <= monitor.bottom &&
         shown >= std::min(outer.width(), kReachableWidth);
}

// From `value` to the nearest point of [low, high).
long distanceInto(int value, int low, int high) {
  if (value < low) return low - value;
  if (value >= high) return value - high + 1;
  return 0;
}

// The monitor nearest to the middle of the title bar's top edge; null when there is none.
const MonitorArea* nearestMonitor(const RECT& outer, const std::vector<MonitorArea>& monitors) {
  const MonitorArea* nearest = nullptr;
  long best = 0;
  const int middle = outer.left + outer.width() / 2;
  for (const MonitorArea& area : monitors) {
    const long dx = distanceInto(middle, area.monitor.left, area.monitor.right);
    const long dy = distanceInto(outer.top, area.monitor.top, area.monitor.bottom);
    if (!nearest || dx * dx + dy * dy < best) {
      nearest = &area;
      best = dx * dx + dy * dy;
    }
  }
  return nearest;
}
}  // namespace

RECT reachablePlacement(const RECT& outer, int strip, const std::vector<MonitorArea>& monitors) {
  for (const MonitorArea& area : monitors)
    if (titleBarOn(outer, strip, area.monitor)) return outer;
  const MonitorArea* nearest = nearestMonitor(outer, monitors);
  if (!nearest) return outer;
  const RECT& work = nearest->work;
  const int width = outer.width();
  const int height = outer.height();
  const int left =
      std::clamp<int>(outer.left, work.left, std::max<int>(work.left, work.right - width));
  const int top =
      std::clamp<int>(outer.top, work.top, std::max<int>(work.top, work.bottom - height));
  return clampedRect(left, top, left + width, top + height);
}

}  // namespace tibo::win
