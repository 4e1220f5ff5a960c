// Checks that the animated PNG holds every picture as given, in changed rectangles, with the right
// delays.
#include "app/sim/apng_writer.h"

#include <gtest/gtest.h>

#include "app/sim/tests/apng_reader.h"

namespace tibo::simtool {
namespace {

using testing::readAnimation;

// Gradients, stripes and noise, so that every row filter has something to win on.
std::vector<std::uint32_t> busyPicture(int width, int height) {
  std::vector<std::uint32_t> pixels;
  // A fixed seed gives the same picture in every run.
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      const std::uint32_t r = static_cast<std::uint32_t>(x * 6) & 0xFF;
      const std::uint32_t g =
          ((x / 4 + y / 4) & 1) ? 0xC0 : static_cast<std::uint32_t>(y * 5) & 0xFF;
      // The noise fills only the lower half and comes from the higher bits, since the low bits of
      // such a generator repeat after few steps.
      const std::uint32_t b = y > height / 2 ? (noise >> 16) & 0xFF : 0x40;
      pixels.push_back((r << 16) | (g << 8) | b);
    }
  return pixels;
}

// Four pictures go in and three frames come out: the repeated second picture only adds its 40 ms
// to the frame already there.
TEST(ApngWriterTest, FramesHoldTheChangedRectangleAndEqualPicturesLengthenTheFrameBefore) {
  constexpr int kWidth = 40, kHeight = 30, kMillis = 40;
  std::vector<std::uint32_t> first = busyPicture(kWidth, kHeight);
  std::vector<std::uint32_t> second = first;  // two pixels changed
  // Flipping the green bits changes the pixel whatever its colour was. It lies at (4, 2), the next
  // one at (9, 5), and together they span the expected rectangle.
  second[2 * kWidth + 4] ^= 0x00FF00;
  second[5 * kWidth + 9] = 0;
  std::vector<std::uint32_t> third = second;
  // Two opposite corners change, so the rectangle must grow to the whole picture although only two
  // pixels differ.
  third[0] = 0xFFFFFF;
  third[(kHeight - 1) * kWidth + kWidth - 1] = 0x123456;

  ApngWriter writer(kWidth, kHeight, kMillis);
  for (const std::vector<std::uint32_t>* picture : {&first, &second, &second, &third})
    writer.addPicture(*picture);
  ASSERT_EQ(writer.frameCount(), 3);

  const testing::ReadAnimation animation = readAnimation(writer.encode());
  ASSERT_EQ(animation.problem, "");
  EXPECT_EQ(animation.width, kWidth);
  EXPECT_EQ(animation.height, kHeight);
  ASSERT_EQ(animation.frames.size(), 3u);
  struct Expected {
    const std::vector<std::uint32_t>* picture;
    int millis, x, y, width, height;
  };
  const Expected expected[] = {
      {&first, kMillis, 0, 0, kWidth, kHeight},
      {&second, 2 * kMillis, 4, 2, 6, 4},  // from (4, 2) to (9, 5)
      {&third, kMillis, 0, 0, kWidth, kHeight},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const testing::ReadFrame& frame = animation.frames[i];
    // This compares the composed picture, so pixels outside the frame's rectangle are checked too.
    EXPECT_EQ(frame.picture, *expected[i].picture) << "frame " << i;
    EXPECT_EQ(frame.millis, expected[i].millis) << "frame " << i;
    EXPECT_EQ(frame.x, expected[i].x) << "frame " << i;
    EXPECT_EQ(frame.y, expected[i].y) << "frame " << i;
    EXPECT_EQ(frame.width, expected[i].width) << "frame " << i;
    EXPECT_EQ(frame.height, expected[i].height) << "frame " << i;
  }
}

// Five equal pictures last 150000 ms. At most two of them, 60000 ms, fit into one frame, so three
// frames are needed.
TEST(ApngWriterTest, AStillPictureLongerThanOneFrameCanWaitGoesOnInFramesOfOnePixel) {
  constexpr int kMillis = 30000;  // two fit into the 16-bit delay of one frame, three do not
  const std::vector<std::uint32_t> picture = busyPicture(8, 8);
  ApngWriter writer(8, 8, kMillis);
  for (int i = 0; i < 5; ++i) writer.addPicture(picture);

  const testing::ReadAnimation animation = readAnimation(writer.encode());
  ASSERT_EQ(animation.problem, "");
  int total = 0;
  for (const testing::ReadFrame& frame : animation.frames) {
    EXPECT_LE(frame.millis, 65535);
    // The added frames must not alter anything visible.
    EXPECT_EQ(frame.picture, picture);
    total += frame.millis;
  }
  EXPECT_EQ(total, 5 * kMillis);
  ASSERT_EQ(animation.frames.size(), 3u);
  // A frame cannot have an empty area, so one that only prolongs the wait still covers a pixel.
  EXPECT_EQ(animation.frames[1].width * animation.frames[1].height, 1);
}

TEST(ApngWriterTest, PicturesOfTheWrongSizeAreLeftOutAndNoPictureWritesNoFile) {
  ApngWriter writer(8, 8, 100);
  // Ten pixels where 8 x 8 needs 64.
  writer.addPicture(std::vector<std::uint32_t>(10, 0));
  EXPECT_EQ(writer.frameCount(), 0);
  // The refused picture was the only one, so there is nothing to encode and write must return
  // false.
  EXPECT_FALSE(writer.write(::testing::TempDir() + "/empty-animation.png"));
}

}  // namespace
}  // namespace tibo::simtool
