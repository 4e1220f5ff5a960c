// Paints the program's pictures (frames, cursor, icons) enlarged onto a canvas.
#pragma once

#include <cstdint>

#include "app/sheet/canvas.h"
#include "assets/text_art.h"
#include "platform/resources.h"

namespace tibo::sheet {

// The two colourings of the cat.
struct CatColours {
  std::uint32_t body;
  std::uint32_t line;
};
inline constexpr CatColours kWhiteCat{0xFFFFFF, 0x000000};
inline constexpr CatColours kBlackCat{0x000000, 0xFFFFFF};

// Draws a frame with its top-left corner at (x, y), each pixel as a scale x scale square,
// over the canvas as it is: mask 1 takes the body colour, ink 0 the line colour whether or
// not it is in the mask, and every other pixel keeps what lies under the cat.
void paintFrame(Canvas& canvas, int x, int y, int scale, const assets::FrameBits& frame,
                CatColours colours);

// Draws a cursor the way the display shows it: transparent, black, white or inverting.
void paintCursor(Canvas& canvas, int x, int y, int scale, const win::CursorResource& cursor);

// Draws an icon; transparent pixels keep what lies under it.
void paintIcon(Canvas& canvas, int x, int y, int scale, const win::IconResource& icon);

}  // namespace tibo::sheet
