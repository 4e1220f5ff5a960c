// The system font that dialogs draw their text in: a font found through fontconfig, or the built-in
// bitmap font.
#include "platform/core/text_font.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/builtin_font.h"
#include "platform/core/gdi_state.h"
#include "platform/core/program_name.h"
#include "platform/font/system_font.h"

namespace tibo::win {

namespace {

// Glyphs from a fontconfig face, the built-in bitmap or a backend's bitmap are all turned into one
// form: for each character code, an advance and a list of spots with their coverage. Each maker
// fills that table and then calls measure(), which needs the advances in place; after that,
// measuring and drawing only read it. The two functions at the end choose a font, open it on first
// use and keep it in the system's GdiState, which owns what their references point to.
constexpr const char* kFamily = "sans-serif:bold";
constexpr int kPixelHeight = 12;
// The built-in glyphs are drawn at twice their size, so that the dialogs keep their proportions.
constexpr int kBuiltinScale = 2;
// Each glyph has a row of room above it and two below, and a column after it.

Pixel blend(Pixel under, Pixel over, int coverage) {
  // Full coverage needs no mixing, which is the case for each spot of a bitmap font.
  if (coverage >= 255) return over;
  const auto mix = [&](int shift) {
    const int a = static_cast<int>((under >> shift) & 0xFF);
    const int b = static_cast<int>((over >> shift) & 0xFF);
    // Adding 127 rounds to the nearest value: from 0 towards 100 at coverage 127 it is (12700 +
    // 127) / 255 = 50, where plain division would give 49.
    return static_cast<Pixel>((a * (255 - coverage) + b * coverage + 127) / 255) << shift;
  };
  return mix(16) | mix(8) | mix(0);
}

}  // namespace

std::unique_ptr<TextFont> TextFont::openSystem(int scale) {
  const auto face = platform::SystemFont::open(kFamily, kPixelHeight * scale);
  if (!face) {
    std::fprintf(stderr,
                 "%s: no font found through fontconfig for the dialogs (%s); using the "
                 "built-in one\n",
                 programName(), kFamily);
    return builtIn(scale);
  }
  std::unique_ptr<TextFont> font(new TextFont());
  font->height_ = face->lineHeight();
  font->ascent_ = face->ascent();
  // Codes below the space, and those skipped next, keep an advance of 0 and no spots, so they take
  // no room and draw nothing.
  for (int c = ' '; c < 256; ++c) {
    if (c >= 0x7F && c < 0xA0) continue;  // no characters there
    const char text[1] = {static_cast<char>(c)};
    Glyph& glyph = font->glyphs_[c];
    glyph.advance = face->textWidth(std::string_view(text, 1));
    // Only pixels with ink are kept, at offsets that draw() later adds to the text's position.
    face->draw(0, font->ascent_, std::string_view(text, 1), [&glyph](int x, int y, int coverage) {
      if (coverage > 0) glyph.spots.push_back(Spot{x, y, std::min(coverage, 255)});
    });
  }
  font->measure();
  return font;
}

std::unique_ptr<TextFont> TextFont::builtIn(int scale) {
  const int dot = kBuiltinScale * scale;  // a glyph's pixel, in the font's pixels
  std::unique_ptr<TextFont> font(new TextFont());
  font->height_ = (kBuiltinGlyphHeight + 3) * dot;
  font->ascent_ = dot + kBuiltinGlyphHeight * dot;
  const int advance = (kBuiltinGlyphWidth + 1) * dot;
  for (int c = kBuiltinFirst; c <= kBuiltinLast; ++c) {
    Glyph& glyph = font->glyphs_[c];
    glyph.advance = advance;
    const std::string_view rows = builtinGlyph(static_cast<unsigned char>(c));
    // Letters with a descender are moved down as a whole, into the room below the line's other
    // glyphs.
    const int drop = kBuiltinDescenders.find(static_cast<char>(c)) != std::string_view::npos
                         ? kBuiltinDescent * dot
                         : 0;
    // Each '#' becomes a block of dot by dot spots, half a dot to the right so that the spare
    // column is shared between both sides. At scale 1 dot is 2, and the mark in column 1, row 0
    // covers x 3 to 4 and y 2 to 3.
    for (int y = 0; y < kBuiltinGlyphHeight; ++y)
      for (int x = 0; x < kBuiltinGlyphWidth; ++x)
        if (rows[static_cast<std::size_t>(y * kBuiltinGlyphWidth + x)] == '#')
          for (int sy = 0; sy < dot; ++sy)
            for (int sx = 0; sx < dot; ++sx)
              glyph.spots.push_back(Spot{x * dot + sx + dot / 2, dot + drop + y * dot + sy, 255});
  }
  // Characters it has no glyph for take the room of a blank.
  for (int c = 0; c < 256; ++c)
    if (font->glyphs_[c].advance == 0 && c >= ' ') font->glyphs_[c].advance = advance;
  font->measure();
  return font;
}

std::unique_ptr<TextFont> TextFont::fromBitmap(const BitmapFont& bitmap) {
  std::unique_ptr<TextFont> font(new TextFont());
  font->height_ = bitmap.height;
  font->ascent_ = bitmap.ascent;
  for (std::size_t c = 0; c < font->glyphs_.size(); ++c) {
    font->glyphs_[c].advance = bitmap.glyphs[c].advance;
    for (const POINT& ink : bitmap.glyphs[c].ink)
      font->glyphs_[c].spots.push_back(Spot{ink.x, ink.y, 255});
  }
  font->measure();
  return font;
}

void TextFont::measure() {
  long total = 0;
  for (char c = 'a'; c <= 'z'; ++c) total += width(static_cast<unsigned char>(c));
  for (char c = 'A'; c <= 'Z'; ++c) total += width(static_cast<unsigned char>(c));
  // Adding 26, half of the 52 letters, rounds to the nearest: a total of 390 gives 416 / 52 = 8.
  // The result is at least 1 even if no letter has an advance.
  averageWidth_ = std::max(1, static_cast<int>((total + 26) / 52));
  if (height_ <= 0) height_ = 1;
}

long TextFont::width(std::string_view text) const {
  long total = 0;
  for (const char c : text) total += glyphs_[static_cast<unsigned char>(c)].advance;
  return total;
}

void TextFont::draw(Pixel* pixels, int stride, const RECT& clip, int x, int y,
                    std::string_view text, Pixel colour) const {
  for (const char c : text) {
    // The text runs to the right, so the rest of it is dropped once the origin reaches the clip's
    // right edge.
    if (x >= clip.right) return;
    const Glyph& glyph = glyphs_[static_cast<unsigned char>(c)];
    // Skips a glyph that ends left of the clip, with height_ as slack for ink that reaches past
    // its advance. With clip.left 100, advance 8 and height 15, a glyph at x 77 is skipped and one
    // at 78 is tried.
    if (x + glyph.advance + height_ > clip.left) {
      for (const Spot& spot : glyph.spots) {
        const int px = x + spot.dx;
        const int py = y + spot.dy;
        if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
        // Positions count from the start of `pixels`, not from the clip's corner, so the clip must
        // lie inside the buffer: no other bound is checked.
        Pixel& at = pixels[static_cast<std::ptrdiff_t>(py) * stride + px];
        at = blend(at, colour, spot.coverage);
      }
    }
    x += glyph.advance;
  }
}

const TextFont& systemTextFont(System& system, int scale) {
  GdiState& gdi = system.gdi();
  if (scale <= 1) {
    if (!gdi.textFont) gdi.textFont = TextFont::openSystem();
    return *gdi.textFont;
  }
  // One slot serves all scales above 1: the first one asked for fixes the font's size, and later
  // calls get that same font.
  if (!gdi.fineTextFont) gdi.fineTextFont = TextFont::openSystem(scale);
  return *gdi.fineTextFont;
}

const TextFont& menuTextFont(System& system, int scale) {
  GdiState& gdi = system.gdi();
  // The backend is asked again on each call until it gives a font with a height above 0; until
  // then the menus use the dialogs' font.
  if (!gdi.menuFont && system.backend().pixelScale() <= 1) {
    const BitmapFont bitmap = system.backend().menuFont();
    if (bitmap.height > 0) gdi.menuFont = TextFont::fromBitmap(bitmap);
  }
  return gdi.menuFont ? *gdi.menuFont : systemTextFont(system, scale);
}

}  // namespace tibo::win
