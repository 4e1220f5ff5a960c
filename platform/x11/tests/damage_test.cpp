// The part of a write that differs from what the window was last sent.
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

TEST(WindowDamage, EachWriteSendsTheBoundingBoxOfWhatDiffers) {
  struct Step {
    const char* what;
    win::RECT area;
    int blockX, blockY;
    win::Pixel colour;
    bool forgetFirst;
    win::RECT sent;
  };
  const Step steps[] = {
      {"nothing sent before: the whole area", win::RECT{0, 0, 60, 60}, 20, 20, 0xFF0000, false,
       win::RECT{0, 0, 60, 60}},
      {"the same again: nothing", win::RECT{0, 0, 60, 60}, 20, 20, 0xFF0000, false, win::RECT{}},
      {"the block's colour: the block", win::RECT{0, 0, 60, 60}, 20, 20, 0x00FF00, false,
       win::RECT{20, 20, 30, 30}},
      {"the block moved: where it was and is", win::RECT{0, 0, 60, 60}, 25, 22, 0x00FF00, false,
       win::RECT{20, 20, 35, 32}},
      {"a smaller area inside: nothing", win::RECT{10, 10, 40, 40}, 25, 22, 0x00FF00, false,
       win::RECT{}},
      {"past what was sent last: the part beyond it", win::RECT{30, 10, 80, 40}, 25, 22, 0x00FF00,
       false, win::RECT{40, 10, 80, 40}},
      {"round it on every side: all of it", win::RECT{20, 5, 100, 100}, 25, 22, 0x00FF00, false,
       win::RECT{20, 5, 100, 100}},
      {"the window changed otherwise: the whole area", win::RECT{0, 0, 60, 60}, 25, 22, 0x00FF00,
       true, win::RECT{0, 0, 60, 60}},
      {"the block moved far: from where it was to where it is", win::RECT{0, 0, 60, 60}, 50, 50,
       0x00FF00, false, win::RECT{25, 22, 60, 60}},
  };
  WindowDamage damage;
  for (const Step& step : steps) {
    if (step.forgetFirst) damage.forget();
    const std::vector<win::Pixel> pixels = picture(step.blockX, step.blockY, step.colour);
    EXPECT_EQ(damage.toSend(step.area, at(pixels, step.area), 100), step.sent) << step.what;
  }
}

}  // namespace
}  // namespace tibo::x11
