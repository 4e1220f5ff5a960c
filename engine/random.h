// The random source of one instance: a linear congruential generator.
#pragma once

#include <cstdint>

namespace tibo {

struct RandomSource {
  std::uint32_t seed = 0;
};

// The seed is a 16-bit value; the upper half starts at 0.
void seedRandom(RandomSource& random, std::uint16_t seed);

// 0..32767.
int nextRandom(RandomSource& random);

}  // namespace tibo
