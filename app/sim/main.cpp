// tibo-sim: runs Tibo headless in the simulated window system from a script and writes pictures of
// the run.
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/session.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return tibo::simtool::runTool(arguments, std::cout, std::cerr);
}
