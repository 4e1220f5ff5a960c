// A scripted host for engine tests: a fixed pointer and active window, and a renderer that records.
#pragma once

#include <optional>

#include "engine/surroundings.h"
#include "engine/world.h"

namespace tibo::testing {

// The two handles differ from each other and from 0, the initial value of the recorded windows, so
// a test can tell which window was used, or that none was.
constexpr WindowRef kHostWindow = 7;
constexpr WindowRef kDesktopWindow = 1;

// Keeps a reference to the world, which must outlive it.
class FakeSurroundings : public Surroundings {
 public:
  explicit FakeSurroundings(World& world) : world_(world) {}

  Point pointer;
  // Empty until a test sets it, which means no obstacle.
  std::optional<Rect> activeWindow;
  WindowRef lastPointerWindow = 0;
  WindowRef lastDrawWindow = 0;
  Point lastDrawPos;
  FrameId lastFrame = 0;
  int draws = 0;

  Point pointerIn(WindowRef window) override {
    lastPointerWindow = window;
    return pointer;
  }
  std::optional<Rect> activeWindowRect() override { return activeWindow; }
  WindowRef desktopWindow() override { return kDesktopWindow; }
  void drawCat(WindowRef window, Point pos, FrameId frame) override {
    lastDrawWindow = window;
    lastDrawPos = pos;
    lastFrame = frame;
    ++draws;
    // The renderer's part of the contract: isStuck compares catPos with drawnPos, so a stale value
    // would mislead it.
    world_.drawnPos = pos;
  }

 private:
  World& world_;
};

}  // namespace tibo::testing
