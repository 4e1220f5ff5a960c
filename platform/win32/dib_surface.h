// A window's pixels: a 32-bit top-down DIB section selected into a memory DC, which the window's
// WM_PAINT copies to the screen and every read comes from.
#pragma once

#include "platform/win32/native.h"

namespace tibo::win32 {

class DibSurface {
 public:
  DibSurface() = default;
  ~DibSurface();
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  // Takes the size; the pixels both sizes share are kept, new ones are black. False when Windows
  // has no memory for it (the surface is then empty).
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc() const { return dc_; }
  // The pixel rows, 0x00RRGGBB (0xAARRGGBB for a layered window), `width()` apart.
  std::uint32_t* pixels() const { return bits_; }

  // Areas in the surface's coordinates; the parts outside it are skipped, and read as black.
  void write(const win::RECT& area, const Pixel* pixels, int stride);
  void read(const win::RECT& area, Pixel* pixels, int stride) const;
  void fill(const win::RECT& area, Pixel colour);
  // The icon's opaque pixels at (x, y).
  void drawIcon(int x, int y, const win::IconResource& icon);
  // The part of `area` inside the surface.
  win::RECT clip(const win::RECT& area) const;

 private:
  void release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tibo::win32
