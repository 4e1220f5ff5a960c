// Runs tibo-sim end to end on a small script: the pictures, the profile left behind, the files
// listed, the errors.
#include "app/sim/session.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim/pointer_overlay.h"
#include "app/sim/tests/apng_reader.h"
#include "assets/program_resources.h"
#include "platform/sim/screen.h"

namespace tibo::simtool {
namespace {

namespace fs = std::filesystem;

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Png readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    out.pixels.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) |
                         rgb[i + 2]);
  return out;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1,
      bottom = -1;  // inclusive; empty while right < left
  void add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
    bottom = std::max(bottom, y);
  }
  bool empty() const { return right < left; }
};

// Where a picture differs from `expected` outside the rectangle `skip` (left, top, right, bottom).
Box differences(const Png& picture, const std::function<std::uint32_t(int, int)>& expected,
                const win::RECT& area, const win::RECT& skip) {
  Box box;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const bool skipped = x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom;
      if (!skipped && picture.at(x, y) != expected(x, y)) box.add(x, y);
    }
  return box;
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    char pattern[] = "/tmp/tibo-sim-test-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  ~SessionTest() override { fs::remove_all(folder_); }

  fs::path file(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  int run(std::vector<std::string> arguments) {
    out_.str("");
    err_.str("");
    return runTool(arguments, out_, err_);
  }

  fs::path folder_;
  std::ostringstream out_, err_;
};

// The window: outer rectangle 40,40-280,220 on a 320 x 240 screen, so its client area starts at
// (44, 62). The pointer rests at (200, 180); minimised, the window leaves its icon at the left
// of the bottom row.
constexpr char kProfile[] = "[Tibo]\nstate=3\nposition=40,40,280,220\nspleen=0\n";
constexpr char kScript[] =
    "at 0 pointer 200 180\n"
    "at 3000 screenshot shots/window.png\n"
    "minimise 1\n"
    "at 6000 screenshot shots/desktop.png\n";
constexpr win::RECT kClient{44, 62, 276, 216};
constexpr win::RECT kIcon{16, 200, 48, 232};

// Where the cat sits when its feet have reached the pointer: x - 16 .. x + 16, y - 32 .. y.
void expectCatAtPointer(const Box& cat) {
  ASSERT_FALSE(cat.empty()) << "no cat";
  EXPECT_LE(cat.right - cat.left, 31);
  EXPECT_LE(cat.bottom - cat.top, 31);
  EXPECT_GE(cat.left, 200 - 16);
  EXPECT_LE(cat.right, 200 + 15);
  EXPECT_GE(cat.top, 180 - 32);
  EXPECT_LE(cat.bottom, 180 - 1);
}

TEST_F(SessionTest, ARunWritesTheCatInItsWindowAndOnTheDesktopAndLeavesTheProfileAsTheProgramDid) {
  const fs::path out = folder_ / "out";
  const int status =
      run({"--out", out.string(), "--profile", file("start.ini", kProfile).string(), "--size",
           "320x240", "--seconds", "0", "--at", "1000", "--no-pointer", "--animate", "run.png",
           "--fps", "5", file("run.script", kScript).string()});
  ASSERT_EQ(status, kDone) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_EQ(out_.str(), (out / "shot-1000.png").string() + "\n" +
                            (out / "shots/window.png").string() + "\n" +
                            (out / "shots/desktop.png").string() + "\n" +
                            (out / "run.png").string() + "\n" + (out / "tibo.ini").string() + "\n");

  // In its window the cat has reached the pointer; the rest of the client area is its background.
  const Png window = readPng(out / "shots/window.png");
  ASSERT_EQ(window.width, 320);
  ASSERT_EQ(window.height, 240);
  const std::uint32_t background = window.at(kClient.left, kClient.bottom - 1);
  expectCatAtPointer(differences(window, [&](int, int) { return background; }, kClient, {}));

  // On the desktop: the same, and not a pixel of the desktop changed anywhere else.
  const Png desktop = readPng(out / "shots/desktop.png");
  ASSERT_EQ(desktop.width, 320);
  const auto pattern = [](int x, int y) { return sim::desktopPattern(x, y); };
  expectCatAtPointer(differences(desktop, pattern, {0, 0, 320, 240}, kIcon));

  // Minimising wrote the state, and the rest of the file is as it was.
  EXPECT_EQ(readText(out / "tibo.ini"), "[Tibo]\nstate=1\nposition=40,40,280,220\nspleen=0\n");

  // The animation shows the same as the shots at the same times, the last frame at the end.
  std::ifstream apng(out / "run.png", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(apng), {}};
  const testing::ReadAnimation animation = testing::readAnimation(bytes);
  ASSERT_EQ(animation.problem, "");
  EXPECT_EQ(testing::pictureAt(animation, 1000), readPng(out / "shot-1000.png").pixels);
  EXPECT_EQ(animation.frames.back().picture, desktop.pixels);
  int total = 0;
  for (const testing::ReadFrame& frame : animation.frames) total += frame.millis;
  EXPECT_EQ(total, 6000 + 200);  // frames at 0, 200, ..., 6000
}

