// Everything one instance needs to put its cat on the screen: objects, compositor and save-under
// state.
#pragma once

#include <cstdint>

#include "engine/types.h"
#include "platform/win.h"
#include "render/frame_catalogue.h"

namespace tibo::render {

// The drawing objects, alive from the host window's creation to its destruction.
struct Graphics {
  win::HBRUSH backgroundBrush = 0;
  win::HDC workSurface = 0;       // 64 by 64; the background brush stays selected
  win::HDC spriteSurface = 0;     // holds the frame bitmap being stamped
  win::HDC saveUnderSurface = 0;  // the copy of the desktop under the cat
  win::HBITMAP workBitmap = 0;
  win::HBITMAP saveUnderBitmap = 0;
  win::HICON birdIcon = 0;
  FrameCatalogue frames;
};

// The compositor's memory of the last draw.
struct Compositor {
  win::HBITMAP drawnFrame = 0;
  bool drawingOnDesktop = false;
  Point lastDelta;
  win::RECT srcRect;
  win::RECT dstRect;
  std::int16_t blackCat = 0;  // not 0: a black cat with white lines
};

// The desktop copy around the cat while it runs on the desktop.
struct SaveUnder {
  bool valid = true;  // cleared by the desktop hook whenever the desktop erases
  win::RECT rect;     // the part of the buffer that holds screen pixels
};

struct Renderer {
  Graphics graphics;
  Compositor compositor;
  SaveUnder saveUnder;
};

// The work surface and the save-under buffer are this big, with the sprite at (16, 16).
constexpr int kSurfaceSize = 64;
constexpr int kMargin = 16;

}  // namespace tibo::render
