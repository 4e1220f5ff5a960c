// The "fixed" core font: measuring and drawing text for the menu and the message box.
#include "platform/x11/core_font.h"

namespace tibo::x11 {

namespace {
// Without a loaded font, width() counts this many pixels per byte, so a five-byte text measures
// 30.
constexpr int kFallbackCharWidth = 6;
}

CoreFont::CoreFont(Display* display) : display_(display) {
  // Null when the server has no such font; ascent_ and descent_ then keep their defaults of 11 and
  // 2, so lineHeight() still gives 13.
  font_ = XLoadQueryFont(display_, "fixed");
  if (font_) {
    ascent_ = font_->ascent;
    descent_ = font_->descent;
  }
}

CoreFont::~CoreFont() {
  if (font_) XFreeFont(display_, font_);
}

int CoreFont::width(const std::string& text) const {
  if (!font_) return kFallbackCharWidth * static_cast<int>(text.size());
  return XTextWidth(font_, text.data(), static_cast<int>(text.size()));
}

void CoreFont::use(GC gc) const {
  if (font_) XSetFont(display_, gc, font_->fid);
}

void CoreFont::draw(Drawable target, GC gc, int x, int baseline, const std::string& text) const {
  XDrawString(display_, target, gc, x, baseline, text.data(), static_cast<int>(text.size()));
}

std::vector<std::string> splitLines(const std::string& text) {
  // Starts with one empty line, so back() is valid at once and empty text gives one line; "a\n"
  // gives "a" and "".
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace tibo::x11
