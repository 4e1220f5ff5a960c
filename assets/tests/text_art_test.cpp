// Checks how text pictures become frame bits, cursor planes and icon pixels.
#include "assets/text_art.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace tibo::assets {
namespace {

// A 32 x 32 picture of blank pixels with a few characters set, as text lines.
class PictureBuilder {
 public:
  explicit PictureBuilder(char blank) : rows_(kPictureSize, std::string(kPictureSize, blank)) {}
  PictureBuilder& at(int x, int y, char c) {
    rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    return *this;
  }
  std::string text() const {
    std::string text = "\n";
    for (const std::string& row : rows_) text += "    " + row + "\n";
    return text;
  }

 private:
  std::vector<std::string> rows_;
};

TEST(TextArtTest, FramePixelsGoToMaskAndInkRowsWithTheLeftmostPixelInTheTopBit) {
  const std::string text = PictureBuilder('.')
                               .at(0, 0, 'o')
                               .at(7, 0, '#')
                               .at(8, 0, '+')
                               .at(31, 31, 'o')
                               .at(9, 5, '#')
                               .text();
  const PictureGrid grid = parsePicture(text, kFrameAlphabet);
  ASSERT_TRUE(grid.is32By32());
  ASSERT_TRUE(grid.knownCharactersOnly);
  const FrameBits bits = packFrame(grid);

  EXPECT_EQ(bits[0], 0x81);          // mask row 0: 'o' at x 0 and '#' at x 7
  EXPECT_EQ(bits[1], 0x00);          // '+' is a line outside the body
  EXPECT_EQ(bits[5 * 4 + 1], 0x40);  // '#' at x 9 of row 5 is body
  EXPECT_EQ(bits[127], 0x01);        // 'o' at the bottom-right corner
  EXPECT_EQ(bits[128], 0xFE);        // ink row 0: the line at x 7
  EXPECT_EQ(bits[129], 0x7F);        // and the line at x 8
  EXPECT_EQ(bits[128 + 5 * 4 + 1], 0xBF);
  EXPECT_EQ(bits[255], 0xFF);  // a body pixel without a line leaves the ink blank
  int bodyPixels = 0;
  for (int i = 0; i < 128; ++i) bodyPixels += std::popcount(bits[static_cast<std::size_t>(i)]);
  EXPECT_EQ(bodyPixels, 4);
}

TEST(TextArtTest, BadPicturesAreRecognised) {
  const std::string good = PictureBuilder('.').text();
  struct Case {
    const char* what;
    std::string text;
    bool square;
    bool known;
  };
  const Case cases[] = {
      {"good, indented, with blank lines", "\n\n" + good + "\n  \n", true, true},
      {"a short row", good.substr(0, good.size() - 2) + "\n", false, true},
      {"a row too many", good + std::string(32, '.') + "\n", false, true},
      {"a row missing", good.substr(0, good.rfind('\n', good.size() - 2) + 1), false, true},
      {"an unknown character", PictureBuilder('.').at(3, 3, 'x').text(), true, false},
      {"a tab in a row", PictureBuilder('.').at(0, 1, '\t').text(), true, false},
  };
  for (const Case& c : cases) {
    const PictureGrid grid = parsePicture(c.text, kFrameAlphabet);
    EXPECT_EQ(grid.is32By32(), c.square) << c.what;
    EXPECT_EQ(grid.knownCharactersOnly, c.known) << c.what;
  }
}

TEST(TextArtTest, MirroringSwapsLeftAndRightInBothPlanes) {
  const FrameBits frame = packFrame(
      parsePicture(PictureBuilder('.').at(0, 2, 'o').at(10, 30, '+').text(), kFrameAlphabet));
  const FrameBits mirror = mirrored(frame);
  EXPECT_TRUE(bitAt(mirror.data(), 31, 2));
  EXPECT_FALSE(bitAt(mirror.data(), 0, 2));
  EXPECT_FALSE(bitAt(mirror.data(), 21, 32 + 30));
  EXPECT_TRUE(bitAt(mirror.data(), 10, 32 + 30));
  EXPECT_EQ(mirrored(mirror), frame);
}

TEST(TextArtTest, CursorCharactersSetTheTwoPlanes) {
  const CursorPlanes planes = packCursor(parsePicture(
      PictureBuilder('.').at(1, 0, '#').at(2, 0, 'o').at(3, 0, '~').text(), kCursorAlphabet));
  // AND plane: 1 keeps the screen; XOR plane: 1 flips it.
  EXPECT_EQ(planes.andPlane[0],
            0x80 | 0x10 | 0x0F);        // kept: the blank at 0, the inverting 3, blanks 4-7
  EXPECT_EQ(planes.xorPlane[0], 0x30);  // 'o' at 2 and '~' at 3
  EXPECT_EQ(planes.andPlane[127], 0xFF);
  EXPECT_EQ(planes.xorPlane[127], 0x00);
}

TEST(TextArtTest, IconLettersAreTheirPaletteColours) {
  const IconPixels pixels = packIcon(parsePicture(
      PictureBuilder('.').at(0, 0, 'R').at(1, 0, 'c').at(2, 0, 'w').at(31, 31, 'k').text(),
      kIconAlphabet));
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_EQ(pixels[1], 0xFF008080u);
  EXPECT_EQ(pixels[2], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[3], 0x00000000u);
  EXPECT_EQ(pixels[1023], 0xFF000000u);
}

}  // namespace
}  // namespace tibo::assets
