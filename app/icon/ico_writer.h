// Windows' icon files (.ico): pictures of several sizes, each a 32-bit bitmap with its mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tibo::program {

// A square picture of 0xAARRGGBB pixels, rows top to bottom.
struct IconPicture {
  int size = 0;
  std::vector<std::uint32_t> argb;
};

// The icon file's bytes; every size from 1 to 256.
std::string icoFile(const std::vector<IconPicture>& pictures);

}  // namespace tibo::program
