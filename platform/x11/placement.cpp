// The placement a top-level window reports to the program, from its observed X state.
#include "platform/x11/placement.h"

#include <algorithm>
#include <cstdint>

namespace tibo::x11 {

namespace {
std::int16_t clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

RECT rectFrom(int left, int top, int right, int bottom) {
  return RECT{clamp16(left), clamp16(top), clamp16(right), clamp16(bottom)};
}

RECT withFrame(const RECT& client, const FrameExtents& frame) {
  return rectFrom(client.left - frame.left, client.top - frame.top, client.right + frame.right,
                  client.bottom + frame.bottom);
}

RECT iconRectAt(const RECT& lastClient) {
  return rectFrom(lastClient.left, lastClient.top, lastClient.left + kIconSize,
                  lastClient.top + kIconSize);
}

std::optional<Placement> placementFor(const ObservedPlacement& seen, const RECT& lastClient) {
  // Some window managers keep iconified windows mapped, so the iconic marks decide.
  if (seen.iconic) {
    const RECT icon = iconRectAt(lastClient);
    return Placement{icon, icon, kSizeIconic};
  }
  if (!seen.mapped) return std::nullopt;
  return Placement{withFrame(seen.client, seen.frame), seen.client,
                   seen.maximised ? kSizeMaximised : kSizeRestored};
}

}  // namespace tibo::x11
