// What a top-level window's placement is, as the program sees it, from what the X server shows.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/backend.h"
#include "platform/win.h"

namespace tibo::x11 {

using win::RECT;

// The frame a window manager puts round a client window (_NET_FRAME_EXTENTS).
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

// The state of one of our X windows, gathered from the server.
struct ObservedPlacement {
  bool mapped = false;     // mapped by the window manager (or by us, without one)
  bool iconic = false;     // WM_STATE IconicState or _NET_WM_STATE_HIDDEN
  bool maximised = false;  // both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ
  RECT client;             // the X window's area in root coordinates
  FrameExtents frame;
};

using win::kIconSize;
using win::Placement;

RECT withFrame(const RECT& client, const FrameExtents& frame);
// An iconified window is a 32 by 32 icon where its client area was: the top-left corner of
// `lastClient`, so the cat leaves from there.
RECT iconRectAt(const RECT& lastClient);

// The placement to report, or nothing while the window is neither shown nor iconic (not yet
// mapped, withdrawn, or unmapped before its iconic state arrives). `lastClient` is the client
// area in root coordinates when the window was last shown.
std::optional<Placement> placementFor(const ObservedPlacement& seen, const RECT& lastClient);

// Where a window asked for at `outer` (frame included, in root coordinates) comes up so that
// the user can reach its title bar (`strip` pixels high): win::reachablePlacement over
// `monitors`, each wholly for windows.
RECT reachablePlacement(const RECT& outer, int strip, const std::vector<RECT>& monitors);

}  // namespace tibo::x11
