// The dialogs' font: the built-in glyphs of our own, measuring, drawing, and text broken into
// lines.
#include "platform/core/text_font.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/builtin_font.h"
#include "platform/core/control_canvas.h"

namespace tibo::win {
namespace {

// Checks the built-in font from its glyph table up to line breaking. Glyphs are fixed-size grids
// in which '#' marks ink, and characters outside the table give an empty view. TextFont measures
// and draws text with them, and wrapText uses those measurements to split it.
TEST(TextFont, TheBuiltInFontHasAGlyphForEveryPrintableCharacter) {
  for (int c = kBuiltinFirst + 1; c <= kBuiltinLast; ++c) {
    const std::string_view glyph = builtinGlyph(static_cast<unsigned char>(c));
    ASSERT_EQ(glyph.size(), static_cast<std::size_t>(kBuiltinGlyphWidth * kBuiltinGlyphHeight));
    EXPECT_NE(glyph.find('#'), std::string_view::npos) << static_cast<char>(c);
  }
  EXPECT_TRUE(builtinGlyph('\n').empty());
  EXPECT_TRUE(builtinGlyph(0xE9).empty());
}

TEST(TextFont, TheBuiltInFontMeasuresAndDrawsInsideItsClip) {
  const auto font = TextFont::builtIn();
  EXPECT_EQ(font->width("save"), 4L * font->width('s'));
  EXPECT_GT(font->height(), 0);
  EXPECT_GT(font->averageWidth(), 0);
  std::vector<Pixel> pixels(40 * 30, 0xFFFFFF);
  const RECT clip{0, 0, 10, 30};
  // The 40 is the buffer's row length in pixels; the clip ends at x = 10, so black beyond that
  // column means the clip was ignored.
  font->draw(pixels.data(), 40, clip, 0, 0, "HH", 0x000000);
  int inside = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      (x < 10 ? inside : outside) += pixels[static_cast<std::size_t>(y * 40 + x)] == 0;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST(TextFont, TextIsBrokenIntoLinesAtBlanks) {
  const auto font = TextFont::builtIn();
  const int letter = font->width('a');
  struct Case {
    const char* text;
    int widthInLetters;
    std::vector<std::string_view> lines;
  };
  // Widths are in letters: "aa bb" takes exactly 5 and stays together, losing the blank at the
  // break. A word of 6 is kept whole even at width 3, and a newline breaks a line that had room.
  const std::vector<Case> cases = {
      {"aa bb cc", 8, {"aa bb cc"}},
      {"aa bb cc", 5, {"aa bb", "cc"}},
      {"aaaaaa bb", 3, {"aaaaaa", "bb"}},
      {"aa\nbb", 20, {"aa", "bb"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrapText(*font, c.text, c.widthInLetters * letter), c.lines) << c.text;
}

}  // namespace
}  // namespace tibo::win
