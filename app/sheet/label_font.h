// Draws the contact sheet's labels in a system font, found through fontconfig and drawn by
// FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/sheet/canvas.h"

namespace tibo::sheet {

class LabelFont {
 public:
  // The font that fontconfig picks for the family name, at a height in pixels; empty if no
  // font can be found or opened.
  static std::unique_ptr<LabelFont> open(const std::string& family, int pixelHeight);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  int textWidth(std::string_view text) const;
  int ascent() const;
  int lineHeight() const;
  // Draws text with its baseline at y, starting at x.
  void draw(Canvas& canvas, int x, int y, std::string_view text, std::uint32_t colour) const;

 private:
  struct Handles;
  explicit LabelFont(std::unique_ptr<Handles> handles);

  std::unique_ptr<Handles> handles_;
};

}  // namespace tibo::sheet
