// The command line of tibo-sim: what to run, for how long, and which pictures to write where.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tibo::simtool {

struct ToolOptions {
  std::string outDir = ".";                // pictures and the final profile go here
  std::optional<std::string> profileFile;  // the profile's starting content; none: empty
  int screenWidth = 640;
  int screenHeight = 480;
  int scale = 1;  // the desktop's scale: the program sees the screen this many times smaller
  std::uint32_t secondsAfter = 5;        // run on this long after the script's last event
  std::vector<std::uint32_t> shotTimes;  // --at: shot-<ms>.png at each
  std::string animationPath;             // --animate; empty: none
  int framesPerSecond = 8;
  bool drawPointer = true;             // the pointer drawn into every picture
  std::uint32_t seedTime = 631152000;  // the world's calendar at clock 0
  std::string scriptPath;              // empty with --demo
  bool demo = false;                   // the built-in demo script and profile
};

struct CommandLine {
  enum class Outcome { Run, Help, Error } outcome = Outcome::Error;
  ToolOptions options;
  std::string problem;  // with Outcome::Error: what was wrong, in one line
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace tibo::simtool
