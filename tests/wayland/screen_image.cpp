// Reading the PNG and PPM files screenshot tools write.
#include "tests/wayland/screen_image.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace tibo::e2e {

namespace {
// Both readers fill a picture of this shape: its corner at 0,0 and its rows one after another
// without padding, so pixel (x, y) is at y * width + x.
Picture blank(int width, int height) {
  Picture picture;
  picture.area = {0, 0, width, height};
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  return picture;
}
}  // namespace

std::optional<Picture> readPng(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::optional<Picture> read;
  // libpng reports an error by jumping back here with a nonzero value, which skips the block. As
  // `read` is set only after the last row, a file that breaks off midway gives nullopt.
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file.get());
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int type = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 8 &&
        (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA)) {
      const std::size_t channels = type == PNG_COLOR_TYPE_RGB ? 3 : 4;
      std::vector<png_byte> row(static_cast<std::size_t>(width) * channels);
      Picture picture = blank(width, height);
      for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < width; ++x) {
          const png_byte* in = &row[static_cast<std::size_t>(x) * channels];
          // Packed as 0x00RRGGBB: bytes 0x12, 0x34, 0x56 become 0x123456. With four channels
          // in[3], the alpha, is passed over.
          picture.pixels[static_cast<std::size_t>(y) * width + x] =
              std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
        }
      }
      read = std::move(picture);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return read;
}

std::optional<Picture> readPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, top = 0;
  in >> magic >> width >> height >> top;
  // A header that is cut short or not numeric fails the stream. The size must be positive before
  // it is cast to an unsigned count below.
  if (!in || magic != "P6" || top != 255 || width <= 0 || height <= 0) return std::nullopt;
  // Reading 255 stops right behind its last digit; with this byte left in, each colour would come
  // from the byte before its own.
  in.get();  // the one white space before the pixels
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
  // Fewer bytes than the header promises fail the read; bytes after them are ignored.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return std::nullopt;
  Picture picture = blank(width, height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return picture;
}

}  // namespace tibo::e2e
