// Areas of the simulated screen made of disjoint rectangles.
#include "platform/sim/region.h"

#include <algorithm>

namespace tibo::sim {

namespace {

bool isEmpty(const win::RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

win::RECT overlap(const win::RECT& a, const win::RECT& b) {
  const win::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
  return isEmpty(r) ? win::RECT{} : r;
}

// The up to four pieces of `from` outside `hole`.
void appendOutside(const win::RECT& from, const win::RECT& hole, std::vector<win::RECT>& out) {
  const win::RECT cut = overlap(from, hole);
  if (isEmpty(cut)) {
    out.push_back(from);
    return;
  }
  if (from.top < cut.top) out.push_back({from.left, from.top, from.right, cut.top});
  if (cut.bottom < from.bottom) out.push_back({from.left, cut.bottom, from.right, from.bottom});
  if (from.left < cut.left) out.push_back({from.left, cut.top, cut.left, cut.bottom});
  if (cut.right < from.right) out.push_back({cut.right, cut.top, from.right, cut.bottom});
}

}  // namespace

Region::Region(const win::RECT& rect) {
  if (!isEmpty(rect)) rects_.push_back(rect);
}

long Region::area() const {
  long total = 0;
  for (const auto& r : rects_) total += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
  return total;
}

win::RECT Region::bounds() const {
  if (rects_.empty()) return {};
  win::RECT b = rects_.front();
  for (const auto& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(), [x, y](const win::RECT& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

void Region::subtract(const win::RECT& rect) {
  if (isEmpty(rect)) return;
  std::vector<win::RECT> rest;
  for (const auto& r : rects_) appendOutside(r, rect, rest);
  rects_ = std::move(rest);
}

void Region::subtract(const Region& other) {
  for (const auto& r : other.rects_) subtract(r);
}

Region Region::intersected(const win::RECT& rect) const {
  Region result;
  for (const auto& r : rects_) {
    const win::RECT cut = overlap(r, rect);
    if (!isEmpty(cut)) result.rects_.push_back(cut);
  }
  return result;
}

Region Region::offset(int dx, int dy) const {
  Region result = *this;
  for (auto& r : result.rects_) {
    r.left = static_cast<std::int16_t>(r.left + dx);
    r.right = static_cast<std::int16_t>(r.right + dx);
    r.top = static_cast<std::int16_t>(r.top + dy);
    r.bottom = static_cast<std::int16_t>(r.bottom + dy);
  }
  return result;
}

Region difference(const Region& after, const Region& before) {
  Region result = after;
  result.subtract(before);
  return result;
}

}  // namespace tibo::sim
