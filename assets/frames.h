// The cat's 33 sprite frames as constant data, in the order of their frame numbers.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "assets/text_art.h"

namespace tibo::assets {

inline constexpr std::size_t kFrameCount = 33;

// The frames' names, at most 13 characters each; a name's position is its frame number.
inline constexpr std::array<std::string_view, kFrameCount> kFrameNames{
    "SpaceXbm",     "Mati2Xbm",      "Jare2Xbm",      "Kaki1Xbm",      "Kaki2Xbm",
    "Mati3Xbm",     "Sleep1Xbm",     "Sleep2Xbm",     "AwakeXbm",      "Up1Xbm",
    "Up2Xbm",       "Down1Xbm",      "Down2Xbm",      "Left1Xbm",      "Left2Xbm",
    "Right1Xbm",    "Right2Xbm",     "UpLeft1Xbm",    "UpLeft2Xbm",    "UpRight1Xbm",
    "UpRight2Xbm",  "DownLeft1Xbm",  "DownLeft2Xbm",  "DownRight1Xbm", "DownRight2Xbm",
    "UpTogi1Xbm",   "UpTogi2Xbm",    "DownTogi1Xbm",  "DownTogi2Xbm",  "LeftTogi1Xbm",
    "LeftTogi2Xbm", "RightTogi1Xbm", "RightTogi2Xbm",
};

// All frames' bits, one block of 33 x 256 bytes in frame-number order. Frame 0 is empty:
// mask all 0, ink all 1.
extern const std::array<FrameBits, kFrameCount> kFrameBits;

}  // namespace tibo::assets
