// Puts the cat on the screen without flicker: composes each frame off screen and copies it in one
// go.
#pragma once

#include "engine/world.h"
#include "platform/win.h"
#include "render/renderer.h"

namespace tibo::render {

// Draws `frame` at `pos` into `window` (the host window, or the desktop) through dc,
// erasing the previous image in the same copy; the frame's bitmap is read from its handle slot
// now. Leaves world.drawnPos equal to pos.
void drawCat(Renderer& renderer, World& world, win::HWND window, win::HDC dc, Point pos,
             FrameId frame);

// Whether drawCat with these would change anything on the screen: false when `frame` is drawn
// at `pos` in `window` already.
bool drawChanges(const Renderer& renderer, const World& world, win::HWND window, Point pos,
                 FrameId frame);

// The profile's "black" value, which the compositor draws by: not 0, a black cat with white
// lines. The settings load and save it here.
std::int16_t& blackCatSetting(Renderer& renderer);

// The minimised host window's picture while the cat is out on the desktop: the bird.
void paintIcon(const Renderer& renderer, const World& world, win::HDC dc);

}  // namespace tibo::render
