// Points and rectangles with their arithmetic: one vocabulary of positions and areas for the
// engine, the window system and everything between them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tibo {

// Coordinates and counters are 16-bit; storing a wider result keeps its low 16 bits.
constexpr std::int16_t wrap16(int value) { return static_cast<std::int16_t>(value); }

// The 16-bit value nearest to `value`.
constexpr std::int16_t clamp16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

// A position or, for a velocity, a step (x = dx, y = dy). y grows downward.
struct Point {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left and top inside, right and bottom outside: a rectangle without width or height is empty
// and holds no point. Results that come out empty are (0, 0, 0, 0).
template <typename Coord>
struct BasicRect {
  Coord left = 0;
  Coord top = 0;
  Coord right = 0;
  Coord bottom = 0;

  constexpr bool empty() const { return right <= left || bottom <= top; }
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr bool contains(int x, int y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  constexpr bool contains(Point p) const { return contains(p.x, p.y); }
  // Every edge of `inner` on or inside this one's.
  constexpr bool contains(const BasicRect& inner) const {
    return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
  }

  // What the two have in common.
  constexpr BasicRect intersected(const BasicRect& other) const {
    const BasicRect r{std::max(left, other.left), std::max(top, other.top),
                      std::min(right, other.right), std::min(bottom, other.bottom)};
    return r.empty() ? BasicRect{} : r;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr BasicRect united(const BasicRect& other) const {
    if (empty()) return other.empty() ? BasicRect{} : other;
    if (other.empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }
  // Moved by (dx, dy); a 16-bit edge keeps the low 16 bits of its new value.
  constexpr BasicRect offset(int dx, int dy) const {
    return {static_cast<Coord>(left + dx), static_cast<Coord>(top + dy),
            static_cast<Coord>(right + dx), static_cast<Coord>(bottom + dy)};
  }

  friend bool operator==(const BasicRect&, const BasicRect&) = default;
};

// The rectangle of the program and of its window system: 16-bit edges.
using Rect = BasicRect<std::int16_t>;
// For clipping whose intermediate edges pass the 16-bit range (the raster code's).
using WideRect = BasicRect<int>;

// A rectangle from wider edges, each keeping its low 16 bits.
constexpr Rect wrappedRect(int left, int top, int right, int bottom) {
  return {wrap16(left), wrap16(top), wrap16(right), wrap16(bottom)};
}

// A rectangle from wider edges, each clamped into the 16-bit range.
constexpr Rect clampedRect(long long left, long long top, long long right, long long bottom) {
  return {clamp16(left), clamp16(top), clamp16(right), clamp16(bottom)};
}

}  // namespace tibo
