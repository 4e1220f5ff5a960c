// What a tick reads from the window system and hands to the renderer, for one instance.
#pragma once

#include <optional>

#include "engine/surroundings.h"

namespace tibo::host {

struct Instance;

class HostSurroundings final : public Surroundings {
 public:
  explicit HostSurroundings(Instance& instance) : instance_(instance) {}

  Point pointerIn(WindowRef window) override;
  std::optional<Rect> activeWindowRect() override;
  WindowRef desktopWindow() override;
  void drawCat(WindowRef window, Point pos, FrameId frame) override;

 private:
  Instance& instance_;
};

}  // namespace tibo::host
