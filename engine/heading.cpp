// Length and compass direction of a vector, and the running state or step that goes with them.
#include "engine/heading.h"

#include <cstdlib>

#include "engine/tick.h"

namespace tibo {

namespace {

std::uint64_t magnitudeTimes50(std::int32_t v) {
  return static_cast<std::uint64_t>(std::llabs(static_cast<long long>(v))) * 50u;
}

std::uint64_t distance(std::uint64_t p, std::uint64_t q) { return p > q ? p - q : q - p; }

// Sine of the velocity's heading, measured upward from the horizontal, in millionths.
std::int32_t headingSine(Point velocity) {
  const std::int32_t length = hypot50(velocity.x, -velocity.y);
  const std::int64_t scaledUp = -static_cast<std::int64_t>(velocity.y) * 1000000;
  const auto q = static_cast<std::int32_t>(scaledUp / length);  // truncates toward zero
  return q * 50;
}

// 10^6 sin 67.5 and 10^6 sin 22.5, rounded down: each running state covers 45 degrees.
constexpr std::int32_t kSteepSine = 923879;
constexpr std::int32_t kShallowSine = 382683;

BehaviourState runningStateFor(Point velocity) {
  if (velocity == Point{0, 0}) return BehaviourState::Still;
  const std::int32_t s = headingSine(velocity);
  const bool rightward = velocity.x > 0;
  if (s > kSteepSine) return BehaviourState::RunUp;
  if (s > kShallowSine) return rightward ? BehaviourState::RunUpRight : BehaviourState::RunUpLeft;
  if (s > -kShallowSine) return rightward ? BehaviourState::RunRight : BehaviourState::RunLeft;
  if (s > -kSteepSine)
    return rightward ? BehaviourState::RunDownRight : BehaviourState::RunDownLeft;
  return BehaviourState::RunDown;
}

}  // namespace

std::int32_t hypot50(std::int32_t a, std::int32_t b) {
  const std::uint64_t scaledA = magnitudeTimes50(a);
  const std::uint64_t scaledB = magnitudeTimes50(b);
  const std::uint64_t larger = scaledA > scaledB ? scaledA : scaledB;
  if (larger == 0) return 0;
  const std::uint64_t square = scaledA * scaledA + scaledB * scaledB;
  // Newton's iteration from the larger component converges in a few steps.
  std::uint64_t x = larger;
  std::uint64_t y = larger;
  do {
    x = (x + y) >> 1;
    y = square / x;
  } while (distance(x, y) > 1);
  return static_cast<std::int32_t>(y);
}

Direction directionOf(std::int16_t dx, std::int16_t dy) {
  constexpr int kDeadZone = 4;
  const int column = dx < -kDeadZone ? 0 : dx > kDeadZone ? 2 : 1;
  const int row = dy < -kDeadZone ? 0 : dy > kDeadZone ? 2 : 1;
  constexpr Direction kCompass[3][3] = {
      {direction::UpLeft, direction::Up, direction::UpRight},
      {direction::Left, direction::None, direction::Right},
      {direction::DownLeft, direction::Down, direction::DownRight},
  };
  return kCompass[row][column];
}

void chooseHeading(World& world) {
  const BehaviourState heading = runningStateFor(world.velocity);
  if (heading != world.state) setState(world, heading);
}

void velocityForDirection(World& world, Direction d) {
  if (d < 0 || d > 7) {
    world.velocity = {0, 0};
    return;
  }
  // Unit steps per direction; diagonals are scaled by 1/71 instead of 1/50 (about 1/sqrt 2).
  constexpr int kStepX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
  constexpr int kStepY[8] = {1, 1, 1, 0, -1, -1, -1, 0};
  const bool diagonal = kStepX[d] != 0 && kStepY[d] != 0;
  const std::int32_t stride = world.speed / (diagonal ? 71 : 50);
  world.velocity = {wrap16(kStepX[d] * stride), wrap16(kStepY[d] * stride)};
}

}  // namespace tibo
