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

// Each frame's drawing under its own id.
constexpr std::array<FrameBits, kFrameCount> framesById() {
  std::array<FrameBits, kFrameCount> bits{};
  bits[kSpaceXbm] = emptyFrame();
  bits[kMati2Xbm] = art::kMati2;
  bits[kJare2Xbm] = art::kJare2;
  bits[kKaki1Xbm] = art::kKaki1;
  bits[kKaki2Xbm] = art::kKaki2;
  bits[kMati3Xbm] = art::kMati3;
  bits[kSleep1Xbm] = art::kSleep1;
  bits[kSleep2Xbm] = art::kSleep2;
  bits[kAwakeXbm] = art::kAwake;
  bits[kUp1Xbm] = art::kUp1;
  bits[kUp2Xbm] = art::kUp2;
  bits[kDown1Xbm] = art::kDown1;
  bits[kDown2Xbm] = art::kDown2;
  bits[kLeft1Xbm] = art::kLeft1;
  bits[kLeft2Xbm] = art::kLeft2;
  bits[kRight1Xbm] = art::kRight1;
  bits[kRight2Xbm] = art::kRight2;
  bits[kUpLeft1Xbm] = art::kUpLeft1;
  bits[kUpLeft2Xbm] = art::kUpLeft2;
  bits[kUpRight1Xbm] = art::kUpRight1;
  bits[kUpRight2Xbm] = art::kUpRight2;
  bits[kDownLeft1Xbm] = art::kDownLeft1;
  bits[kDownLeft2Xbm] = art::kDownLeft2;
  bits[kDownRight1Xbm] = art::kDownRight1;
  bits[kDownRight2Xbm] = art::kDownRight2;
  bits[kUpTogi1Xbm] = art::kUpTogi1;
  bits[kUpTogi2Xbm] = art::kUpTogi2;
  bits[kDownTogi1Xbm] = art::kDownTogi1;
  bits[kDownTogi2Xbm] = art::kDownTogi2;
  bits[kLeftTogi1Xbm] = art::kLeftTogi1;
  bits[kLeftTogi2Xbm] = art::kLeftTogi2;
  bits[kRightTogi1Xbm] = art::kRightTogi1;
  bits[kRightTogi2Xbm] = art::kRightTogi2;
  return bits;
}

}  // namespace

constinit const std::array<FrameBits, kFrameCount> kFrameBits = framesById();

}  // namespace tibo::assets
