// The command line of tibo: the X display to use and the scale to show the cat at, or a request
// for the help or the version.
#pragma once

#include <span>
#include <string>

namespace tibo::program {

struct CommandLine {
  enum class Outcome { Run, Help, Version, Error } outcome = Outcome::Run;
  const char* display = nullptr;  // with Outcome::Run; nullptr: the one $DISPLAY names
  int scale = 0;                  // with Outcome::Run: 1 to 4; 0: the desktop's own
  std::string problem;            // with Outcome::Error: what was wrong, in a few words
};

// Reads the arguments that follow the program's name.
CommandLine parseCommandLine(std::span<char* const> arguments);

// The one line on standard error for a bad command line.
std::string usageLine(const std::string& problem);
// What --help prints; `profilePath` is where this user's settings live.
std::string helpText(const std::string& profilePath);
// What --version prints.
std::string versionLine();

}  // namespace tibo::program
