// The profile store's own rules: number texts, reading the position text, and the bounds.
#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sim/simulation.h"

namespace tibo::settings {
namespace {

// `at` is where reading starts and `next` the index expected back, so one text can be read at
// several places.
struct NumberCase {
  const char* text;
  int at;
  std::int16_t value;
  int next;
};

// In "--5" the first dash is the sign and the second, not being a digit, is stepped over as the
// separator: the value is 0 and the next index 2. An empty text leaves the index at 0.
constexpr NumberCase kNumberCases[] = {
    {"10,100", 0, 10, 3},     {"10,100", 3, 100, 6}, {"-50,20", 0, -50, 4}, {"", 0, 0, 0},
    {" 5", 0, 0, 1},          {"5-", 0, 5, 2},       {"--5", 0, 0, 2},      {"70000,", 0, 4464, 6},
    {"-32768", 0, -32768, 6}, {"12abc", 0, 12, 3},   {"-", 0, 0, 1},
};

TEST(ReadNumber, ReadsDigitsInSixteenBitsAndStepsOverOneSeparator) {
  for (const NumberCase& c : kNumberCases) {
    auto [value, next] = readNumber(c.text, c.at);
    EXPECT_EQ(value, c.value) << '"' << c.text << "\" at " << c.at;
    EXPECT_EQ(next, c.next) << '"' << c.text << "\" at " << c.at;
  }
}

TEST(NumberText, IsPlainSignedDecimal) {
  const std::pair<std::int16_t, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {-5, "-5"}, {-32768, "-32768"}, {32767, "32767"}};
  for (auto [value, text] : cases) {
    char buffer[8];
    numberText(value, buffer);
    EXPECT_STREQ(buffer, text);
  }
}

TEST(ClampSettings, BoundsEachFieldByItself) {
  sim::Simulation world;  // a 640 by 480 screen
  World cat;
  // Neither 0 nor 1, so a bound put on this field by mistake would show.
  std::int16_t black = 7;
  WindowPosition position;
  SettingsFields fields{cat, black, position};
  // Each row mixes values below, above and within their bounds; the second one's left 700 and top
  // 500 meet the screen's 640 and 480.
  const struct {
    std::int16_t spleen, egoism;
    win::RECT rect;
    std::int16_t wantSpleen, wantEgoism;
    win::RECT want;
  } cases[] = {
      {250, 0, {-300, -250, 10, 5000}, 100, 1, {-200, -200, 20, 3000}},
      {-5, 101, {700, 500, 3001, 19}, 0, 100, {640, 480, 3000, 20}},
      {50, 50, {1, 2, 3, 4}, 50, 50, {1, 2, 20, 20}},
  };
  for (const auto& c : cases) {
    cat.spleen = c.spleen;
    cat.egoism = c.egoism;
    position.windowRect = c.rect;
    // clampSettings asks the platform for the screen's size, so it runs inside the simulation.
    world.call([&] { clampSettings(fields); });
    EXPECT_EQ(cat.spleen, c.wantSpleen);
    EXPECT_EQ(cat.egoism, c.wantEgoism);
    EXPECT_EQ(position.windowRect, c.want);
    EXPECT_EQ(black, 7) << "black is never bounded";
  }
}

// The place the window system put the window at is not saved while the window stays there; once
// the window has been elsewhere (a window manager's passing size, saved), coming back there is
// saved too.
TEST(SaveWindowPlacement, ThePlaceTheWindowWasPutAtIsSavedWhenTheWindowComesBackToIt) {
  // The process id keeps test runs at the same time from sharing one profile.
  const std::filesystem::path profile =
      std::filesystem::temp_directory_path() /
      ("settings_store_test_" + std::to_string(getpid()) + ".ini");
  sim::SimulationOptions options;
  options.profilePath = profile.string();
  sim::Simulation world(options);
  World cat;
  std::int16_t black = 0;
  WindowPosition position;
  SettingsFields fields{cat, black, position};
  const win::RECT placed{100, 80, 420, 340}, passing{100, 80, 422, 364};
  char saved[kPositionBuffer] = {};
  world.call([&] {
    win::WriteProfileString(kSection, "state", "3");
    win::WriteProfileString(kSection, "position", "100,80,420,340");
    loadWindowPlacement(fields);
    // The window starts where the profile says, so loadedRect, windowRect and placedRect are all
    // equal before the first save.
    position.windowRect = placed;
    windowPlaced(fields);
    // Saving `passing` has to move loadedRect and clear placedRect. If placedRect were still set,
    // the return to `placed` would be skipped and the profile would keep 100,80,422,364.
    for (const win::RECT& now : {passing, placed}) {
      position.windowRect = now;
      saveWindowPlacement(fields);
    }
    win::GetProfileString(kSection, "position", "", saved, sizeof saved);
  });
  EXPECT_STREQ(saved, "100,80,420,340");
  std::filesystem::remove(profile);
  // The lock file beside the profile goes too, so that a run leaves nothing behind.
  std::filesystem::remove(profile.string() + ".lock");
}

}  // namespace
}  // namespace tibo::settings
