// The pointer drawn into a picture of the simulated screen, in the shape the window system shows
// there.
#include "app/sim/pointer_overlay.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "platform/core/enlarged_pictures.h"
#include "platform/core/scale_factor.h"

namespace tibo::simtool {

namespace {

// The arrow, one character a pixel: '#' black, 'o' white, '.' the screen shows through.
constexpr std::array<std::string_view, 17> kArrowArt = {
    "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
    "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooooooo#..", "#ooooo#####.", "#oo#oo#.....",
    "#o#.#oo#....", "##..#oo#....", "#....#oo#...", ".....#oo#...", "......##....",
};

// The cursor is larger than the 12 by 17 art, so the art fills only its top left corner. At one
// bit a pixel, a row of 32 takes 4 bytes in each plane.
constexpr int kCursorSize = 32;
constexpr int kRowBytes = win::cursorRowBytes(kCursorSize);

// Two bits decide each pixel, AND first, then XOR: 1 and 0 keep the screen, 0 and 0 give black, 0
// and 1 white, 1 and 1 invert.
struct CursorPlanes {
  std::array<std::uint8_t, kCursorSize * kRowBytes> andPlane{};
  std::array<std::uint8_t, kCursorSize * kRowBytes> xorPlane{};
};

constexpr CursorPlanes arrowPlanes() {
  CursorPlanes planes;
  // All ones here, with the XOR plane zero, is fully transparent, so rows and columns beyond the
  // art need no further work.
  planes.andPlane.fill(0xFF);
  for (std::size_t y = 0; y < kArrowArt.size(); ++y) {
    for (std::size_t x = 0; x < kArrowArt[y].size(); ++x) {
      const std::size_t byte = y * kRowBytes + x / 8;
      // The leftmost pixel is the highest bit: x = 10 falls in the row's byte 1, bit 0x20.
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      if (kArrowArt[y][x] == '.') continue;
      // Black and white both clear the AND bit. Black needs nothing more, as its XOR bit is
      // already 0.
      planes.andPlane[byte] = static_cast<std::uint8_t>(planes.andPlane[byte] & ~bit);
      if (kArrowArt[y][x] == 'o')
        planes.xorPlane[byte] = static_cast<std::uint8_t>(planes.xorPlane[byte] | bit);
    }
  }
  return planes;
}

constexpr CursorPlanes kArrowPlanes = arrowPlanes();

}  // namespace

const win::CursorResource& arrowCursor() {
  static const win::CursorResource arrow{"arrow",
                                         kCursorSize,
                                         kCursorSize,
                                         0,
                                         0,
                                         kArrowPlanes.andPlane.data(),
                                         kArrowPlanes.xorPlane.data()};
  return arrow;
}

Picture screenPicture(sim::Simulation& world) {
  const sim::Screen& screen = world.screen();
  return Picture{screen.width(), screen.height(), screen.pixels()};
}

const win::CursorResource& cursorAt(sim::Simulation& world, win::POINT at) {
  sim::SimBackend& backend = world.backend();
  const win::HWND window = backend.windowAt(at);
  const win::CursorResource* cursor = nullptr;
  if (window == 0) {
    cursor = backend.desktopCursor();
  } else if (const sim::SimWindow* w = backend.window(window);
             w && w->sizeType != win::SIZEICONIC && w->clientRect.contains(at)) {
    cursor = w->cursor;
  }
  if (cursor) return *cursor;
  // The window system's own arrow, at the desktop's scale.
  static std::array<std::unique_ptr<win::EnlargedPictures>, win::kLargestScale + 1> arrows;
  // The clamp keeps the index inside the array; slot 0 stays empty. Each scale's arrow is made on
  // first use and kept, since the caller receives a reference.
  const int scale = std::clamp(backend.scale(), 1, win::kLargestScale);
  if (!arrows[scale]) arrows[scale] = std::make_unique<win::EnlargedPictures>(scale);
  return arrows[scale]->cursor(arrowCursor());
}

void drawCursor(Picture& picture, const win::CursorResource& cursor, win::POINT at) {
  for (int y = 0; y < cursor.height; ++y) {
    const int screenY = at.y - cursor.hotY + y;
    // Clipping goes pixel by pixel, before the index is formed, so a cursor partly or wholly
    // outside the picture is allowed.
    if (screenY < 0 || screenY >= picture.height) continue;
    for (int x = 0; x < cursor.width; ++x) {
      const int screenX = at.x - cursor.hotX + x;
      if (screenX < 0 || screenX >= picture.width) continue;
      const std::size_t byte =
          static_cast<std::size_t>(y) * win::cursorRowBytes(cursor.width) + x / 8;
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      const std::uint32_t keep = (cursor.andPlane[byte] & bit) ? 0xFFFFFF : 0;
      const std::uint32_t flip = (cursor.xorPlane[byte] & bit) ? 0xFFFFFF : 0;
      std::uint32_t& pixel =
          picture.pixels[static_cast<std::size_t>(screenY) * picture.width + screenX];
      // On a ground of 0x123456, keep alone leaves it, flip alone gives 0xFFFFFF, both give
      // 0xEDCBA9 and neither gives 0.
      pixel = ((pixel & keep) ^ flip) & 0xFFFFFF;
    }
  }
}

}  // namespace tibo::simtool
