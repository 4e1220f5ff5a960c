// tibo-replay: reads a script on standard input and prints the cat's world after every tick.
#include <iostream>

#include "app/replay/replay_session.h"

int main() {
  std::ios::sync_with_stdio(false);
  return tibo::replay::runScript(std::cin, stdout, stderr);
}
