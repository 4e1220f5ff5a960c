// The copy of the desktop kept under the cat while it runs on the desktop.
#pragma once

#include "engine/world.h"
#include "platform/win.h"
#include "render/renderer.h"

namespace tibo::render {

// The 64 by 64 square around a cat at (x, y), clipped to the play area: once
// in play-area coordinates, once in buffer coordinates; both of one size.
struct SaveUnderArea {
  win::RECT screenRect;
  win::RECT bufferRect;
};

SaveUnderArea saveUnderGeometry(const Rect& playArea, int x, int y);

// Lets the desktop repaint the area under the cat, then copies it into the buffer.
void captureSaveUnder(Renderer& renderer, const World& world, win::HDC dc, Point pos);

// Brings the buffer from the last drawn position to pos: shifts what it holds
// and reads from the screen only the strips that came into the area.
void scrollSaveUnder(Renderer& renderer, const World& world, win::HDC dc, Point pos);

// The desktop has erased part of itself: the buffer may no longer hold what the screen shows.
void desktopErased(Renderer& renderer);

// Lets the desktop repaint the area under the cat, which wipes its image.
void releaseSaveUnder(Renderer& renderer, const World& world, Point pos);

}  // namespace tibo::render
