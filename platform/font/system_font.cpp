// Text in a system font: the font file found through fontconfig, its glyphs drawn by FreeType.
#include "platform/font/system_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <utility>

namespace tibo::platform {

// The face must go before the library, because FT_Done_FreeType also frees the library's faces.
// The null tests let open give up halfway and still release what it had made.
struct SystemFont::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Handles() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

std::string fontFileFor(const std::string& family) {
  std::string file;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern != nullptr) {
    // Both substitutions must be done before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* path = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        // The path belongs to the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return file;
}

}  // namespace

SystemFont::SystemFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
// Defined here, where Handles is a complete type, as the unique_ptr needs for deleting it.
SystemFont::~SystemFont() = default;

// Returns null if any step fails; handles then frees whatever was already opened.
std::unique_ptr<SystemFont> SystemFont::open(const std::string& family, int pixelHeight) {
  const std::string file = fontFileFor(family);
  if (file.empty() || pixelHeight <= 0) return nullptr;
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) return nullptr;
  if (FT_New_Face(handles->library, file.c_str(), 0, &handles->face) != 0) return nullptr;
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(handles->face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) return nullptr;
  return std::unique_ptr<SystemFont>(new SystemFont(std::move(handles)));
}

int SystemFont::ascent() const {
  // FreeType measures in 64ths of a pixel, so 832 becomes 13; fractions are rounded down.
  return static_cast<int>(handles_->face->size->metrics.ascender >> 6);
}

int SystemFont::lineHeight() const {
  return static_cast<int>(handles_->face->size->metrics.height >> 6);
}

// Each byte is one character code, made unsigned so that 0xE9 is looked up as 233 and not as a
// negative number. Advances are cut to whole pixels one by one, as in draw, so both agree on the
// width.
int SystemFont::textWidth(std::string_view text) const {
  int width = 0;
  for (const char c : text) {
    if (FT_Load_Char(handles_->face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0) {
      width += static_cast<int>(handles_->face->glyph->advance.x >> 6);
    }
  }
  return width;
}

// y is the baseline: with y 20 and bitmap_top 9, the first row is plotted at 11. A character that
// fails to load is skipped without moving x.
void SystemFont::draw(int x, int y, std::string_view text, const Plot& plot) const {
  FT_Face face = handles_->face;
  for (const char c : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
          // Rows are pitch bytes apart, which can be more than the width.
          const int coverage =
              bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)];
          plot(x + glyph->bitmap_left + static_cast<int>(column),
               y - glyph->bitmap_top + static_cast<int>(row), coverage);
        }
      }
    }
    // Outside the test for grey bitmaps, so a glyph that is not plotted still takes up its space.
    x += static_cast<int>(glyph->advance.x >> 6);
  }
}

}  // namespace tibo::platform
