// The placement a top-level window reports to the program, from its observed X state.
#include "platform/x11/placement.h"

#include "platform/core/reachable_placement.h"

namespace tibo::x11 {

RECT withFrame(const RECT& client, const FrameExtents& frame) {
  return clampedRect(client.left - frame.left, client.top - frame.top, client.right + frame.right,
                     client.bottom + frame.bottom);
}

RECT iconRectAt(const RECT& lastClient) {
  return clampedRect(lastClient.left, lastClient.top, lastClient.left + kIconSize,
                     lastClient.top + kIconSize);
}

std::optional<Placement> placementFor(const ObservedPlacement& seen, const RECT& lastClient) {
  // Some window managers keep iconified windows mapped, so the iconic marks decide.
  if (seen.iconic) {
    const RECT icon = iconRectAt(lastClient);
    return Placement{icon, icon, win::SIZEICONIC};
  }
  if (!seen.mapped) return std::nullopt;
  return Placement{withFrame(seen.client, seen.frame), seen.client,
                   seen.maximised ? win::SIZEFULLSCREEN : win::SIZENORMAL};
}

RECT reachablePlacement(const RECT& outer, int strip, const std::vector<RECT>& monitors) {
  std::vector<win::MonitorArea> areas;
  areas.reserve(monitors.size());
  for (const RECT& m : monitors) areas.push_back(win::MonitorArea{m, m});
  return win::reachablePlacement(outer, strip, areas);
}

}  // namespace tibo::x11
