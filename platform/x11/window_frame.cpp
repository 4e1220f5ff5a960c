// The frame a window manager has put round a window.
#include "platform/x11/window_frame.h"

#include <algorithm>
#include <vector>

#include <X11/Xatom.h>

namespace tibo::x11 {

// Climbs one parent at a time until the next parent is the root. Only the parent link matters, so
// the child list Xlib allocates is freed on each pass. A window that was never reparented comes
// back on the first pass as `id` itself, which frameAround reads as having no frame.
Window outermostOf(Display* display, Window id) {
  for (Window at = id;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return None;
    if (children) XFree(children);
    if (parent == root || parent == None) return at;
    at = parent;
  }
}

bool frameHolds(Display* display, Window frame, const RECT& client) {
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (frame == None ||
      !XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth))
    return true;
  // XGetGeometry leaves the border out of width and height, while x and y give the border's outer
  // corner, so it counts on both sides: width 800 with border 2 covers 804.
  const int outerWidth = static_cast<int>(width + 2 * border);
  const int outerHeight = static_cast<int>(height + 2 * border);
  return clampedRect(x, y, x + outerWidth, y + outerHeight).contains(client);
}

std::optional<FrameExtents> toldFrameExtents(const Connection& connection, Window id) {
  const std::vector<long> extents =
      connection.longs(id, connection.atoms().netFrameExtents, XA_CARDINAL);
  if (extents.size() < 4) return std::nullopt;
  // The property holds left, right, top, bottom, the same order in which frameAround fills its
  // result.
  return FrameExtents{static_cast<int>(extents[0]), static_cast<int>(extents[1]),
                      static_cast<int>(extents[2]), static_cast<int>(extents[3])};
}

FrameExtents frameAround(const Connection& connection, Window id, const RECT& client) {
  if (std::optional<FrameExtents> told = toldFrameExtents(connection, id)) return *told;
  if (connection.underXWayland()) return {};
  const Window outer = outermostOf(connection.display(), id);
  if (outer == None || outer == id) return {};
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(connection.display(), outer, &root, &x, &y, &width, &height, &border, &depth))
    return {};
  const int outerRight = x + static_cast<int>(width + 2 * border);
  const int outerBottom = y + static_cast<int>(height + 2 * border);
  // An outer window at x 100, 808 wide without border, ends at 908; a client from 104 to 904 then
  // gives left 4 and right 4. A client edge beyond the outer window counts as 0, never negative.
  return {std::max(0, client.left - x), std::max(0, outerRight - client.right),
          std::max(0, client.top - y), std::max(0, outerBottom - client.bottom)};
}

}  // namespace tibo::x11
