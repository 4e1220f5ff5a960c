// The whole-number scale between the program's pixels and a dense screen's: its range, where it
// comes from, and rectangles and points carried across it.
#pragma once

#include "platform/win.h"

namespace tibo::win {

constexpr int kLargestScale = 4;
// The resolution a desktop at scale 1 has, in dots per inch.
constexpr int kBaseDpi = 96;

// The scale a desktop's font resolution (Xft.dpi) asks for: the nearest whole multiple of 96 dpi,
// halves up, at least 1 and at most kLargestScale. 0 or less: no resolution given, scale 1.
constexpr int scaleForDpi(double dpi) {
  if (!(dpi > 0)) return 1;
  const double factor = dpi / kBaseDpi + 0.5;
  if (factor >= kLargestScale) return kLargestScale;
  return factor < 1 ? 1 : static_cast<int>(factor);
}

// The largest whole number at most a / b (b > 0), for negative `a` too.
constexpr int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
constexpr int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

// The program's rectangle on the screen, `scale` times as large.
constexpr RECT scaledUp(const RECT& r, int scale) {
  return clampedRect(static_cast<long long>(r.left) * scale, static_cast<long long>(r.top) * scale,
                     static_cast<long long>(r.right) * scale,
                     static_cast<long long>(r.bottom) * scale);
}
// The screen's rectangle in the program's pixels: every program pixel it touches.
constexpr RECT scaledDown(const RECT& r, int scale) {
  return clampedRect(floorDiv(r.left, scale), floorDiv(r.top, scale), ceilDiv(r.right, scale),
                     ceilDiv(r.bottom, scale));
}
// The program's pixel a screen point lies in.
constexpr POINT scaledDown(POINT p, int scale) {
  return POINT{clamp16(floorDiv(p.x, scale)), clamp16(floorDiv(p.y, scale))};
}

}  // namespace tibo::win
