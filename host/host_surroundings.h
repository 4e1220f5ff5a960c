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

  // What the last tick read: the pointer on the screen, and the active window.
  Point lastPointer() const { return lastPointer_; }
  const std::optional<Rect>& lastActiveWindow() const { return lastActiveWindow_; }

 private:
  Instance& instance_;
  Point lastPointer_;
  std::optional<Rect> lastActiveWindow_;
};

}  // namespace tibo::host
