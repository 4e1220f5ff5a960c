// Where a window DC's pixels go: a top-level window's straight to the backend, a child's into its
// top-level window.
#include "platform/core/window_pixels.h"

#include <algorithm>

#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// Moved by (dx, dy), each edge held in the 16-bit range.
RECT moved(const RECT& r, int dx, int dy) {
  return clampedRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

void blacken(Pixel* pixels, int stride, int width, int height) {
  // Rows start stride pixels apart and only width of each is written: with stride 8, row 2 starts
  // at pixel 16.
  for (int y = 0; y < height; ++y)
    std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, Pixel{0});
}

}  // namespace

// Places a child by subtracting its top-level window's client origin from its screen rectangle. An
// unknown window is treated like a top-level one and left to the backend; a child whose top-level
// window has no record gets native 0, which callers skip.
WindowPixels::Target WindowPixels::targetOf(HWND window) {
  const WindowRecord* record = findWindow(system_, window);
  if (!record || record->parent == 0) return Target{window, 0, 0, RECT{}, false};
  const HWND top = topLevelOf(system_, window);
  const WindowRecord* topRecord = findWindow(system_, top);
  if (!topRecord) return Target{0, 0, 0, RECT{}, true};
  const int originX = topRecord->clientRect.left;
  const int originY = topRecord->clientRect.top;
  // With the top-level client area at 100,50, a child at 130,90-190,120 gets the clip 30,40-90,70
  // and the offset 30,40.
  RECT clip = moved(record->clientRect, -originX, -originY);
  // Each parent in between cuts the clip further, so a child reaching past its panel does not draw
  // over the neighbours.
  for (const WindowRecord* at = findWindow(system_, record->parent); at && at->parent != 0;
       at = findWindow(system_, at->parent))
    clip = clip.intersected(moved(at->clientRect, -originX, -originY));
  clip = clip.intersected(clientArea(*topRecord));
  return Target{top, record->clientRect.left - originX, record->clientRect.top - originY, clip,
                true};
}

void WindowPixels::put(HWND window, const RECT& area, const Pixel* pixels, int stride, int scale,
                       Put call) {
  Backend& backend = system_.backend();
  const Target target = targetOf(window);
  if (!target.child) return (backend.*call)(window, area, pixels, stride);
  const RECT there = moved(area, target.dx, target.dy);
  const RECT shown = there.intersected(target.clip);
  if (target.native == 0 || shown.empty()) return;
  // Where the clip cuts the top or left, the source starts later by the same amount times scale: 3
  // rows and 10 columns cut at scale 2 skip 6 rows of stride and 20 pixels.
  const Pixel* first = pixels +
                       static_cast<std::ptrdiff_t>(shown.top - there.top) * scale * stride +
                       (shown.left - there.left) * scale;
  (backend.*call)(target.native, shown, first, stride);
}

void WindowPixels::write(HWND window, const RECT& area, const Pixel* pixels, int stride) {
  put(window, area, pixels, stride, 1, &Backend::writePixels);
}

void WindowPixels::writeFine(HWND window, const RECT& area, const Pixel* pixels, int stride) {
  // Held to at least 1, since put multiplies its source offsets by it.
  put(window, area, pixels, stride, std::max(1, system_.backend().pixelScale()),
      &Backend::writeFinePixels);
}

void WindowPixels::read(HWND window, const RECT& area, Pixel* pixels, int stride) {
  const Target target = targetOf(window);
  if (!target.child) return system_.backend().readPixels(window, area, pixels, stride);
  const RECT there = moved(area, target.dx, target.dy);
  const RECT shown = there.intersected(target.clip);
  // Before the return below, so an area wholly out of sight comes back black; otherwise the
  // visible part is read over the black.
  if (!(shown == there)) blacken(pixels, stride, area.width(), area.height());
  if (target.native == 0 || shown.empty()) return;
  Pixel* first = pixels + static_cast<std::ptrdiff_t>(shown.top - there.top) * stride +
                 (shown.left - there.left);
  system_.backend().readPixels(target.native, shown, first, stride);
}

void WindowPixels::fill(HWND window, const RECT& area, Pixel colour) {
  const Target target = targetOf(window);
  if (!target.child) return system_.backend().fillPixels(window, area, colour);
  // One colour has no source position, so the clipped rectangle is all that is needed.
  const RECT shown = (moved(area, target.dx, target.dy)).intersected(target.clip);
  if (target.native != 0 && !shown.empty())
    system_.backend().fillPixels(target.native, shown, colour);
}

// A child's icon lands at its place in the top-level window; controls draw their icons into
// memory first, so no clip is needed here.
void WindowPixels::drawIcon(HWND window, int x, int y, const IconResource& icon) {
  const Target target = targetOf(window);
  if (!target.child) return system_.backend().drawIcon(window, x, y, icon);
  if (target.native != 0)
    system_.backend().drawIcon(target.native, x + target.dx, y + target.dy, icon);
}

}  // namespace tibo::win
