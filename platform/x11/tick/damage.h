// The part of a write that differs from what its target already shows.
#pragma once

#include "platform/core/backend.h"

namespace tibo::x11 {

// The bounding box, within `area`, of the pixels that differ from `known` (whose pixels are
// `knownPixels`, rows `knownStride` apart); a pixel outside `known` differs. Empty when none
// does.
win::RECT changedBounds(const win::RECT& area, const win::Pixel* pixels, int stride,
                        const win::RECT& known, const win::Pixel* knownPixels, int knownStride);

}  // namespace tibo::x11
