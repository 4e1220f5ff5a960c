// The read ahead round the last drawing, through its own shared-memory buffer.
#include "platform/x11/tick/screen_prefetch.h"

#include <algorithm>

#include "platform/x11/placement.h"

namespace tibo::x11 {

namespace {
// How far round the last drawing the next reads fall: the cat's save-under reaches 16 pixels
// past the cat, and the cat moves at most 16 pixels a tick on each axis.
constexpr int kMargin = 32;

win::RECT grownWithin(const win::RECT& r, int by, const win::RECT& bounds) {
  return clampedRect(r.left - by, r.top - by, r.right + by, r.bottom + by).intersected(bounds);
}
}  // namespace

ScreenPrefetch::ScreenPrefetch(Display* display, int screen, const PixelFormat& format,
                               bool trySharedMemory, SecondConnection& link)
    : transfer_(display, screen, format, trySharedMemory, link) {}

void ScreenPrefetch::damaged(const win::RECT& area) {
  if (area.empty()) return;
  drawn_ = drawn_.united(area);
  current_ = false;
}

void ScreenPrefetch::prefetch(Window root, const win::RECT& screen) {
  if (drawn_.empty()) return;
  const win::RECT wanted = grownWithin(drawn_, kMargin, screen);
  drawn_ = win::RECT{};
  if (wanted.empty()) return;
  current_ = transfer_.prefetch(root, wanted.left, wanted.top, wanted.width(), wanted.height());
  asked_ = wanted;
}

bool ScreenPrefetch::read(const win::RECT& area, Pixel* pixels, int stride) {
  if (!current_ || !transfer_.prefetchArrived() || !asked_.contains(area)) return false;
  transfer_.copyPrefetched(area.left - asked_.left, area.top - asked_.top, area.width(),
                           area.height(), pixels, stride);
  return true;
}

}  // namespace tibo::x11
