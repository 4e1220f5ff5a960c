// Icons and cursors enlarged by a whole number, each pixel an S by S block: what a scaled screen
// shows for the program's pictures.
#include "platform/core/enlarged_pictures.h"

#include <algorithm>

namespace tibo::win {

namespace {

bool bitAt(const std::uint8_t* plane, int rowBytes, int x, int y) {
  return (plane[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

void setBit(std::vector<std::uint8_t>& plane, int rowBytes, int x, int y) {
  plane[static_cast<std::size_t>(y * rowBytes + x / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Every bit of `plane` (a cursor's, `width` by `height`) as a `scale` by `scale` block.
std::vector<std::uint8_t> enlargedPlane(const std::uint8_t* plane, int width, int height,
                                        int scale) {
  const int from = cursorRowBytes(width), to = cursorRowBytes(width * scale);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(to * height * scale), 0);
  if (!plane) return bits;
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      if (bitAt(plane, from, x / scale, y / scale)) setBit(bits, to, x, y);
  return bits;
}

}  // namespace

const IconResource& EnlargedPictures::icon(const IconResource& icon) {
  if (scale_ == 1 || !icon.argb || icon.width <= 0 || icon.height <= 0) return icon;
  std::unique_ptr<Icon>& made = icons_[Key{icon.argb, icon.width, icon.height}];
  if (made) return made->resource;
  made = std::make_unique<Icon>();
  const int width = icon.width * scale_, height = icon.height * scale_;
  made->argb.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      made->argb[static_cast<std::size_t>(y) * width + x] =
          icon.argb[(y / scale_) * icon.width + x / scale_];
  made->resource = IconResource{icon.name, width, height, made->argb.data()};
  return made->resource;
}

const CursorResource& EnlargedPictures::cursor(const CursorResource& cursor) {
  if (scale_ == 1 || cursor.width <= 0 || cursor.height <= 0) return cursor;
  std::unique_ptr<Cursor>& made = cursors_[Key{cursor.andPlane, cursor.width, cursor.height}];
  if (made) return made->resource;
  made = std::make_unique<Cursor>();
  made->andPlane = enlargedPlane(cursor.andPlane, cursor.width, cursor.height, scale_);
  made->xorPlane = enlargedPlane(cursor.xorPlane, cursor.width, cursor.height, scale_);
  // The hot spot stays at the top-left corner of its pixel, now a block.
  made->resource = CursorResource{
      cursor.name,          cursor.width * scale_, cursor.height * scale_, cursor.hotX * scale_,
      cursor.hotY * scale_, made->andPlane.data(), made->xorPlane.data()};
  return made->resource;
}

}  // namespace tibo::win
