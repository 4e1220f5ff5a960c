// The pointer drawn into a picture of the simulated screen, in the shape the window system shows
// there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/resources.h"
#include "platform/sim/simulation.h"

namespace tibo::simtool {

// A copy of the screen's pixels, 0x00RRGGBB, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The screen as it is now.
Picture screenPicture(sim::Simulation& world);

// The cursor shown at a screen point: a window's own cursor over its client area, the
// desktop's cursor over the desktop, and the arrow where neither has one.
const win::CursorResource& cursorAt(sim::Simulation& world, win::POINT at);

// Draws `cursor` with its hot spot at `at`, by the cursor's AND and XOR planes.
void drawCursor(Picture& picture, const win::CursorResource& cursor, win::POINT at);

// The arrow of the window system: black outline, white inside, hot spot at its tip.
const win::CursorResource& arrowCursor();

}  // namespace tibo::simtool
