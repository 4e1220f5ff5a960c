// Proves that a tick allocates nothing, by counting every call of the global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/tests/fake_surroundings.h"
#include "engine/tick.h"

namespace {
// Process-wide because operator new is; this executable exists only for this count.
long allocationCount = 0;
}  // namespace

// The replacements pair malloc with free; the compiler cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // Counted before the outcome is known, so a failed allocation counts too. The default array form
  // calls this one and is counted with it.
  ++allocationCount;
  // malloc(0) may return null without having failed, while operator new must return a usable
  // pointer, hence the request for at least one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The compiler may call either the plain or the sized form, so both must free what malloc gave.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tibo {
namespace {

using testing::FakeSurroundings;
using testing::kHostWindow;

// One way of running the tick; name also becomes part of the test's name.
struct Scenario {
  const char* name;
  WindowState windowState;
  std::int16_t spleen;
  bool pointerMoves;
};

class TickAllocationTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(TickAllocationTest, ThousandsOfTicksAllocateNothing) {
  const Scenario& scenario = GetParam();
  World world;
  world.playArea = {0, 0, 800, 600};
  world.centre = {400, 300};
  world.windowState = scenario.windowState;
  world.spleen = scenario.spleen;
  world.egoism = 10;
  RandomSource random;
  seedRandom(random, 77);
  FakeSurroundings surroundings{world};
  surroundings.activeWindow = Rect{200, 150, 500, 400};
  const Point corners[] = {{10, 10}, {790, 590}, {790, 10}, {10, 590}};

  // Read after the setup, so only allocations inside the loop count.
  const long before = allocationCount;
  for (int i = 0; i < 5000; ++i) {
    // Every 60 ticks the pointer jumps to the next corner, 84 jumps in all, so the cat has to
    // change course again and again. In the scenario without movement it stays at (0, 0).
    if (scenario.pointerMoves && i % 60 == 0) surroundings.pointer = corners[(i / 60) % 4];
    tick(world, random, surroundings, kHostWindow);
  }
  EXPECT_EQ(allocationCount - before, 0) << scenario.name;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, TickAllocationTest,
                         ::testing::Values(Scenario{"chase", WindowState::Normal, 0, true},
                                           Scenario{"wander", WindowState::Normal, 100, true},
                                           Scenario{"idle", WindowState::Normal, 0, false},
                                           Scenario{"desktop", WindowState::DesktopMode, 10, true}),
                         [](const ::testing::TestParamInfo<Scenario>& param) {
                           // GoogleTest allows only letters, digits and underscores here; without
                           // this function the scenarios would be numbered.
                           return std::string(param.param.name);
                         });

// The control for the test above: if the replacement operator were not in use, the count would
// stay 0 and that test would pass without proving anything.
TEST(AllocationCounterTest, CountsAnAllocation) {
  const long before = allocationCount;
  // A direct call to the operator, with a volatile result, since the compiler may remove an unused
  // new expression altogether.
  void* volatile block = ::operator new(16);
  EXPECT_EQ(allocationCount - before, 1);
  ::operator delete(block);
}

}  // namespace
}  // namespace tibo
