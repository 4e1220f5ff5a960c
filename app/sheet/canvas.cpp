// The contact sheet's drawing surface.
#include "app/sheet/canvas.h"

#include <algorithm>
#include <cstddef>

namespace tibo::sheet {

// Keeps the pixels row after row in one block and clips all drawing to it: writes end in set and
// reads in at, which both test the coordinates, so shapes may hang over the edges. A negative size
// becomes 0. The buffer's length is computed from the clamped members, so width_ and height_ must
// stay declared before pixels_.
Canvas::Canvas(int width, int height, std::uint32_t colour)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), colour) {}

std::uint32_t Canvas::at(int x, int y) const {
  return inside(x, y) ? pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)]
                      : 0;
}

void Canvas::set(int x, int y, std::uint32_t colour) {
  if (inside(x, y))
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = colour;
}

void Canvas::fillRect(int x, int y, int width, int height, std::uint32_t colour) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) set(column, row, colour);
  }
}

void Canvas::frameRect(int x, int y, int width, int height, std::uint32_t colour) {
  fillRect(x, y, width, 1, colour);
  fillRect(x, y + height - 1, width, 1, colour);
  fillRect(x, y, 1, height, colour);
  fillRect(x + width - 1, y, 1, height, colour);
}

void Canvas::blend(int x, int y, std::uint32_t colour, int coverage) {
  if (!inside(x, y) || coverage <= 0) return;
  coverage = std::min(coverage, 255);
  const std::uint32_t under = at(x, y);
  std::uint32_t mixed = 0;
  // Each channel is mixed by itself, and the 127 rounds to the nearest value: 0x20 over 0xE4 at
  // coverage 128 gives (4096 + 28956 + 127) / 255 = 130. Stopping at shift 16 leaves the top byte
  // 0.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int top = static_cast<int>((colour >> shift) & 0xFF);
    const int bottom = static_cast<int>((under >> shift) & 0xFF);
    mixed |= static_cast<std::uint32_t>((top * coverage + bottom * (255 - coverage) + 127) / 255)
             << shift;
  }
  set(x, y, mixed);
}

}  // namespace tibo::sheet
