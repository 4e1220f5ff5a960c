// The cat's 33 sprite frames as constant data, in the order of their frame numbers
// (engine/animation.h names them).
#pragma once

#include <array>
#include <cstddef>

#include "assets/text_art.h"
#include "engine/animation.h"

namespace tibo::assets {

// All frames' bits, one block of 33 x 256 bytes in frame-number order. Frame 0 is empty:
// mask all 0, ink all 1.
extern const std::array<FrameBits, kFrameCount> kFrameBits;

}  // namespace tibo::assets
