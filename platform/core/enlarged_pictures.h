// Icons and cursors enlarged by a whole number, each pixel an S by S block: what a scaled screen
// shows for the program's pictures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/resources.h"

namespace tibo::win {

class EnlargedPictures {
 public:
  explicit EnlargedPictures(int scale) : scale_(scale) {}

  // The picture `scale` times its size, made on first use and kept: the same one each time.
  const IconResource& icon(const IconResource& icon);
  const CursorResource& cursor(const CursorResource& cursor);

 private:
  struct Icon {
    IconResource resource;
    std::vector<std::uint32_t> argb;
  };
  struct Cursor {
    CursorResource resource;
    std::vector<std::uint8_t> andPlane;
    std::vector<std::uint8_t> xorPlane;
  };
  // A picture is known by its pixels and its size (the resource itself may be a copy).
  using Key = std::tuple<const void*, int, int>;

  int scale_;
  std::map<Key, std::unique_ptr<Icon>> icons_;
  std::map<Key, std::unique_ptr<Cursor>> cursors_;
};

}  // namespace tibo::win
