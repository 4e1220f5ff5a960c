// The placement a top-level window reports to the program, from its observed X state.
#include "platform/x11/placement.h"

#include <algorithm>
#include <cstdint>

namespace tibo::x11 {

namespace {
// How much of the title bar's width must show for the user to take hold of it.
constexpr int kReachableWidth = 48;

// From `value` to the nearest point of [low, high).
long distanceInto(int value, int low, int high) {
  if (value < low) return low - value;
  if (value >= high) return value - high + 1;
  return 0;
}
}  // namespace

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
  const int width = outer.width();
  const int height = outer.height();
  const int needed = std::min(width, kReachableWidth);
  for (const RECT& m : monitors) {
    const int shown = std::min<int>(outer.right, m.right) - std::max<int>(outer.left, m.left);
    if (outer.top >= m.top && outer.top + strip <= m.bottom && shown >= needed) return outer;
  }
  const RECT* nearest = nullptr;
  long best = 0;
  const int middle = outer.left + width / 2;
  for (const RECT& m : monitors) {
    const long dx = distanceInto(middle, m.left, m.right);
    const long dy = distanceInto(outer.top, m.top, m.bottom);
    if (!nearest || dx * dx + dy * dy < best) {
      nearest = &m;
      best = dx * dx + dy * dy;
    }
  }
  if (!nearest) return outer;
  const RECT& m = *nearest;
  const int left = std::clamp<int>(outer.left, m.left, std::max<int>(m.left, m.right - width));
  const int top = std::clamp<int>(outer.top, m.top, std::max<int>(m.top, m.bottom - height));
  return clampedRect(left, top, left + width, top + height);
}

}  // namespace tibo::x11
