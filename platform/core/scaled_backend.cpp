// A window system shown at a whole-number scale S: the program works in its own pixels on a
// screen S times smaller each way, and each of its pixels shows as an S by S block.
#include "platform/core/scaled_backend.h"

#include <algorithm>

#include "platform/core/scale_factor.h"

namespace tibo::win {

// Each drawing call goes to the wrapped backend with its rectangle multiplied by the scale, and
// the rectangles and points that come back are divided by it. Pixel copies pass through scratch_,
// which writePixels and readPixels share and resize on each call, so its contents mean nothing
// between calls. The constructor clamps the scale first and hands that one value to pictures_ and
// to the host, so that both directions agree. Since pictures_ is built from scale_, scale_ has to
// stay declared before it.
ScaledBackend::ScaledBackend(Backend& screen, ScaledHost& reports, int scale)
    : screen_(screen), scale_(std::clamp(scale, 1, kLargestScale)), pictures_(scale_) {
  reports.setScale(scale_);
  offer(screen.abilities());
}

void ScaledBackend::writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) {
  if (scale_ == 1) return screen_.writePixels(target, area, pixels, stride);
  if (area.empty()) return;
  const int width = area.width() * scale_;
  // The cast widens the product before it can overflow an int. At scale 3 an area of 10 by 2 takes
  // 30 * 2 * 3 = 180 pixels.
  scratch_.resize(static_cast<std::size_t>(width) * area.height() * scale_);
  for (int y = 0; y < area.height(); ++y) {
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    // Each source row owns scale_ rows of scratch: the first is filled block by block, the others
    // are copied from it. At scale 2 and an enlarged width of 20, source row 3 starts at 3 * 2 *
    // 20 = 120.
    Pixel* row = scratch_.data() + static_cast<std::ptrdiff_t>(y) * scale_ * width;
    for (int x = 0; x < area.width(); ++x) std::fill_n(row + x * scale_, scale_, from[x]);
    for (int copy = 1; copy < scale_; ++copy) std::copy_n(row, width, row + copy * width);
  }
  screen_.writePixels(target, scaledUp(area, scale_), scratch_.data(), width);
}

// Each of the program's pixels reads as the top-left one of its block.
void ScaledBackend::readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) {
  if (scale_ == 1) return screen_.readPixels(target, area, pixels, stride);
  if (area.empty()) return;
  const int width = area.width() * scale_;
  scratch_.resize(static_cast<std::size_t>(width) * area.height() * scale_);
  screen_.readPixels(target, scaledUp(area, scale_), scratch_.data(), width);
  for (int y = 0; y < area.height(); ++y) {
    const Pixel* row = scratch_.data() + static_cast<std::ptrdiff_t>(y) * scale_ * width;
    for (int x = 0; x < area.width(); ++x)
      pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = row[x * scale_];
  }
}

void ScaledBackend::fillPixels(HWND target, const RECT& area, Pixel colour) {
  screen_.fillPixels(target, scaledUp(area, scale_), colour);
}

// `area` is in the program's pixels, but `pixels` and `stride` already count the screen's, so the
// caller supplies scale_ times as many columns and rows as `area` has.
void ScaledBackend::writeFinePixels(HWND target, const RECT& area, const Pixel* pixels,
                                    int stride) {
  screen_.writePixels(target, scaledUp(area, scale_), pixels, stride);
}

void ScaledBackend::drawIcon(HWND target, int x, int y, const IconResource& icon) {
  screen_.drawIcon(target, x * scale_, y * scale_, pictures_.icon(icon));
}

void ScaledBackend::paintDesktop(const RECT& area) { screen_.paintDesktop(scaledUp(area, scale_)); }

bool ScaledBackend::createWindow(NativeWindow& window) {
  if (scale_ == 1) return screen_.createWindow(window);
  // The backend works on a copy, so that `requested` stays in the program's pixels and a failure
  // leaves the caller's window as it was.
  NativeWindow native = window;
  if (window.requested.left == CW_USEDEFAULT) {
    // The backend chooses the place; the size asked for is still the program's.
    native.requested =
        clampedRect(CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT + static_cast<long long>(window.requested.width()) * scale_,
                    CW_USEDEFAULT + static_cast<long long>(window.requested.height()) * scale_);
  } else {
    native.requested = scaledUp(window.requested, scale_);
  }
  if (!screen_.createWindow(native)) return false;
  // Rounds outwards: at scale 2, edges 5 and 9 become 2 and 5.
  window.windowRect = scaledDown(native.windowRect, scale_);
  window.clientRect = scaledDown(native.clientRect, scale_);
  return true;
}

void ScaledBackend::setCursor(HWND window, const CursorResource* cursor) {
  screen_.setCursor(window, cursor ? &pictures_.cursor(*cursor) : nullptr);
}

bool ScaledBackend::foreignActiveWindow(RECT* outer) {
  RECT there;
  // When this gives false, `outer` is left unwritten.
  if (!outer || !screen_.foreignActiveWindow(&there)) return false;
  *outer = scaledDown(there, scale_);
  return true;
}

POINT ScaledBackend::cursorPos() { return scaledDown(screen_.cursorPos(), scale_); }

}  // namespace tibo::win
