// Enlarged drawing of frames, cursors and icons, following the display's rules for each.
#include "app/sheet/sprite_painter.h"

#include <cstddef>

namespace tibo::sheet {
namespace {

// Turns each source pixel into one scale x scale square on the canvas, placed by paintSquare from
// the picture's corner. The three painters differ in how they choose the colour: frames from two
// bit planes, cursors from two planes and the canvas beneath, icons from alpha. Frames and icons
// skip pixels that show the ground, whereas cursors repaint every square.
void paintSquare(Canvas& canvas, int x, int y, int scale, int column, int row,
                 std::uint32_t colour) {
  canvas.fillRect(x + column * scale, y + row * scale, scale, scale, colour);
}

// The leftmost pixel is the highest bit: column 10 tests 0x20 in the row's second byte.
bool planeBit(const std::uint8_t* plane, int width, int column, int row) {
  return (plane[row * win::cursorRowBytes(width) + column / 8] & (0x80u >> (column % 8))) != 0;
}

}  // namespace

void paintFrame(Canvas& canvas, int x, int y, int scale, const assets::FrameBits& frame,
                CatColours colours) {
  for (int row = 0; row < assets::kPictureSize; ++row) {
    for (int column = 0; column < assets::kPictureSize; ++column) {
      const bool inBody = assets::bitAt(frame.data(), column, row);
      // The ink plane follows the mask in the same bits, so ink for row 5 is at kPictureSize + 5.
      const bool onLine = !assets::bitAt(frame.data(), column, assets::kPictureSize + row);
      if (onLine) {
        paintSquare(canvas, x, y, scale, column, row, colours.line);
      } else if (inBody) {
        paintSquare(canvas, x, y, scale, column, row, colours.body);
      }
    }
  }
}

void paintCursor(Canvas& canvas, int x, int y, int scale, const win::CursorResource& cursor) {
  for (int row = 0; row < cursor.height; ++row) {
    for (int column = 0; column < cursor.width; ++column) {
      const bool keep = planeBit(cursor.andPlane, cursor.width, column, row);
      const bool flip = planeBit(cursor.xorPlane, cursor.width, column, row);
      // Read before the square is painted over; this one corner pixel stands for the whole
      // square's ground.
      const std::uint32_t under = canvas.at(x + column * scale, y + row * scale);
      // Keep and flip together invert: ground 0x3A7CA5 becomes 0xC5835A.
      const std::uint32_t colour = ((keep ? under : 0u) ^ (flip ? 0xFFFFFFu : 0u)) & 0xFFFFFFu;
      paintSquare(canvas, x, y, scale, column, row, colour);
    }
  }
}

void paintIcon(Canvas& canvas, int x, int y, int scale, const win::IconResource& icon) {
  for (int row = 0; row < icon.height; ++row) {
    for (int column = 0; column < icon.width; ++column) {
      const std::uint32_t argb = icon.argb[static_cast<std::size_t>(row * icon.width + column)];
      // Any alpha but 0 paints the full colour, without mixing.
      if ((argb >> 24) != 0) paintSquare(canvas, x, y, scale, column, row, argb & 0xFFFFFFu);
    }
  }
}

}  // namespace tibo::sheet
