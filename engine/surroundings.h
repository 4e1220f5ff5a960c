// What the engine needs from its host: the pointer, the active window, the desktop and a renderer.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/types.h"

namespace tibo {

using WindowRef = std::uint16_t;  // opaque window handle of the host

class Surroundings {
 public:
  virtual ~Surroundings() = default;
  // The pointer in the window's client coordinates; may lie outside the client area.
  virtual Point pointerIn(WindowRef window) = 0;
  // Screen coordinates; nullopt when no window is active, which means no obstacle.
  virtual std::optional<Rect> activeWindowRect() = 0;
  virtual WindowRef desktopWindow() = 0;
  // The renderer: draws the frame at pos and must leave World::drawnPos equal to pos.
  virtual void drawCat(WindowRef window, Point pos, FrameId frame) = 0;
};

}  // namespace tibo
