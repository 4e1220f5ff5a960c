// PNG output through libpng's simplified writing interface.
#include "platform/png/png_writer.h"

#include <png.h>

#include <cstddef>
#include <vector>

namespace tibo::platform {
namespace {

// Byte order of the file's pixels, independent of the machine's.
std::vector<png_byte> toBytes(int width, int height, const std::uint32_t* pixels, bool withAlpha) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<png_byte> bytes;
  // One allocation for the whole picture: a 3 x 2 picture takes 18 bytes as RGB and 24 with alpha.
  bytes.reserve(count * (withAlpha ? 4 : 3));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    // Shifting the value, not copying its memory, gives red, green, blue on any machine. The cast
    // keeps the low eight bits, so 0x00123456 becomes 0x12, 0x34, 0x56.
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
    if (withAlpha) bytes.push_back(static_cast<png_byte>(p >> 24));
  }
  return bytes;
}

bool write(const std::string& path, int width, int height, const std::uint32_t* pixels,
           bool withAlpha) {
  // These checks must come before toBytes, which reads through the pointer and casts the sizes to
  // an unsigned type, where -1 would turn into a huge count.
  if (width <= 0 || height <= 0 || pixels == nullptr || path.empty()) return false;
  const std::vector<png_byte> bytes = toBytes(width, height, pixels, withAlpha);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding, as toBytes leaves
  // them.
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint32_t* xrgb) {
  return write(path, width, height, xrgb, false);
}

bool writePngWithAlpha(const std::string& path, int width, int height, const std::uint32_t* argb) {
  return write(path, width, height, argb, true);
}

}  // namespace tibo::platform
