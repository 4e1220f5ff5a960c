// The pointer in a Wayland session, from the compositor where it tells it.

#include "platform/x11/wayland_pointer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/x11/connection.h"

#include <X11/extensions/Xrandr.h>

namespace tibo::x11 {

// XWayland 23.1 and later offer the XWAYLAND extension; every version names its RandR outputs
// XWAYLAND0, XWAYLAND1, ...
bool underXWayland(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XRRQueryExtension(display, &event, &error)) return false;
  XRRScreenResources* screen = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (!screen) return false;
  bool xwayland = false;
  for (int i = 0; i < screen->noutput && !xwayland; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display, screen, screen->outputs[i]);
    xwayland = output && std::string_view(output->name, output->nameLen).starts_with("XWAYLAND");
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(screen);
  return xwayland;
}

WaylandPointer::WaylandPointer(const Connection& connection)
    : connection_(connection), xwayland_(underXWayland(connection.display())) {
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
