// The pointer in a Wayland session, from the compositor where it tells it.

#include "platform/x11/wayland_pointer.h"

#include <algorithm>
#include <cstdint>

#include "platform/x11/connection.h"

namespace tibo::x11 {

WaylandPointer::WaylandPointer(const Connection& connection)
    : connection_(connection), xwayland_(connection.underXWayland()) {
  if (!xwayland_) return;
  compositor_ = compositor::sessionCompositor();
  source_ = compositor::CompositorPointer::open(compositor_);
}

WaylandPointer::~WaylandPointer() = default;

// The compositor's logical pixels are XWayland's screen pixels; a position on an output that
// XWayland's screen does not cover is brought to its edge.
std::optional<win::POINT> WaylandPointer::position() {
  if (!source_) return std::nullopt;
  const std::optional<compositor::PointerPosition> at = source_->position();
  if (!at) return std::nullopt;
  const auto within = [](int value, int size) {
    return static_cast<std::int16_t>(std::clamp(value, 0, std::max(0, size - 1)));
  };
  return win::POINT{within(at->x, connection_.width()), within(at->y, connection_.height())};
}

}  // namespace tibo::x11
