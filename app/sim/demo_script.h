// The demo that `tibo-sim --demo` runs: scripts/demo.script and its starting profile, built in.
#pragma once

#include <string_view>

namespace tibo::simtool {

std::string_view demoScript();
std::string_view demoProfile();

}  // namespace tibo::simtool
