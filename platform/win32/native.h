// The win32 backend's sources see the core and Windows through this header: the core's headers
// first, then Windows' own, whose macros (WM_PAINT, RGB, TRUE, ...) would otherwise rewrite the
// core's names. After it, Windows' names are the unqualified ones, the core's go by win::.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"

namespace tibo::win32 {
// The core's names that Windows' headers define differently (as 32-bit values), kept here.
inline constexpr int kCoreDefaultPlace = win::CW_USEDEFAULT;
}  // namespace tibo::win32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace tibo::win32 {

using win::Pixel;

// Text as the core holds it (Latin-1) and as Windows takes it (UTF-16): Latin-1 is the first 256
// code points.
inline std::wstring wideFromLatin1(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

// A rectangle of the core's in Windows' form and back.
inline ::RECT nativeRect(const win::RECT& r) { return ::RECT{r.left, r.top, r.right, r.bottom}; }
inline win::RECT coreRect(const ::RECT& r) { return clampedRect(r.left, r.top, r.right, r.bottom); }

}  // namespace tibo::win32
