// Everything one instance needs to put its cat on the screen: objects, compositor and save-under
// state.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"
#include "platform/win.h"
#include "render/frame_catalogue.h"

namespace tibo::render {

// What one frame was last composed over the background with, in the window's cat: its slot in
// the frames over the background holds it while these stay the same.
struct ComposedFrame {
  win::HBITMAP frame = 0;  // 0: not composed yet
  win::HBRUSH background = 0;
  std::int16_t blackCat = 0;
};

// The drawing objects, alive from the host window's creation to its destruction.
struct Graphics {
  win::HBRUSH backgroundBrush = 0;
  win::HDC workSurface = 0;       // 64 by 64; the background brush stays selected
  win::HDC spriteSurface = 0;     // holds the frame bitmap being stamped
  win::HDC saveUnderSurface = 0;  // the copy of the desktop under the cat
  win::HBITMAP workBitmap = 0;
  win::HBITMAP saveUnderBitmap = 0;
  // Each frame stamped once over the background, 32 by 32, frame i at (0, 32 i): the window's
  // cat is copied from here, and only the edge that it moved off is filled.
  win::HDC framesOnBackground = 0;
  win::HBITMAP framesOnBackgroundBitmap = 0;
  std::array<ComposedFrame, kFrameCount> composed{};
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
