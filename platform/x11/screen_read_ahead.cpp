// The read ahead round the last drawing, through its own shared-memory buffer.
#include "platform/x11/screen_read_ahead.h"

#include <algorithm>

#include "platform/x11/placement.h"

namespace tibo::x11 {

namespace {
// How far round the last drawing the next reads fall: the cat's save-under reaches 16 pixels
// past the cat, and the cat moves at most 16 pixels a tick on each axis.
constexpr int kMargin = 32;

bool isEmpty(const win::RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

win::RECT bounding(const win::RECT& a, const win::RECT& b) {
  if (isEmpty(a)) return b;
  return rectFrom(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

win::RECT grownWithin(const win::RECT& r, int by, const win::RECT& bounds) {
  return rectFrom(std::max(r.left - by, static_cast<int>(bounds.left)),
                  std::max(r.top - by, static_cast<int>(bounds.top)),
                  std::min(r.right + by, static_cast<int>(bounds.right)),
                  std::min(r.bottom + by, static_cast<int>(bounds.bottom)));
}

bool holds(const win::RECT& outer, const win::RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
}  // namespace

ScreenReadAhead::ScreenReadAhead(Display* display, int screen, const PixelFormat& format,
                                 bool trySharedMemory)
    : transfer_(display, screen, format, trySharedMemory) {}

void ScreenReadAhead::drewAt(const win::RECT& area) {
  if (isEmpty(area)) return;
  drawn_ = bounding(drawn_, area);
  current_ = false;
}

void ScreenReadAhead::askAhead(Window root, const win::RECT& screen) {
  if (isEmpty(drawn_)) return;
  const win::RECT wanted = grownWithin(drawn_, kMargin, screen);
  drawn_ = win::RECT{};
  if (isEmpty(wanted)) return;
  current_ = transfer_.getAhead(root, wanted.left, wanted.top, wanted.right - wanted.left,
                                wanted.bottom - wanted.top);
  asked_ = wanted;
}

bool ScreenReadAhead::read(const win::RECT& area, Pixel* pixels, int stride) {
  if (!current_ || !transfer_.aheadArrived() || !holds(asked_, area)) return false;
  transfer_.copyAhead(area.left - asked_.left, area.top - asked_.top, area.right - area.left,
                      area.bottom - area.top, pixels, stride);
  return true;
}

}  // namespace tibo::x11
