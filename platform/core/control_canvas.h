// What a control paints on: a memory bitmap of its size, put on its window in one copy when done.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/system.h"
#include "platform/core/system_colours.h"
#include "platform/core/text_font.h"

namespace tibo::win {

// Paints a window between BeginPaint and EndPaint: everything is drawn into memory first, so the
// window shows no half-drawn control. Where the screen is denser than the program's pixels
// (Backend::pixelScale), the memory is as dense: shapes are drawn in blocks of the screen's
// pixels, text in a font as many times larger, so that it stays crisp.
class ControlCanvas {
 public:
  // Text in the font `fontAt` gives at the program's pixels and at the screen's density.
  using FontAtScale = const TextFont& (*)(System& system, int scale);
  explicit ControlCanvas(HWND window, FontAtScale fontAt = systemTextFont);
  ~ControlCanvas();  // copies the picture onto the window and ends the paint
  ControlCanvas(const ControlCanvas&) = delete;
  ControlCanvas& operator=(const ControlCanvas&) = delete;

  bool ready() const { return !pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The font that text is measured in, in the program's pixels.
  const TextFont& font() const { return font_; }
  HINSTANCE instance() const { return instance_; }

  void fill(const RECT& area, Pixel colour);
  void frame(const RECT& area, Pixel colour, int thickness = 1);
  // The two-tone edge of a raised (or pressed) button.
  void bevel(const RECT& area, bool pressed);
  // Every other pixel of the rectangle's edge: the focus mark.
  void dottedFrame(const RECT& area);
  void text(int x, int y, std::string_view text, Pixel colour, const RECT& clip);
  void icon(int x, int y, const char* name);

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  std::vector<Pixel> pixels_;  // scale_ times the client area each way
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  const TextFont& font_;
  const TextFont& fineFont_;  // font_ at the screen's density: the glyphs drawn
  HINSTANCE instance_ = 0;
};

// Text broken into lines at blanks so that each fits `width` (a word longer than that stands
// alone); a line feed always breaks.
std::vector<std::string_view> wrapText(const TextFont& font, std::string_view text, int width);

}  // namespace tibo::win
