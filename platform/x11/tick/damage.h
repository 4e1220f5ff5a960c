// What a window was last sent, so that a write sends only the pixels that differ from it.
#pragma once

#include <vector>

#include "platform/core/backend.h"

namespace tibo::x11 {

// The bounding box, within `area`, of the pixels that differ from `known` (whose pixels are
// `knownPixels`, rows `knownStride` apart); a pixel outside `known` differs. Empty when none
// does.
win::RECT changedBounds(const win::RECT& area, const win::Pixel* pixels, int stride,
                        const win::RECT& known, const win::Pixel* knownPixels, int knownStride);

// The pixels one window was last sent, over the area they were sent to.
class WindowDamage {
 public:
  // The part of `area` that needs sending for the window to show `pixels` there: the bounding
  // box of what differs from what was sent before. From then on `area` holds `pixels`.
  win::RECT toSend(const win::RECT& area, const win::Pixel* pixels, int stride);
  // The window's pixels changed otherwise (a fill, an icon, an exposure, a resize).
  void forget() { known_ = win::RECT{}; }

 private:
  win::RECT known_{};
  std::vector<win::Pixel> pixels_;
};

}  // namespace tibo::x11
