// The World record: everything one cat knows about itself and its play area.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace tibo {

// One per running instance, alive for the whole run; coordinates are those of
// the play area (the client area of the window the cat lives in).
struct World {
  BehaviourState state = BehaviourState::Still;
  std::int16_t tickCount = 0;    // 0..9998, wrapping; picks the animation frame
  std::int16_t stateAge = 0;     // 0..9999, every second tick, saturating
  Point catPos;                  // top-left corner of the 32 by 32 sprite
  Point drawnPos;                // catPos at the last draw; the renderer writes it
  Point velocity;                // step per tick while running
  Point target;                  // where the feet (catPos + (16, 32)) head for
  Point prevTarget;              // target at the start of the current tick
  std::int32_t speed = 800;      // fiftieths of a pixel per tick: 16 pixels
  std::int16_t wanderMode = 0;   // 0 chasing, 1 wandering, 2 homing
  Direction wanderGoal = 0;      // direction to turn toward, -1 for none
  Direction wanderHeading = 0;   // direction 0..7 the wandering cat runs
  std::int16_t contactSide = 0;  // side of the active window last pushed out to, 0 none
  Rect playArea;                 // left and top are 0
  Point centre;
  std::int16_t spleen = 0;  // chance of starting to wander
  std::int16_t egoism = 0;  // stubbornness while wandering
  WindowState windowState = WindowState::Normal;
};

// The cat's sprite is this many pixels wide and high; its feet are at catPos + (16, 32).
constexpr int kCatSize = 32;
constexpr Point kFeetOffset{16, 32};

}  // namespace tibo
