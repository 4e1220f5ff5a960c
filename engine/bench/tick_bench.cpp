// Measures one tick in the chasing, wandering and idle states, in nanoseconds per tick.
#include <benchmark/benchmark.h>

#include <optional>

#include "engine/tick.h"

namespace tibo {
namespace {

constexpr WindowRef kHostWindow = 2;

// A host with a pointer the benchmark moves and a renderer that only records the position.
class BenchSurroundings : public Surroundings {
 public:
  explicit BenchSurroundings(World& world) : world_(world) {}
  Point pointer;
  Point pointerIn(WindowRef) override { return pointer; }
  std::optional<Rect> activeWindowRect() override { return Rect{300, 200, 600, 500}; }
  WindowRef desktopWindow() override { return 1; }
  void drawCat(WindowRef, Point pos, FrameId frame) override {
    world_.drawnPos = pos;
    benchmark::DoNotOptimize(frame);
  }

 private:
  World& world_;
};

struct Setup {
  std::int16_t spleen;
  bool pointerMoves;
};

// Runs ticks and reports which share of them the cat spent running.
void runTicks(benchmark::State& state, Setup setup) {
  World world;
  world.playArea = {0, 0, 1024, 768};
  world.centre = {512, 384};
  world.spleen = setup.spleen;
  world.egoism = 10;
  RandomSource random;
  seedRandom(random, 4242);
  BenchSurroundings surroundings{world};
  const Point corners[] = {{20, 40}, {1000, 740}, {1000, 40}, {20, 740}};
  long ticks = 0;
  long running = 0;
  for (auto _ : state) {
    // The cat crosses the area in about 60 ticks; a new corner every 64 keeps it running.
    if (setup.pointerMoves && (ticks & 63) == 0) surroundings.pointer = corners[(ticks >> 6) & 3];
    tick(world, random, surroundings, kHostWindow);
    ++ticks;
    running += isRunning(world.state) ? 1 : 0;
  }
  state.counters["running"] =
      benchmark::Counter(static_cast<double>(running) / static_cast<double>(ticks));
  state.counters["wandering"] = benchmark::Counter(world.wanderMode != 0 ? 1.0 : 0.0);
}

void BM_TickChase(benchmark::State& state) { runTicks(state, {0, true}); }
void BM_TickWander(benchmark::State& state) { runTicks(state, {100, true}); }
void BM_TickIdle(benchmark::State& state) { runTicks(state, {0, false}); }

BENCHMARK(BM_TickChase)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TickWander)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_TickIdle)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace tibo

BENCHMARK_MAIN();
