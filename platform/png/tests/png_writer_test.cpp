// Checks the PNG writer by reading its files back with libpng.
#include "platform/png/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tibo::platform {
namespace {

// Writes small pictures through the PNG writer, then decodes the files with libpng itself and
// compares pixels, so the writer is held to what another reader would see. Each test gets a folder
// of its own, made before its body runs and removed with its contents afterwards. The tests cover
// the opaque form, the form with alpha, and input that must be refused.
class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps the tests of this fixture apart when they run at the same
    // time.
    dir_ = std::filesystem::temp_directory_path() /
           ("png_writer_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  // The file's pixels as 0xAARRGGBB, or nothing if libpng can't read it.
  static std::vector<std::uint32_t> readBack(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    // Set after the header is read and before the buffer is sized: libpng converts the file's
    // pixels to this format, and PNG_IMAGE_SIZE counts four bytes a pixel because of it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
      // The bytes arrive as red, green, blue, alpha, so 0x12, 0x34, 0x56, 0xFF are put together as
      // 0xFF123456.
      pixels.push_back(std::uint32_t{bytes[i + 3]} << 24 | std::uint32_t{bytes[i]} << 16 |
                       std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
    return pixels;
  }

  std::filesystem::path dir_;
};

TEST_F(PngWriterTest, OpaquePixelsComeBackExactlyAndTheTopByteIsIgnored) {
  // The top bytes 0x00, 0xAA and 0xFF are mixed on purpose, and unequal sides would show a swapped
  // width and height.
  const std::vector<std::uint32_t> picture{0x00FF0000, 0xAA00FF00, 0x000000FF,
                                           0x00123456, 0xFFFFFFFF, 0x00000000};
  ASSERT_TRUE(writePng(file("rgb.png"), 3, 2, picture.data()));
  int width = 0, height = 0;
  const std::vector<std::uint32_t> back = readBack(file("rgb.png"), width, height);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  // An RGB file has no alpha, so libpng fills in 0xFF for each pixel when it is read as RGBA.
  const std::vector<std::uint32_t> expected{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                            0xFF123456, 0xFFFFFFFF, 0xFF000000};
  EXPECT_EQ(back, expected);
}

TEST_F(PngWriterTest, AlphaIsKept) {
  // The half-transparent 0x80C0C0C0 has to return unchanged, which would fail if the colours were
  // multiplied by alpha on the way.
  const std::vector<std::uint32_t> picture{0x00000000, 0xFF808000, 0x80C0C0C0, 0xFF000080};
  ASSERT_TRUE(writePngWithAlpha(file("rgba.png"), 2, 2, picture.data()));
  int width = 0, height = 0;
  EXPECT_EQ(readBack(file("rgba.png"), width, height), picture);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
}

TEST_F(PngWriterTest, RefusesWhatCannotBeWritten) {
  const std::uint32_t pixel = 0x00FFFFFF;
  struct Case {
    const char* what;
    std::string path;
    int width;
    int height;
    const std::uint32_t* pixels;
  };
  // The first two cases pass the argument checks and fail when libpng opens the path; the other
  // four are turned away before libpng is called.
  const Case cases[] = {
      {"missing folder", file("no/such/folder/x.png"), 1, 1, &pixel},
      {"a folder as the file", dir_.string(), 1, 1, &pixel},
      {"zero width", file("w.png"), 0, 1, &pixel},
      {"negative height", file("h.png"), 1, -1, &pixel},
      {"no pixels", file("p.png"), 1, 1, nullptr},
      {"empty path", "", 1, 1, &pixel},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(writePng(c.path, c.width, c.height, c.pixels)) << c.what;
    EXPECT_FALSE(writePngWithAlpha(c.path, c.width, c.height, c.pixels)) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(file("w.png")));
}

}  // namespace
}  // namespace tibo::platform
