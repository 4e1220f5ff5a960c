// Checks the pointer drawn into pictures: the cursor planes' four cases, clipping, and which cursor
// shows where.
#include "app/sim/pointer_overlay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "assets/program_resources.h"
#include "host/winmain.h"

namespace tibo::simtool {
namespace {

constexpr std::uint32_t kGround = 0x123456;

TEST(PointerOverlayTest, CursorPlanesKeepBlackenWhitenAndInvertAndStayInsideThePicture) {
  // Row 0 of the cursor: transparent, black, white, inverting; everything else transparent.
  std::uint8_t andPlane[128], xorPlane[128] = {};
  std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
  andPlane[0] = 0b10011111;
  xorPlane[0] = 0b00110000;
  const win::CursorResource cursor{"test", 32, 32, 1, 0, andPlane, xorPlane};

  Picture picture{8, 2, std::vector<std::uint32_t>(16, kGround)};
  drawCursor(picture, cursor, {3, 1});  // hot spot (1, 0): the row starts at x = 2
  const std::uint32_t row1[8] = {kGround,  kGround,  kGround, 0,
                                 0xFFFFFF, 0xEDCBA9, kGround, kGround};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(x)], kGround) << x;
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(8 + x)], row1[x]) << x;
  }

  Picture edge{8, 2, std::vector<std::uint32_t>(16, kGround)};
  drawCursor(edge, cursor, {7, 1});  // only the transparent and the black pixel fall inside
  EXPECT_EQ(edge.pixels[15], 0u);
  drawCursor(edge, cursor, {-40, -40});
  drawCursor(edge, cursor, {40, 40});
  EXPECT_EQ(std::count(edge.pixels.begin(), edge.pixels.end(), kGround), 15);

  Picture arrow{4, 4, std::vector<std::uint32_t>(16, kGround)};
  drawCursor(arrow, arrowCursor(), {0, 0});
  EXPECT_EQ(arrow.pixels[0], 0u);                 // the tip is the hot spot, outlined black
  EXPECT_EQ(arrow.pixels[2 * 4 + 1], 0xFFFFFFu);  // white inside
  EXPECT_EQ(arrow.pixels[3], kGround);            // the screen shows beside it
}

TEST(PointerOverlayTest, TheWindowsCursorShowsOverItsClientAreaAndTheDesktopsOverTheDesktop) {
  char pattern[] = "/tmp/tibo-pointer-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  std::ofstream(folder / "tibo.ini") << "[Tibo]\nstate=3\nposition=100,100,300,300\n";
  const win::ResourceTable resources = assets::programResources();
  {
    sim::SimulationOptions options;
    options.profilePath = (folder / "tibo.ini").string();
    sim::Simulation world(options);
    world.start("tibo", resources, host::WinMain);
    const auto name = [&world](int x, int y) {
      return std::string_view(
          cursorAt(world, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}).name);
    };
    EXPECT_EQ(name(200, 200), "TIBO_CUR");  // the class cursor of the program's window
    EXPECT_EQ(name(200, 110), "arrow");     // its caption
    EXPECT_EQ(name(20, 20), "arrow");       // the desktop, while the cat is in its window
    world.minimise(sim::WindowRef::instance(1));
    EXPECT_EQ(name(200, 200), "TIBO_CUR");  // the desktop, with the cat out on it
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tibo::simtool
