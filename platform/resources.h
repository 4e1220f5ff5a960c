// The program's built-in resources as the platform loads them: icons and cursors.
#pragma once

#include <cstdint>
#include <span>

namespace tibo::win {

// A colour picture, one 0xAARRGGBB value per pixel, rows top to bottom.
// Alpha is 0 (transparent) or 255 (opaque).
struct IconResource {
  const char* name;
  int width;
  int height;
  const std::uint32_t* argb;
};

// A monochrome cursor: two planes of 1 bit per pixel, 4 bytes per row, most
// significant bit leftmost. AND 1 / XOR 0 is transparent, AND 0 / XOR 0 black,
// AND 0 / XOR 1 white, AND 1 / XOR 1 inverts the screen.
struct CursorResource {
  const char* name;
  int width;
  int height;
  int hotX;
  int hotY;
  const std::uint8_t* andPlane;
  const std::uint8_t* xorPlane;
};

struct ResourceTable {
  std::span<const IconResource> icons;
  std::span<const CursorResource> cursors;
};

}  // namespace tibo::win
