// The cat's own window over the desktop: shows exactly what the program drew on the desktop.
//
// What the program draws on the desktop is kept here, in memory, and shown in a layered,
// topmost, click-through tool window with per-pixel alpha (UpdateLayeredWindow), sized and
// moved round the drawn pixels: opaque where the program drew, clear elsewhere, so every click
// goes to what lies under it and nothing is drawn on other programs' windows. Reads of the
// desktop come from this memory, never from the screen. A pixel the program has not drawn (or
// has erased) reads as `kUndrawn`, and writing `kUndrawn` leaves a pixel undrawn, as on X. The
// system removes the window with the process, however it ends.
#pragma once

#include <vector>

#include "platform/win32/dib_surface.h"
#include "platform/win32/native.h"

namespace tibo::win32 {

class DesktopLayer {
 public:
  // Where nothing is drawn: a colour the program's desktop drawing never uses.
  static constexpr Pixel kUndrawn = 0xFF00FF;

  // Over a screen of that size; the window is made at once, hidden, in `instance`.
  DesktopLayer(HINSTANCE instance, int screenWidth, int screenHeight);
  ~DesktopLayer();
  DesktopLayer(const DesktopLayer&) = delete;
  DesktopLayer& operator=(const DesktopLayer&) = delete;

  bool made() const { return window_ != nullptr; }
  // The screen took a new size: what was drawn goes, the program draws the desktop again.
  void resizeScreen(int width, int height);

  // Areas are in screen coordinates; the parts off the screen are skipped (read as black).
  void write(const win::RECT& area, const Pixel* pixels, int stride);
  void fill(const win::RECT& area, Pixel colour);
  void erase(const win::RECT& area);
  void read(const win::RECT& area, Pixel* pixels, int stride) const;
  void drawIcon(int x, int y, const win::IconResource& icon);

  // Shows what changed since the last call: the event loop calls it before it waits, so that
  // the erase and the redraw of one tick show as one change.
  void present();

  HWND window() const { return window_; }
  // Copies the picture the window shows (premultiplied, with its alpha) into `dc`.
  void print(HDC dc) const;
  // Where the window is, in screen coordinates; empty while nothing is drawn.
  win::RECT placed() const { return shown_ ? placed_ : win::RECT{}; }

 private:
  win::RECT onScreen(const win::RECT& area) const;
  Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  Pixel at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  win::RECT drawnWithin(const win::RECT& area) const;

  HWND window_ = nullptr;
  int width_;
  int height_;
  std::vector<Pixel> pixels_;  // the screen's drawn pixels, kUndrawn where none are
  win::RECT drawn_{};          // holds every drawn pixel (may be larger)
  bool changed_ = false;
  DibSurface picture_;  // the window's premultiplied pixels
  win::RECT placed_{};
  bool shown_ = false;
};

}  // namespace tibo::win32
