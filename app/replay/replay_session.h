// A replay run: the scripted world, the commands that change it and one output line per tick.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/random.h"
#include "engine/surroundings.h"
#include "engine/world.h"

namespace tibo::replay {

// The scripted surroundings: a pointer and an active window in play-area
// coordinates, and a renderer that only notes the frame.
class ScriptedSurroundings : public Surroundings {
 public:
  explicit ScriptedSurroundings(World& world) : world_(world) {}

  Point pointer;
  std::optional<Rect> activeWindow;
  FrameId lastFrame = 0;

  Point pointerIn(WindowRef) override { return pointer; }
  std::optional<Rect> activeWindowRect() override { return activeWindow; }
  WindowRef desktopWindow() override;
  void drawCat(WindowRef window, Point pos, FrameId frame) override;

 private:
  World& world_;
};

// No bound on the ticks of a run.
inline constexpr std::int64_t kNoTickLimit = INT64_MAX;

class ReplaySession {
 public:
  // tickLimit bounds the ticks of the whole run: a `tick` line runs only those still allowed.
  explicit ReplaySession(std::FILE* out, std::int64_t tickLimit = kNoTickLimit)
      : out_(out), tickLimit_(tickLimit) {}

  // Runs one script line; on a bad line returns false and sets error (without the line number).
  bool runLine(std::string_view line, std::string& error);

 private:
  using Fields = std::span<const std::string_view>;
  bool runCommand(std::string_view name, Fields args, std::string& error);
  bool runActive(Fields args, std::string& error);
  void runTicks(std::int64_t count);
  void printTick();

  std::FILE* out_;
  std::int64_t tickLimit_;
  World world_;
  RandomSource random_;
  ScriptedSurroundings surroundings_{world_};
  std::int64_t ticksRun_ = 0;
};

// Runs a whole script; 0 on success, 2 after reporting a bad line on err.
int runScript(std::istream& in, std::FILE* out, std::FILE* err,
              std::int64_t tickLimit = kNoTickLimit);

}  // namespace tibo::replay
