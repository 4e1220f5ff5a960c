// The random source of one instance: a linear congruential generator.
#include "engine/random.h"

namespace tibo {

void seedRandom(RandomSource& random, std::uint16_t seed) { random.seed = seed; }

int nextRandom(RandomSource& random) {
  random.seed = random.seed * 214013u + 2531011u;  // modulo 2^32 by unsigned arithmetic
  return static_cast<int>((random.seed >> 16) & 32767u);
}

}  // namespace tibo
