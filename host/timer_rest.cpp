// The ticks that a resting pointer leaves alone, and running them when the timer wakes.
#include "host/timer_rest.h"

#include "engine/tick.h"
#include "host/instance.h"
#include "host/main_window.h"
#include "render/compositor.h"

namespace tibo::host {

namespace {

// About a second: the window system looks at a resting pointer about that often anyway.
constexpr win::UINT kLongestRest = 8;

// The surroundings as the last tick found them. A draw that would change the screen is noted,
// and made only when `drawer` is given.
class RestingSurroundings final : public Surroundings {
 public:
  RestingSurroundings(const Instance& self, World& world, Surroundings* drawer)
      : self_(self), world_(world), drawer_(drawer) {}

  Point pointerIn(WindowRef window) override {
    Point p = self_.surroundings.lastPointer();
    win::ScreenToClient(window, &p);
    return p;
  }
  std::optional<Rect> activeWindowRect() override { return self_.surroundings.lastActiveWindow(); }
  WindowRef desktopWindow() override { return self_.desktopWindow; }
  void drawCat(WindowRef window, Point pos, FrameId frame) override {
    if (!render::drawChanges(self_.renderer, world_, window, pos, frame)) return;
    changed_ = true;
    if (drawer_) drawer_->drawCat(window, pos, frame);
    world_.drawnPos = pos;
  }

  bool changed() const { return changed_; }

 private:
  const Instance& self_;
  World& world_;
  Surroundings* drawer_;
  bool changed_ = false;
};

// The rested ticks: none draws, unless something changed the cat meanwhile.
void runQuietTicks(Instance& self, win::HWND window, win::UINT count) {
  RestingSurroundings resting(self, self.world, &self.surroundings);
  for (win::UINT i = 0; i < count; ++i) tick(self.world, self.random, resting, window);
}

}  // namespace

win::UINT quietTicks(const Instance& self, win::HWND window, win::UINT limit) {
  World world = self.world;
  RandomSource random = self.random;
  RestingSurroundings resting(self, world, nullptr);
  win::UINT quiet = 0;
  for (; quiet < limit; ++quiet) {
    tick(world, random, resting, window);
    if (resting.changed()) break;
  }
  return quiet;
}

void restAfterTick(Instance& self, win::HWND window) {
  if (self.dialogOpen) return;  // a dialog may change the cat between ticks
  const win::UINT quiet = quietTicks(self, window, kLongestRest);
  if (quiet > 0) self.timerResting = win::RestTimer(window, kTimerId, quiet) > 0;
}

void endRest(Instance& self, win::HWND window) {
  if (!self.timerResting) return;
  self.timerResting = false;
  runQuietTicks(self, window, win::RestTimer(window, kTimerId, 0));
}

}  // namespace tibo::host
