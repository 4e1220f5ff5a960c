// Making and deleting the drawing objects of one instance, and the choice of its background colour.
#pragma once

#include "engine/random.h"
#include "platform/win.h"
#include "render/renderer.h"

namespace tibo::render {

// At the host window's creation: seeds the random source, chooses the
// background colour and makes the brush, the surfaces, the frames and the bird (of `instance`).
void graphicsSetUp(Renderer& renderer, RandomSource& random, win::HWND window,
                   win::HINSTANCE instance);

// At its destruction: device contexts first, then what was selected into them.
void graphicsTearDown(Renderer& renderer);

// Fills `area` of dc with the instance's background colour.
void paintBackground(const Renderer& renderer, win::HDC dc, const win::RECT& area);

// A colour the device shows that is clearly not grey; white on displays of 4
// colours or fewer. Draws 3 random values per try, at most 30 tries.
win::COLORREF chooseBackgroundColour(win::HDC dc, RandomSource& random);

}  // namespace tibo::render
