// Text in a system font: the font file found through fontconfig, its glyphs drawn by FreeType.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tibo::platform {

class SystemFont {
 public:
  // The font that fontconfig picks for the family name, at a height in pixels; empty if no
  // font can be found or opened.
  static std::unique_ptr<SystemFont> open(const std::string& family, int pixelHeight);
  ~SystemFont();
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

  int textWidth(std::string_view text) const;
  int ascent() const;
  int lineHeight() const;
  // Where a glyph covers a pixel, and how much: 0 (none) to 255 (all).
  using Plot = std::function<void(int x, int y, int coverage)>;
  // Draws text with its baseline at y, starting at x.
  void draw(int x, int y, std::string_view text, const Plot& plot) const;

 private:
  struct Handles;
  explicit SystemFont(std::unique_ptr<Handles> handles);

  std::unique_ptr<Handles> handles_;
};

}  // namespace tibo::platform
