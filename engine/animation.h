// The sprite frames by name and the frame each behaviour state shows at a given tick.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace tibo {

// Frame ids in catalogue order.
constexpr FrameId kSpaceXbm = 0;  // empty; no state shows it
constexpr FrameId kMati2Xbm = 1;
constexpr FrameId kJare2Xbm = 2;
constexpr FrameId kKaki1Xbm = 3;
constexpr FrameId kKaki2Xbm = 4;
constexpr FrameId kMati3Xbm = 5;
constexpr FrameId kSleep1Xbm = 6;
constexpr FrameId kSleep2Xbm = 7;
constexpr FrameId kAwakeXbm = 8;
constexpr FrameId kUp1Xbm = 9;
constexpr FrameId kUp2Xbm = 10;
constexpr FrameId kDown1Xbm = 11;
constexpr FrameId kDown2Xbm = 12;
constexpr FrameId kLeft1Xbm = 13;
constexpr FrameId kLeft2Xbm = 14;
constexpr FrameId kRight1Xbm = 15;
constexpr FrameId kRight2Xbm = 16;
constexpr FrameId kUpLeft1Xbm = 17;
constexpr FrameId kUpLeft2Xbm = 18;
constexpr FrameId kUpRight1Xbm = 19;
constexpr FrameId kUpRight2Xbm = 20;
constexpr FrameId kDownLeft1Xbm = 21;
constexpr FrameId kDownLeft2Xbm = 22;
constexpr FrameId kDownRight1Xbm = 23;
constexpr FrameId kDownRight2Xbm = 24;
constexpr FrameId kUpTogi1Xbm = 25;
constexpr FrameId kUpTogi2Xbm = 26;
constexpr FrameId kDownTogi1Xbm = 27;
constexpr FrameId kDownTogi2Xbm = 28;
constexpr FrameId kLeftTogi1Xbm = 29;
constexpr FrameId kLeftTogi2Xbm = 30;
constexpr FrameId kRightTogi1Xbm = 31;
constexpr FrameId kRightTogi2Xbm = 32;
constexpr int kFrameCount = 33;

// The two frames a state alternates between.
struct AnimationRow {
  FrameId a;
  FrameId b;
};

// One row per state, in BehaviourState order.
extern const AnimationRow kAnimationTable[kStateCount];

// The frame to draw; a state outside 0..17 shows the frames of Still.
FrameId frameFor(BehaviourState state, std::int16_t tickCount);

}  // namespace tibo
