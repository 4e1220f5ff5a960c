// Checks the frame block: the empty frame, and that every cat is drawn whole and once.
#include "assets/frames.h"

#include <gtest/gtest.h>

namespace tibo::assets {
namespace {

bool inBody(const FrameBits& frame, int x, int y) {
  return x >= 0 && y >= 0 && x < kPictureSize && y < kPictureSize && bitAt(frame.data(), x, y);
}
bool onLine(const FrameBits& frame, int x, int y) {
  return !bitAt(frame.data(), x, kPictureSize + y);
}

TEST(FramesTest, SpaceIsEmpty) {
  for (std::size_t i = 0; i < kFrameBytes; ++i) {
    EXPECT_EQ(kFrameBits[0][i], i < kFrameBytes / 2 ? 0x00 : 0xFF) << "byte " << i;
  }
}

TEST(FramesTest, EveryCatHasABodyAndLines) {
  for (std::size_t id = 1; id < kFrameCount; ++id) {
    int body = 0;
    int lines = 0;
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        body += inBody(kFrameBits[id], x, y);
        lines += onLine(kFrameBits[id], x, y);
      }
    }
    // A cat covers a good part of its square; a nearly empty frame is a drawing gone wrong.
    EXPECT_GT(body, 150) << kFrameNames[id];
    EXPECT_GT(lines, 60) << kFrameNames[id];
  }
}

// A body pixel next to the outside (or on the square's edge) carries a line, so the cat is
// outlined all round and reads as a white cat with black lines and as a black one with white.
TEST(FramesTest, EveryBodyIsOutlinedWithinItsSquare) {
  for (std::size_t id = 1; id < kFrameCount; ++id) {
    const FrameBits& frame = kFrameBits[id];
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        if (!inBody(frame, x, y) || onLine(frame, x, y)) continue;
        const bool atEdge = !inBody(frame, x - 1, y) || !inBody(frame, x + 1, y) ||
                            !inBody(frame, x, y - 1) || !inBody(frame, x, y + 1);
        EXPECT_FALSE(atEdge) << kFrameNames[id] << " has an unlined body edge at (" << x << ", "
                             << y << ")";
      }
    }
  }
}

TEST(FramesTest, NoTwoFramesAreTheSame) {
  for (std::size_t a = 0; a < kFrameCount; ++a) {
    for (std::size_t b = a + 1; b < kFrameCount; ++b) {
      EXPECT_NE(kFrameBits[a], kFrameBits[b]) << kFrameNames[a] << " and " << kFrameNames[b];
    }
  }
}

}  // namespace
}  // namespace tibo::assets
