// Areas of the simulated screen made of disjoint rectangles: what of a window shows, what a change
// uncovered.
#pragma once

#include <vector>

#include "platform/win.h"

namespace tibo::sim {

class Region {
 public:
  Region() = default;
  explicit Region(const win::RECT& rect);

  const std::vector<win::RECT>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  long area() const;
  win::RECT bounds() const;  // (0, 0, 0, 0) when empty
  bool contains(int x, int y) const;

  void subtract(const win::RECT& rect);
  void subtract(const Region& other);
  Region intersected(const win::RECT& rect) const;
  Region offset(int dx, int dy) const;

 private:
  std::vector<win::RECT> rects_;
};

// What of `after` was not in `before`.
Region difference(const Region& after, const Region& before);

}  // namespace tibo::sim
