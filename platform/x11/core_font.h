// The X server's own "fixed" font, as bitmaps for the core's menus and message box.
#pragma once

#include "platform/core/backend.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class CoreFont {
 public:
  explicit CoreFont(Display* display);
  ~CoreFont();
  CoreFont(const CoreFont&) = delete;
  CoreFont& operator=(const CoreFont&) = delete;

  // Every character's glyph as the server draws it; none (height 0) without the font.
  win::BitmapFont bitmaps(Window root) const;

 private:
  Display* display_;
  XFontStruct* font_ = nullptr;
  int ascent_ = 11;
  int descent_ = 2;
};

}  // namespace tibo::x11
