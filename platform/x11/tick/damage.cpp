// Comparing a write with what its target already shows.
#include "platform/x11/tick/damage.h"

#include <algorithm>
#include <cstddef>

namespace tibo::x11 {

namespace {
// The columns [first, last] of one row that differ; first > last when none does.
struct Span {
  int first;
  int last;
  void takeIn(int from, int to) {
    first = std::min(first, from);
    last = std::max(last, to - 1);
  }
};
}  // namespace

win::RECT changedBounds(const win::RECT& area, const win::Pixel* pixels, int stride,
                        const win::RECT& known, const win::Pixel* knownPixels, int knownStride) {
  // The columns of `area` that `known` covers: [from, to).
  const int from = std::clamp<int>(known.left, area.left, area.right);
  const int to = std::clamp<int>(known.right, from, area.right);
  Span columns{area.right, area.left - 1};
  Span rows{area.bottom, area.top - 1};
  for (int y = area.top; y < area.bottom; ++y) {
    Span row{area.right, area.left - 1};
    if (y < known.top || y >= known.bottom || from == to) {
      row.takeIn(area.left, area.right);
    } else {
      if (from > area.left) row.takeIn(area.left, from);
      if (to < area.right) row.takeIn(to, area.right);
      const win::Pixel* now =
          pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride + (from - area.left);
      const win::Pixel* was = knownPixels +
                              static_cast<std::ptrdiff_t>(y - known.top) * knownStride +
                              (from - known.left);
      for (int x = 0; x < to - from; ++x)
        if (now[x] != was[x]) row.takeIn(from + x, from + x + 1);
    }
    if (row.first > row.last) continue;
    columns.takeIn(row.first, row.last + 1);
    rows.takeIn(y, y + 1);
  }
  if (rows.first > rows.last) return win::RECT{};
  return clampedRect(columns.first, rows.first, columns.last + 1, rows.last + 1);
}

}  // namespace tibo::x11