TEST_F(SessionTest, ThePointerIsDrawnUnlessLeftOut) {
  const fs::path script = file("rest.script", "at 0 pointer 100 100\n");
  ASSERT_EQ(
      run({"--out", (folder_ / "with").string(), "--seconds", "0", "--at", "0", script.string()}),
      kDone);
  ASSERT_EQ(run({"--out", (folder_ / "without").string(), "--seconds", "0", "--at", "0",
                 "--no-pointer", script.string()}),
            kDone);
  // An empty profile starts the program minimised, the cat on the desktop; the pointer there is
  // the program's desktop cursor, the small mouse, and the only difference.
  const Png with = readPng(folder_ / "with/shot-0.png"),
            without = readPng(folder_ / "without/shot-0.png");
  const win::ResourceTable resources = assets::programResources();
  const auto mouse =
      std::find_if(resources.cursors.begin(), resources.cursors.end(),
                   [](const win::CursorResource& c) { return std::string(c.name) == "TIBO_CUR"; });
  ASSERT_NE(mouse, resources.cursors.end());
  Picture expected{without.width, without.height, without.pixels};
  drawCursor(expected, *mouse, {100, 100});
  EXPECT_NE(with.pixels, without.pixels);
  EXPECT_EQ(with.pixels, expected.pixels);
  EXPECT_EQ(readText(folder_ / "without/tibo.ini"), "");
}

TEST_F(SessionTest, TheDemoWritesItsPicturesAndLeavesTheWindowRestored) {
  const fs::path out = folder_ / "demo";
  ASSERT_EQ(run({"--demo", out.string()}), kDone) << err_.str();
  for (const char* name : {"tibo-window.png", "tibo-desktop.png", "tibo-demo.png", "tibo.ini"})
    EXPECT_NE(out_.str().find((out / name).string() + "\n"), std::string::npos) << name;
  EXPECT_EQ(readPng(out / "tibo-desktop.png").width, 640);
  EXPECT_NE(readText(out / "tibo.ini").find("state=3\n"), std::string::npos);
}

TEST_F(SessionTest, BadCommandLinesAndScriptsEndWithStatus2AndWriteNothing) {
  const std::string script = file("good.script", "at 0 pointer 1 1\n").string();
  const std::string bad = file("bad.script", "at 0 pointer 1 1\nat 10 wobble 3\n").string();
  const std::string out = (folder_ / "never").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // the first line on stderr
  };
  const Case cases[] = {
      {{"--out", out, script, "--frobnicate"}, "tibo-sim: unknown option --frobnicate"},
      {{"--out", out, "--size", "12x10", script}, "tibo-sim: bad value for --size: '12x10'"},
      {{"--out", out, "--at", "5,x", script}, "tibo-sim: bad value for --at: '5,x'"},
      {{"--out", out, "--fps", "5", script}, "tibo-sim: --fps needs --animate"},
      {{"--out", out, script, "--seconds"}, "tibo-sim: --seconds needs a value"},
      {{"--out", out}, "tibo-sim: no SCRIPT given"},
      {{"--demo", out, script}, "tibo-sim: --demo runs its own script; no SCRIPT with it"},
      {{"--out", out, bad}, "tibo-sim: " + bad + ": line 2: unknown command 'wobble'"},
      {{"--out", out, (folder_ / "missing.script").string()},
       "tibo-sim: cannot read " + (folder_ / "missing.script").string()},
      {{"--out", out, "--profile", (folder_ / "missing.ini").string(), script},
       "tibo-sim: cannot read " + (folder_ / "missing.ini").string()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.arguments), kBadInput) << c.message;
    EXPECT_EQ(err_.str().substr(0, err_.str().find('\n')), c.message);
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(SessionTest, AFileThatCannotBeWrittenEndsWithStatus1) {
  const fs::path blocker = file("blocker", "a file, not a folder");
  const std::string script = file("shot.script", "at 0 screenshot blocker/shot.png\n").string();
  EXPECT_EQ(run({"--out", (blocker / "out").string(), script}), kCannotWrite);
  EXPECT_EQ(err_.str(), "tibo-sim: cannot make the folder " + (blocker / "out").string() + "\n");

  EXPECT_EQ(run({"--out", folder_.string(), script}), kCannotWrite);
  EXPECT_EQ(err_.str(), "tibo-sim: cannot write " + (blocker / "shot.png").string() + "\n");
  EXPECT_EQ(out_.str(), "");  // nothing was written, so nothing is listed
}

}  // namespace
}  // namespace tibo::simtool
