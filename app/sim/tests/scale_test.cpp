// The program at the desktop's scale: the same script at scale 1 and at scale 2 shows the same
// pictures, each pixel doubled, but for the dialogs' text, which is drawn at the screen's density.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sim/pointer_overlay.h"
#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/core/controls.h"
#include "platform/sim/simulation.h"

namespace tibo::simtool {
namespace {

// The window restored at a place of the profile's; the cat runs to the pointer, the Options and
// About dialogs are opened, a field typed into, and the cat is let out onto the desktop.
constexpr char kProfile[] = "[Tibo]\nstate=3\nposition=60,40,420,330\n";
constexpr char kScript[] =
    "at 0 pointer 380 290\n"
    "at 200 path 380 290 300 200 600\n"
    "at 2000 menu 1 16\n"
    "at 2400 key TAB\n"
    "at 2500 type 25\n"
    "at 3200 key ESCAPE\n"
    "at 3400 menu 1 32\n"
    "at 4200 key RETURN\n"
    "at 4400 minimise 1\n"
    "at 4500 path 300 200 100 380 1500\n";
// Times to look at: the cat running and sitting in its window, each dialog open, the cat on the
// desktop running and caught up.
constexpr win::DWORD kLooks[] = {500, 1800, 3000, 4000, 5200, 8000};

struct World {
  explicit World(int scale, const std::string& profile) {
    sim::SimulationOptions options;
    options.scale = scale;
    options.screenWidth = 640 * scale;
    options.screenHeight = 480 * scale;
    options.profilePath = profile;
    simulation = std::make_unique<sim::Simulation>(options);
    simulation->start("tibo", resources, host::WinMain);
    std::string error;
    EXPECT_TRUE(simulation->playText(kScript, &error)) << error;
  }
  // The screen with the pointer drawn in, as tibo-sim shows it.
  Picture look() {
    Picture picture = screenPicture(*simulation);
    const win::POINT at = simulation->backend().cursorPos();
    drawCursor(picture, cursorAt(*simulation, at), at);
    return picture;
  }
  // The client areas of the dialogs on the screen now.
  std::vector<win::RECT> dialogs() {
    std::vector<win::RECT> areas;
    for (win::HWND handle : simulation->backend().zOrder())
      if (const sim::SimWindow* w = simulation->backend().window(handle);
          w && w->className == win::kDialogClass)
        areas.push_back(w->clientRect);
    return areas;
  }

  const win::ResourceTable resources = assets::programResources();
  std::unique_ptr<sim::Simulation> simulation;
};

std::string profileFile(const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fputs(kProfile, file);
  std::fclose(file);
  return path;
}

int dark(std::uint32_t pixel) {
  return ((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) < 3 * 128 ? 1 : 0;
}

bool inside(const std::vector<win::RECT>& areas, int x, int y) {
  for (const win::RECT& r : areas)
    if (r.contains(x, y)) return true;
  return false;
}

TEST(Scale, AtScale2EveryPictureIsTheOneAtScale1WithEachPixelDoubledButTheDialogsText) {
  World one(1, profileFile("scale-1.ini")), two(2, profileFile("scale-2.ini"));
  int dialogsSeen = 0;
  for (const win::DWORD time : kLooks) {
    SCOPED_TRACE("at " + std::to_string(time) + " ms");
    one.simulation->runUntil(time);
    two.simulation->runUntil(time);
    const Picture small = one.look(), large = two.look();
    ASSERT_EQ(large.width, 2 * small.width);
    ASSERT_EQ(large.height, 2 * small.height);
    const std::vector<win::RECT> dialogs = two.dialogs();
    long differing = 0, finer = 0, ink = 0, smallInk = 0;
    for (int y = 0; y < large.height; ++y)
      for (int x = 0; x < large.width; ++x) {
        const std::uint32_t want = small.pixels[(y / 2) * small.width + x / 2];
        const std::uint32_t got = large.pixels[y * large.width + x];
        if (inside(dialogs, x, y)) {
          ink += dark(got);
          smallInk += dark(want);
          // Text at its own size: somewhere a 2 by 2 block is not one colour.
          if (x % 2 == 0 && y % 2 == 0 &&
              (got != large.pixels[y * large.width + x + 1] ||
               got != large.pixels[(y + 1) * large.width + x]))
            ++finer;
        } else if (got != want) {
          if (differing++ == 0) ADD_FAILURE() << "first difference at " << x << "," << y;
        }
      }
    EXPECT_EQ(differing, 0);
    if (!dialogs.empty()) {
      ++dialogsSeen;
      EXPECT_GT(finer, 0) << "the dialog's text is enlarged, not drawn at its size";
      // As much ink as the small dialog's doubled, near enough: the same text, in a larger font.
      EXPECT_NEAR(static_cast<double>(ink) / static_cast<double>(smallInk), 1.0, 0.3);
    }
  }
  EXPECT_EQ(dialogsSeen, 2) << "the script opens Options and About";
}

}  // namespace
}  // namespace tibo::simtool
