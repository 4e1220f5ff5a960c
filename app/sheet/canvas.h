// A picture in memory that the contact sheet is drawn on: 0x00RRGGBB pixels, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace tibo::sheet {

class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t colour);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint32_t* pixels() const { return pixels_.data(); }

  // Pixels outside the canvas are ignored when written and read as black.
  std::uint32_t at(int x, int y) const;
  void set(int x, int y, std::uint32_t colour);
  void fillRect(int x, int y, int width, int height, std::uint32_t colour);
  void frameRect(int x, int y, int width, int height, std::uint32_t colour);
  // Mixes colour over the pixel, coverage 0 (none) to 255 (all).
  void blend(int x, int y, std::uint32_t colour, int coverage);

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace tibo::sheet
