// The X server's own "fixed" font, for the backend's small message box and, as bitmaps, for the
// core's menus.
#pragma once

#include <string>
#include <vector>

#include "platform/core/backend.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class CoreFont {
 public:
  explicit CoreFont(Display* display);
  ~CoreFont();
  CoreFont(const CoreFont&) = delete;
  CoreFont& operator=(const CoreFont&) = delete;

  int ascent() const { return ascent_; }
  int lineHeight() const { return ascent_ + descent_; }
  int width(const std::string& text) const;
  // Sets the font on `gc` (the server's default font stays when "fixed" is missing).
  void use(GC gc) const;
  void draw(Drawable target, GC gc, int x, int baseline, const std::string& text) const;
  // Every character's glyph as the server draws it; none (height 0) without the font.
  win::BitmapFont bitmaps(Window root) const;

 private:
  Display* display_;
  XFontStruct* font_ = nullptr;
  int ascent_ = 11;
  int descent_ = 2;
};

// The lines of `text`, split at line breaks ("\n", with or without "\r").
std::vector<std::string> splitLines(const std::string& text);

}  // namespace tibo::x11
