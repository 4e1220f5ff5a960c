// The sprite frames by name and the frame each behaviour state shows at a given tick.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/types.h"

namespace tibo {

// The frame catalogue, in FrameId order: FRAME(name) for each frame. Frame 0, SpaceXbm, is
// empty; no state shows it.
#define TIBO_FRAME_CATALOGUE(FRAME) \
  FRAME(SpaceXbm)                   \
  FRAME(Mati2Xbm)                   \
  FRAME(Jare2Xbm)                   \
  FRAME(Kaki1Xbm)                   \
  FRAME(Kaki2Xbm)                   \
  FRAME(Mati3Xbm)                   \
  FRAME(Sleep1Xbm)                  \
  FRAME(Sleep2Xbm)                  \
  FRAME(AwakeXbm)                   \
  FRAME(Up1Xbm)                     \
  FRAME(Up2Xbm)                     \
  FRAME(Down1Xbm)                   \
  FRAME(Down2Xbm)                   \
  FRAME(Left1Xbm)                   \
  FRAME(Left2Xbm)                   \
  FRAME(Right1Xbm)                  \
  FRAME(Right2Xbm)                  \
  FRAME(UpLeft1Xbm)                 \
  FRAME(UpLeft2Xbm)                 \
  FRAME(UpRight1Xbm)                \
  FRAME(UpRight2Xbm)                \
  FRAME(DownLeft1Xbm)               \
  FRAME(DownLeft2Xbm)               \
  FRAME(DownRight1Xbm)              \
  FRAME(DownRight2Xbm)              \
  FRAME(UpTogi1Xbm)                 \
  FRAME(UpTogi2Xbm)                 \
  FRAME(DownTogi1Xbm)               \
  FRAME(DownTogi2Xbm)               \
  FRAME(LeftTogi1Xbm)               \
  FRAME(LeftTogi2Xbm)               \
  FRAME(RightTogi1Xbm)              \
  FRAME(RightTogi2Xbm)

// The frame ids by name: kSpaceXbm is 0, kMati2Xbm 1, and so on.
enum FrameName : FrameId {
#define TIBO_FRAME_ID(name) k##name,
  TIBO_FRAME_CATALOGUE(TIBO_FRAME_ID)
#undef TIBO_FRAME_ID
};

inline constexpr int kFrameCount = 0
#define TIBO_FRAME_ONE(name) +1
    TIBO_FRAME_CATALOGUE(TIBO_FRAME_ONE)
#undef TIBO_FRAME_ONE
    ;

// The frames' names, at most 13 characters each; they identify the frames and play no part in
// the drawing.
inline constexpr std::array<std::string_view, kFrameCount> kFrameNames{
#define TIBO_FRAME_NAME(name) #name,
    TIBO_FRAME_CATALOGUE(TIBO_FRAME_NAME)
#undef TIBO_FRAME_NAME
};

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
