// Gathers the drawn frames into the one block of frame bits, in frame-number order.
#include "assets/frames.h"

#include "assets/frame_art_clawing.h"
#include "assets/frame_art_running.h"
#include "assets/frame_art_sitting.h"

namespace tibo::assets {
namespace {

// No cat at all: every pixel outside the body and without a line.
constexpr FrameBits emptyFrame() {
  FrameBits bits{};
  for (std::size_t i = kFrameBytes / 2; i < kFrameBytes; ++i) bits[i] = 0xFF;
  return bits;
}

}  // namespace

constinit const std::array<FrameBits, kFrameCount> kFrameBits{
    emptyFrame(),    art::kMati2,      art::kJare2,      art::kKaki1,      art::kKaki2,
    art::kMati3,     art::kSleep1,     art::kSleep2,     art::kAwake,      art::kUp1,
    art::kUp2,       art::kDown1,      art::kDown2,      art::kLeft1,      art::kLeft2,
    art::kRight1,    art::kRight2,     art::kUpLeft1,    art::kUpLeft2,    art::kUpRight1,
    art::kUpRight2,  art::kDownLeft1,  art::kDownLeft2,  art::kDownRight1, art::kDownRight2,
    art::kUpTogi1,   art::kUpTogi2,    art::kDownTogi1,  art::kDownTogi2,  art::kLeftTogi1,
    art::kLeftTogi2, art::kRightTogi1, art::kRightTogi2,
};

}  // namespace tibo::assets
