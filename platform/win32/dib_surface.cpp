// A window's pixels: a 32-bit DIB section in a memory DC.
#include "platform/win32/dib_surface.h"

#include <algorithm>
#include <cstring>

#include "platform/os/windows_dib.h"

namespace tibo::win32 {

// Keeps a bitmap selected into a memory DC, so GDI calls and direct access through bits_ reach the
// same pixels. resize() makes the bitmap and release() drops it, leaving a size of 0, at which
// clip() gives nothing to draw on and read() returns black. Direct access flushes GDI first,
// because batched drawing may still be waiting to reach the bitmap.
DibSurface::~DibSurface() { release(); }

void DibSurface::release() {
  // A bitmap cannot be deleted properly while a DC holds it, so the DC gets its first one back
  // before the deletes.
  if (dc_ && previous_) SelectObject(dc_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

bool DibSurface::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // An unchanged size keeps the bitmap, its DC and its pixels.
  if (width == width_ && height == height_ && bits_) return true;
  const os::DibSection bitmap = os::createDibSection(width, height);
  HDC dc = bitmap.bitmap ? CreateCompatibleDC(nullptr) : nullptr;
  if (!dc) {
    if (bitmap.bitmap) DeleteObject(bitmap.bitmap);
    // On failure the old picture goes too, leaving the surface empty.
    release();
    return false;
  }
  std::uint32_t* fresh = bitmap.pixels;
  GdiFlush();
  // The shared top left part survives: going from 4x4 to 6x3 copies 4 pixels in each of 3 rows.
  // This has to happen before release(), which frees the old bits.
  const int keptWidth = std::min(width, width_);
  for (int y = 0; y < std::min(height, height_); ++y)
    std::memcpy(fresh + static_cast<std::size_t>(y) * width,
                bits_ + static_cast<std::size_t>(y) * width_, keptWidth * sizeof(std::uint32_t));
  release();
  dc_ = dc;
  bitmap_ = bitmap.bitmap;
  previous_ = SelectObject(dc_, bitmap_);
  bits_ = fresh;
  width_ = width;
  height_ = height;
  return true;
}

win::RECT DibSurface::clip(const win::RECT& area) const {
  return area.intersected(clampedRect(0, 0, width_, height_));
}

void DibSurface::write(const win::RECT& area, const Pixel* pixels, int stride) {
  const win::RECT v = clip(area);
  if (v.empty() || !pixels) return;
  GdiFlush();
  for (int y = v.top; y < v.bottom; ++y) {
    const Pixel* from =
        pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride + (v.left - area.left);
    std::uint32_t* to = bits_ + static_cast<std::size_t>(y) * width_ + v.left;
    for (int x = 0; x < v.width(); ++x) to[x] = from[x] & 0xFFFFFF;
  }
}

void DibSurface::read(const win::RECT& area, Pixel* pixels, int stride) const {
  if (!pixels) return;
  // The whole area is blackened first, then the part on the surface is copied over it, so `pixels`
  // needs room for all of `area`.
  for (int y = area.top; y < area.bottom; ++y)
    std::fill_n(pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride, area.width(),
                Pixel{0});
  const win::RECT v = clip(area);
  if (v.empty()) return;
  GdiFlush();
  for (int y = v.top; y < v.bottom; ++y) {
    const std::uint32_t* from = bits_ + static_cast<std::size_t>(y) * width_ + v.left;
    Pixel* to = pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride + (v.left - area.left);
    for (int x = 0; x < v.width(); ++x) to[x] = from[x] & 0xFFFFFF;
  }
}

void DibSurface::fill(const win::RECT& area, Pixel colour) {
  const win::RECT v = clip(area);
  if (v.empty()) return;
  GdiFlush();
  for (int y = v.top; y < v.bottom; ++y)
    std::fill_n(bits_ + static_cast<std::size_t>(y) * width_ + v.left, v.width(),
                colour & 0xFFFFFF);
}

void DibSurface::drawIcon(int x, int y, const win::IconResource& icon) {
  if (!icon.argb) return;
  const win::RECT v = clip(clampedRect(x, y, x + icon.width, y + icon.height));
  GdiFlush();
  for (int row = v.top; row < v.bottom; ++row)
    for (int column = v.left; column < v.right; ++column) {
      // The index counts from the icon's own corner: with x at -2, column 0 takes the icon's third
      // pixel.
      const std::uint32_t argb = icon.argb[(row - y) * icon.width + (column - x)];
      if ((argb >> 24) != 0)
        bits_[static_cast<std::size_t>(row) * width_ + column] = argb & 0xFFFFFF;
    }
}

}  // namespace tibo::win32
