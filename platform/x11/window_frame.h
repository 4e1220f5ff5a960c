// The frame a window manager has put round a window, as the window manager tells it or as the
// window tree shows it.
#pragma once

#include <optional>

#include "platform/x11/connection.h"
#include "platform/x11/placement.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

// The child of the root that holds `id`: its frame, or the window itself without a window
// manager; None when the window has gone.
Window outermostOf(Display* display, Window id);

// Whether `frame`, a child of the root, covers all of `client` (root coordinates); also true
// when there is no frame to read.
bool frameHolds(Display* display, Window frame, const RECT& client);

// The frame the window manager says it puts round `id` (_NET_FRAME_EXTENTS), when it says one.
std::optional<FrameExtents> toldFrameExtents(const Connection& connection, Window id);

// The frame round `id`, whose client area is `client` in root coordinates: as the window
// manager tells it, or else as far as the outermost window reaches past the client area. Not
// under XWayland: there a compositor that does not tell its frame (weston) reparents the window
// into one that holds its invisible shadow too, which is no part of the frame the user sees.
FrameExtents frameAround(const Connection& connection, Window id, const RECT& client);

}  // namespace tibo::x11
