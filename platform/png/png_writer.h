// Writes pictures held in memory to PNG files (contact sheets, screenshots).
#pragma once

#include <cstdint>
#include <string>

namespace tibo::platform {

// Writes a width x height picture of 0x00RRGGBB pixels (the top byte is ignored), rows top to
// bottom, as an opaque RGB PNG. False if the sizes are not positive or the file can't be written.
bool writePng(const std::string& path, int width, int height, const std::uint32_t* xrgb);

// The same for 0xAARRGGBB pixels, kept with their alpha as an RGBA PNG.
bool writePngWithAlpha(const std::string& path, int width, int height, const std::uint32_t* argb);

}  // namespace tibo::platform
