// Areas of the simulated screen made of disjoint rectangles.
#include "platform/sim/region.h"

#include <algorithm>

namespace tibo::sim {

namespace {

// The up to four pieces of `from` outside `hole`.
void appendOutside(const win::RECT& from, const win::RECT& hole, std::vector<win::RECT>& out) {
  // Cutting {2, 3, 5, 6} out of {0, 0, 10, 10} gives {0, 0, 10, 3} above, {0, 6, 10, 10} below,
  // {0, 3, 2, 6} left and {5, 3, 10, 6} right: 91 of the 100 pixels.
  const win::RECT cut = from.intersected(hole);
  if (cut.empty()) {
    out.push_back(from);
    return;
  }
  // The upper and lower pieces take the full width, the side pieces just the rows of the cut, so
  // no two pieces overlap.
  if (from.top < cut.top) out.push_back({from.left, from.top, from.right, cut.top});
  if (cut.bottom < from.bottom) out.push_back({from.left, cut.bottom, from.right, from.bottom});
  if (from.left < cut.left) out.push_back({from.left, cut.top, cut.left, cut.bottom});
  if (cut.right < from.right) out.push_back({cut.right, cut.top, from.right, cut.bottom});
}

}  // namespace

Region::Region(const win::RECT& rect) {
  if (!rect.empty()) rects_.push_back(rect);
}

// A plain sum is enough because the pieces are disjoint; an overlap would be counted twice.
long Region::area() const {
  long total = 0;
  for (const auto& r : rects_) total += static_cast<long>(r.width()) * r.height();
  return total;
}

win::RECT Region::bounds() const {
  if (rects_.empty()) return {};
  win::RECT b;
  for (const auto& r : rects_) b = b.united(r);  // the pieces are never empty
  return b;
}

bool Region::contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [x, y](const win::RECT& r) { return r.contains(x, y); });
}

void Region::subtract(const win::RECT& rect) {
  if (rect.empty()) return;
  // The pieces go to a second list, since appending to rects_ would invalidate the loop over it.
  std::vector<win::RECT> rest;
  for (const auto& r : rects_) appendOutside(r, rect, rest);
  rects_ = std::move(rest);
}

void Region::subtract(const Region& other) {
  for (const auto& r : other.rects_) subtract(r);
}

Region Region::intersected(const win::RECT& rect) const {
  Region result;
  // Clipping disjoint pieces leaves them disjoint; those that end up empty are dropped, which
  // bounds() relies on.
  for (const auto& r : rects_) {
    const win::RECT cut = r.intersected(rect);
    if (!cut.empty()) result.rects_.push_back(cut);
  }
  return result;
}

Region Region::offset(int dx, int dy) const {
  Region result = *this;
  for (auto& r : result.rects_) r = r.offset(dx, dy);
  return result;
}

// The order of the arguments matters: the result is what `after` covers and `before` does not.
Region difference(const Region& after, const Region& before) {
  Region result = after;
  result.subtract(before);
  return result;
}

}  // namespace tibo::sim
