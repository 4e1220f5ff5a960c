// On Windows: the 32-bit bitmap whose pixels both GDI and the program touch (a DIB section), as
// the font and the win32 backend's window surfaces draw into it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace tibo::os {

struct DibSection {
  HBITMAP bitmap = nullptr;
  std::uint32_t* pixels = nullptr;  // 0x00RRGGBB, rows top to bottom, `width` apart
};

// A black bitmap of the size; nothing (both null) when Windows has no memory for it. The caller
// deletes the bitmap (DeleteObject), which frees its pixels.
inline DibSection createDibSection(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // With DIB_RGB_COLORS no device context's palette is used.
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return {};
  }
  auto* pixels = static_cast<std::uint32_t*>(bits);
  std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  return {bitmap, pixels};
}

}  // namespace tibo::os
