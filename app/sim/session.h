// One run of tibo-sim: the real program in a simulated world, driven by a script, with its
// pictures.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/sim/options.h"

namespace tibo::simtool {

// Exit statuses: 0 done, 1 a file could not be written, 2 bad command line or script.
constexpr int kDone = 0;
constexpr int kCannotWrite = 1;
constexpr int kBadInput = 2;

// Runs what `options` say; the written files' paths go to `out`, one a line, problems to `err`.
int runSession(const ToolOptions& options, std::ostream& out, std::ostream& err);

// The whole tool: reads the command line, then runs.
int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tibo::simtool
