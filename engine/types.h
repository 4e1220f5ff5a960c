// Value types shared by the behaviour engine and its hosts: directions, states, frames, and the
// points and rectangles of engine/geometry.h.
#pragma once

#include <cstdint>

#include "engine/geometry.h"

namespace tibo {

// A compass code; consecutive codes are neighbouring compass points, so a turn
// by one step is +-1 modulo 8. Wander goals may hold values outside -1..7.
using Direction = std::int16_t;
namespace direction {
constexpr Direction None = -1;
constexpr Direction DownLeft = 0;
constexpr Direction Down = 1;
constexpr Direction DownRight = 2;
constexpr Direction Right = 3;
constexpr Direction UpRight = 4;
constexpr Direction Up = 5;
constexpr Direction UpLeft = 6;
constexpr Direction Left = 7;
}  // namespace direction

// Any 16-bit value can be stored; values outside 0..17 are bad states that the tick repairs.
enum class BehaviourState : std::int16_t {
  Still = 0,
  Groom = 1,
  Scratch = 2,
  Yawn = 3,
  Sleep = 4,
  Awake = 5,
  RunUp = 6,
  RunDown = 7,
  RunLeft = 8,
  RunRight = 9,
  RunUpLeft = 10,
  RunUpRight = 11,
  RunDownLeft = 12,
  RunDownRight = 13,
  ClawUp = 14,
  ClawDown = 15,
  ClawLeft = 16,
  ClawRight = 17,
};

constexpr int kStateCount = 18;

constexpr bool isValidState(BehaviourState state) {
  return static_cast<int>(state) >= 0 && static_cast<int>(state) < kStateCount;
}

constexpr bool isRunning(BehaviourState state) {
  return state >= BehaviourState::RunUp && state <= BehaviourState::RunDownRight;
}

// Index of a sprite frame, 0..32; engine/animation.h names them.
using FrameId = std::uint8_t;

// Placement of the host window; held as a 16-bit value like the profile key.
enum class WindowState : std::int16_t {
  DesktopMode = 1,  // first instance minimised: the cat runs on the desktop
  Minimised = 2,
  Normal = 3,
  Maximised = 4,
};

}  // namespace tibo
