// The frame each behaviour state shows at a given tick.
#include "engine/animation.h"

namespace tibo {

const AnimationRow kAnimationTable[kStateCount] = {
    {kMati2Xbm, kMati2Xbm},            // Still
    {kJare2Xbm, kMati2Xbm},            // Groom
    {kKaki1Xbm, kKaki2Xbm},            // Scratch
    {kMati3Xbm, kMati3Xbm},            // Yawn
    {kSleep1Xbm, kSleep2Xbm},          // Sleep
    {kAwakeXbm, kAwakeXbm},            // Awake
    {kUp1Xbm, kUp2Xbm},                // RunUp
    {kDown1Xbm, kDown2Xbm},            // RunDown
    {kLeft1Xbm, kLeft2Xbm},            // RunLeft
    {kRight1Xbm, kRight2Xbm},          // RunRight
    {kUpLeft1Xbm, kUpLeft2Xbm},        // RunUpLeft
    {kUpRight1Xbm, kUpRight2Xbm},      // RunUpRight
    {kDownLeft1Xbm, kDownLeft2Xbm},    // RunDownLeft
    {kDownRight1Xbm, kDownRight2Xbm},  // RunDownRight
    {kUpTogi1Xbm, kUpTogi2Xbm},        // ClawUp
    {kDownTogi1Xbm, kDownTogi2Xbm},    // ClawDown
    {kLeftTogi1Xbm, kLeftTogi2Xbm},    // ClawLeft
    {kRightTogi1Xbm, kRightTogi2Xbm},  // ClawRight
};

FrameId frameFor(BehaviourState state, std::int16_t tickCount) {
  if (!isValidState(state)) state = BehaviourState::Still;
  const AnimationRow& row = kAnimationTable[static_cast<int>(state)];
  // A sleeping cat holds each frame for four ticks; every other state alternates per tick.
  const bool showB = state == BehaviourState::Sleep ? tickCount % 8 > 3 : tickCount % 2 != 0;
  return showB ? row.b : row.a;
}

}  // namespace tibo
