// The "fixed" core font, read as bitmaps.
#include "platform/x11/core_font.h"

#include <algorithm>

#include <X11/Xutil.h>

namespace tibo::x11 {

// Turns the server's "fixed" font into 256 glyph bitmaps, by drawing the characters into a one-bit
// pixmap and collecting the pixels that are set. The constructor loads the font and takes its
// metrics, bitmaps() draws and measures with it, and the destructor frees it, so the display must
// stay open as long as the object lives.
CoreFont::CoreFont(Display* display) : display_(display) {
  font_ = XLoadQueryFont(display_, "fixed");
  if (font_) {
    ascent_ = font_->ascent;
    descent_ = font_->descent;
  }
}

CoreFont::~CoreFont() {
  if (font_) XFreeFont(display_, font_);
}

// Each character drawn alone into a bitmap and read back: its ink as the server puts it.
win::BitmapFont CoreFont::bitmaps(Window root) const {
  win::BitmapFont bitmap;
  if (!font_) return bitmap;
  // A glyph may reach left of its origin: with a smallest lbearing of -2 the pen stands at x = 2,
  // and that ink lands in column 0 instead of being cut off.
  const int pen = std::max(0, -font_->min_bounds.lbearing);
  const int width = pen + std::max<int>(font_->max_bounds.rbearing, font_->max_bounds.width) + 1;
  const int height = ascent_ + descent_;
  const Pixmap pixmap =
      XCreatePixmap(display_, root, static_cast<unsigned>(width), static_cast<unsigned>(height), 1);
  GC gc = XCreateGC(display_, pixmap, 0, nullptr);
  XSetFont(display_, gc, font_->fid);
  for (int c = 0; c < 256; ++c) {
    const char text[1] = {static_cast<char>(c)};
    // XDrawString sets only the ink, so the previous character, or a new pixmap's undefined
    // contents, must be cleared first.
    XSetForeground(display_, gc, 0);
    XFillRectangle(display_, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XSetForeground(display_, gc, 1);
    XDrawString(display_, pixmap, gc, pen, ascent_, text, 1);
    win::BitmapFont::Glyph& glyph = bitmap.glyphs[static_cast<std::size_t>(c)];
    glyph.advance = XTextWidth(font_, text, 1);
    XImage* image = XGetImage(display_, pixmap, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 1, XYPixmap);
    // A failed read leaves this glyph with its advance but no ink.
    if (!image) continue;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (XGetPixel(image, x, y))
          glyph.ink.push_back(
              win::POINT{static_cast<std::int16_t>(x - pen), static_cast<std::int16_t>(y)});
    XDestroyImage(image);
  }
  XFreeGC(display_, gc);
  XFreePixmap(display_, pixmap);
  bitmap.ascent = ascent_;
  bitmap.height = height;
  return bitmap;
}

}  // namespace tibo::x11
