// tibo-icon: writes the program's icon as a PNG of a given size, for the desktop's icon theme, or
// as Windows' icon file of several sizes, for tibo.exe.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "app/icon/ico_writer.h"
#include "assets/program_resources.h"
#include "platform/png/png_writer.h"

namespace {

constexpr int kLargestSize = 512;
// The sizes Windows shows a program's icon at: title bars and lists, large icons, tiles.
constexpr int kIcoSizes[] = {32, 64, 256};

// The icon enlarged by the largest whole factor that fits `size`, every pixel a square block so
// the drawing stays as sharp as it was drawn, and centred on a transparent square.
std::vector<std::uint32_t> enlarged(const tibo::win::IconResource& icon, int size) {
  const int factor = std::min(size / icon.width, size / icon.height);
  const int left = (size - icon.width * factor) / 2;
  const int top = (size - icon.height * factor) / 2;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
  for (int y = 0; y < icon.height * factor; ++y)
    for (int x = 0; x < icon.width * factor; ++x)
      pixels[static_cast<std::size_t>(top + y) * size + left + x] =
          icon.argb[(y / factor) * icon.width + x / factor];
  return pixels;
}

bool readSize(std::string_view text, int smallest, int& size) {
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, size);
  return error == std::errc() && last == end && size >= smallest && size <= kLargestSize;
}

int usage() {
  std::fprintf(stderr,
               "usage: tibo-icon [--size N] OUTPUT.png  (N: 32 to %d, default 32)\n"
               "       tibo-icon --ico OUTPUT.ico\n",
               kLargestSize);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const tibo::win::ResourceTable resources = tibo::assets::programResources();
  const tibo::win::IconResource* icon = nullptr;
  for (const tibo::win::IconResource& candidate : resources.icons)
    if (std::strcmp(candidate.name, "TIBO_ICON") == 0) icon = &candidate;
  if (icon == nullptr) {
    std::fprintf(stderr, "tibo-icon: the program has no TIBO_ICON\n");
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) {
    std::vector<tibo::program::IconPicture> pictures;
    for (const int size : kIcoSizes) pictures.push_back({size, enlarged(*icon, size)});
    const std::string bytes = tibo::program::icoFile(pictures);
    std::ofstream out(argv[2], std::ios::binary);
    if (out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush())
      return 0;
    std::fprintf(stderr, "tibo-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  int size = icon->width;
  int next = 1;
  if (argc == 4 && std::strcmp(argv[1], "--size") == 0) {
    if (!readSize(argv[2], std::max(icon->width, icon->height), size)) return usage();
    next = 3;
  }
  if (argc != next + 1 || argv[next][0] == '-') return usage();
  const std::vector<std::uint32_t> pixels = enlarged(*icon, size);
  if (tibo::platform::writePngWithAlpha(argv[next], size, size, pixels.data())) return 0;
  std::fprintf(stderr, "tibo-icon: cannot write %s\n", argv[next]);
  return 1;
}
