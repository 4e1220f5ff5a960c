// The system font that dialogs draw their text in: a font found through fontconfig, or the built-in
// bitmap font.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/backend.h"

namespace tibo::win {

class System;

// Every glyph is made once, when the font opens, and kept with its advance: measuring a text is
// a table look-up a character, and drawing one copies the glyphs it shows.
class TextFont {
 public:
  // The bold sans-serif font that fontconfig finds, drawn by FreeType; the built-in font, and one
  // line on standard error saying why, when none can be opened. At `scale`, the same font that
  // many times larger, for a screen that many times denser.
  static std::unique_ptr<TextFont> openSystem(int scale = 1);
  static std::unique_ptr<TextFont> builtIn(int scale = 1);
  // A window system's bitmap font, drawn pixel for pixel as it draws it.
  static std::unique_ptr<TextFont> fromBitmap(const BitmapFont& bitmap);

  int height() const { return height_; }  // from one line's top to the next's
  int ascent() const { return ascent_; }
  // The average width of the letters: dialog units across are a quarter of it.
  int averageWidth() const { return averageWidth_; }
  int width(unsigned char c) const { return glyphs_[c].advance; }
  long width(std::string_view text) const;
  // Draws `text` with the top of its line at (x, y) into `pixels` (rows of `stride`), blending
  // `colour` by each glyph's coverage; nothing outside `clip` (left, top, right, bottom) is
  // touched.
  void draw(Pixel* pixels, int stride, const RECT& clip, int x, int y, std::string_view text,
            Pixel colour) const;

 private:
  struct Spot {
    int dx, dy;    // from the glyph's origin at the top of the line
    int coverage;  // 1 to 255
  };
  struct Glyph {
    int advance = 0;
    std::vector<Spot> spots;
  };
  TextFont() = default;
  void measure();

  std::array<Glyph, 256> glyphs_;
  int height_ = 0;
  int ascent_ = 0;
  int averageWidth_ = 1;
};

// The font of `system`'s dialogs, opened on first use and kept for the life of the system; at
// `scale` (the backend's pixelScale), as large as the screen shows it.
const TextFont& systemTextFont(System& system, int scale = 1);
// The font its menus are drawn in: the backend's own where it has one and the screen is as dense
// as the program's pixels, or else the dialogs' font.
const TextFont& menuTextFont(System& system, int scale = 1);

}  // namespace tibo::win
