// Tests of the random source: the generator's sequence, the 16-bit seed and per-instance state.
#include "engine/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace tibo {
namespace {

// Advances the caller's generator, so a second call on the same source would continue the
// sequence.
std::vector<int> draws(RandomSource& random, int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(nextRandom(random));
  return values;
}

// For seed 0 the first state is 2531011, whose upper half is 38; for seed 1 it is 2745024, which
// gives 41.
TEST(RandomTest, KnownSequences) {
  struct Case {
    std::uint16_t seed;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, {38, 7719, 21238, 2437, 8855}},
      {1, {41, 18467, 6334, 26500, 19169}},
  };
  for (const Case& c : cases) {
    RandomSource random;
    seedRandom(random, c.seed);
    EXPECT_EQ(draws(random, 5), c.expected) << "seed " << c.seed;
  }
}

TEST(RandomTest, SeedingDropsTheUpperHalf) {
  RandomSource random;
  // Bits left over here would make the sequence depend on earlier draws.
  random.seed = 0xDEADBEEF;
  seedRandom(random, 0xFFFF);
  EXPECT_EQ(random.seed, 0xFFFFu);
}

// With shared state the second source would continue at the fourth draw instead of repeating the
// first three.
TEST(RandomTest, InstancesDoNotShareState) {
  RandomSource first;
  RandomSource second;
  seedRandom(first, 5);
  seedRandom(second, 5);
  const std::vector<int> firstDraws = draws(first, 3);
  EXPECT_EQ(draws(second, 3), firstDraws);
}

}  // namespace
}  // namespace tibo
