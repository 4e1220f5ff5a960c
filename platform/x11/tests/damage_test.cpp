// The part of a write that differs from what its target already shows.
#include "platform/x11/tick/damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace tibo::x11 {
namespace {

constexpr win::Pixel kGround = 0x102030;

// A 100 by 100 picture: ground with a 10 by 10 block of `colour` at (x, y).
std::vector<win::Pixel> picture(int x, int y, win::Pixel colour) {
  std::vector<win::Pixel> pixels(100 * 100, kGround);
  for (int row = y; row < y + 10; ++row)
    for (int column = x; column < x + 10; ++column)
      pixels[static_cast<std::size_t>(row * 100 + column)] = colour;
  return pixels;
}

// `area` of a picture, as a write gives it: its first pixel and the picture's stride.
const win::Pixel* at(const std::vector<win::Pixel>& pixels, const win::RECT& area) {
  return pixels.data() + area.top * 100 + area.left;
}

TEST(ChangedBounds, IsTheBoundingBoxOfWhatDiffersFromWhatIsShown) {
  // What is shown: the block at (20, 20) in red, over `known`.
  const std::vector<win::Pixel> shown = picture(20, 20, 0xFF0000);
  struct Case {
    const char* what;
    win::RECT area;
    win::RECT known;
    int blockX, blockY;
    win::Pixel colour;
    win::RECT changed;
  };
  const Case cases[] = {
      {"nothing shown: the whole area", win::RECT{0, 0, 60, 60}, win::RECT{}, 20, 20, 0xFF0000,
       win::RECT{0, 0, 60, 60}},
      {"the same: nothing", win::RECT{0, 0, 60, 60}, win::RECT{0, 0, 60, 60}, 20, 20, 0xFF0000,
       win::RECT{}},
      {"the block's colour: the block", win::RECT{0, 0, 60, 60}, win::RECT{0, 0, 60, 60}, 20, 20,
       0x00FF00, win::RECT{20, 20, 30, 30}},
      {"the block moved: where it was and is", win::RECT{0, 0, 60, 60}, win::RECT{0, 0, 60, 60}, 25,
       22, 0xFF0000, win::RECT{20, 20, 35, 32}},
      {"a smaller area inside: nothing", win::RECT{10, 10, 40, 40}, win::RECT{0, 0, 60, 60}, 20, 20,
       0xFF0000, win::RECT{}},
      {"past what is shown: the part beyond it", win::RECT{30, 10, 80, 40}, win::RECT{0, 0, 60, 60},
       20, 20, 0xFF0000, win::RECT{60, 10, 80, 40}},
      {"round it on every side: all of it", win::RECT{20, 5, 100, 100}, win::RECT{30, 30, 60, 60},
       20, 20, 0xFF0000, win::RECT{20, 5, 100, 100}},
  };
  for (const Case& c : cases) {
    const std::vector<win::Pixel> pixels = picture(c.blockX, c.blockY, c.colour);
    EXPECT_EQ(changedBounds(c.area, at(pixels, c.area), 100, c.known, at(shown, c.known), 100),
              c.changed)
        << c.what;
  }
}

}  // namespace
}  // namespace tibo::x11
