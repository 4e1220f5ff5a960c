// One step of the cat: steering, drawing, counters and the behaviour state machine.
#include "engine/tick.h"

#include <cstdlib>

#include "engine/animation.h"
#include "engine/heading.h"
#include "engine/steering.h"

namespace tibo {

namespace {

constexpr int kCounterWrap = 9999;
constexpr int kMaxAge = 9999;

bool inDesktopMode(const World& world) { return world.windowState == WindowState::DesktopMode; }

// Which claw state a recorded contact side leads to: the window lies on the other side.
BehaviourState clawForSide(std::int16_t side) {
  switch (side) {
    case 1:
      return BehaviourState::ClawLeft;
    case 2:
      return BehaviourState::ClawRight;
    case 3:
      return BehaviourState::ClawUp;
    default:
      return BehaviourState::ClawDown;
  }
}

// A still cat claws at an edge only while the steering still pulls it beyond that edge.
std::optional<BehaviourState> clawAtEdge(const World& world) {
  const Point v = world.velocity;
  const Point p = world.catPos;
  if (v.x < 0 && p.x <= 0) return BehaviourState::ClawLeft;
  if (v.x > 0 && p.x >= world.playArea.right - kCatSize) return BehaviourState::ClawRight;
  if (v.y < 0 && p.y <= 0) return BehaviourState::ClawUp;
  if (v.y > 0 && p.y >= world.playArea.bottom - kCatSize) return BehaviourState::ClawDown;
  return std::nullopt;
}

void afterStill(World& world) {
  if (targetMoved(world)) return setState(world, BehaviourState::Awake);
  if (world.stateAge < 4) return;
  if (inDesktopMode(world) && world.contactSide != 0) {
    setState(world, clawForSide(world.contactSide));
    world.contactSide = 0;
    return;
  }
  setState(world, clawAtEdge(world).value_or(BehaviourState::Groom));
}

// The idle states that wake on a moving target and otherwise pass on after an age.
void afterIdle(World& world, int ageLimit, BehaviourState next) {
  if (targetMoved(world)) return setState(world, BehaviourState::Awake);
  if (world.stateAge < ageLimit) return;
  setState(world, next);
}

void afterSleep(World& world) {
  if (targetMoved(world)) setState(world, BehaviourState::Awake);
}

void afterAwake(World& world) {
  if (world.stateAge > 2) chooseHeading(world);
}

void afterRunning(World& world, Surroundings& surroundings) {
  world.catPos = {wrap16(world.catPos.x + world.velocity.x),
                  wrap16(world.catPos.y + world.velocity.y)};
  chooseHeading(world);
  // keepInside moves the cat even when it is not stuck, so it runs every time.
  if (keepInside(world, surroundings) && isStuck(world)) setState(world, BehaviourState::Still);
}

void transition(World& world, Surroundings& surroundings) {
  switch (world.state) {
    case BehaviourState::Still:
      return afterStill(world);
    case BehaviourState::Groom:
    case BehaviourState::ClawUp:
    case BehaviourState::ClawDown:
    case BehaviourState::ClawLeft:
    case BehaviourState::ClawRight:
      return afterIdle(world, 10, BehaviourState::Scratch);
    case BehaviourState::Scratch:
      return afterIdle(world, 4, BehaviourState::Yawn);
    case BehaviourState::Yawn:
      return afterIdle(world, 3, BehaviourState::Sleep);
    case BehaviourState::Sleep:
      return afterSleep(world);
    case BehaviourState::Awake:
      return afterAwake(world);
    case BehaviourState::RunUp:
    case BehaviourState::RunDown:
    case BehaviourState::RunLeft:
    case BehaviourState::RunRight:
    case BehaviourState::RunUpLeft:
    case BehaviourState::RunUpRight:
    case BehaviourState::RunDownLeft:
    case BehaviourState::RunDownRight:
      return afterRunning(world, surroundings);
  }
  setState(world, BehaviourState::Still);  // a bad state is repaired
}

// The draw shows the state and position the previous tick reached.
void draw(const World& world, Surroundings& surroundings, WindowRef window) {
  surroundings.drawCat(window, world.catPos, frameFor(world.state, world.tickCount));
}

bool overlaps(Point cat, const Rect& r) {
  return cat.x < r.right && cat.x + kCatSize > r.left && cat.y < r.bottom &&
         cat.y + kCatSize > r.top;
}

// The signed shortest move along one axis that takes the cat's span [p, p + 32) out of [low, high).
int escape(int p, int low, int high) {
  const int forward = high - p;
  const int backward = p - low + kCatSize;
  return backward < forward ? -backward : forward;
}

// Holds one coordinate in [0, limit]; limit may be negative in a tiny play area.
bool holdInside(std::int16_t& coordinate, int limit) {
  if (coordinate <= 0) {
    coordinate = 0;
    return true;
  }
  if (coordinate >= limit) {
    coordinate = wrap16(limit);
    return true;
  }
  return false;
}

void clampAxis(std::int16_t& coordinate, int limit) {
  if (coordinate < 0) {
    coordinate = 0;
  } else if (coordinate > limit) {
    coordinate = wrap16(limit);
  }
}

}  // namespace

void tick(World& world, RandomSource& random, Surroundings& surroundings, WindowRef window) {
  if (inDesktopMode(world)) window = surroundings.desktopWindow();
  steer(world, random, surroundings, window);
  draw(world, surroundings, window);
  ageCounters(world);
  transition(world, surroundings);
}

void setState(World& world, BehaviourState s) {
  world.tickCount = 0;
  world.stateAge = 0;
  world.state = s;
}

void ageCounters(World& world) {
  world.tickCount = wrap16(world.tickCount + 1);
  if (world.tickCount >= kCounterWrap) world.tickCount = 0;
  if (world.tickCount % 2 == 0 && world.stateAge < kMaxAge)
    world.stateAge = wrap16(world.stateAge + 1);
}

bool targetMoved(const World& world) {
  if (world.wanderMode != 0) return true;
  const Point t = world.target;
  const Point p = world.prevTarget;
  return t.x - 4 > p.x || t.x + 4 < p.x || t.y - 4 > p.y || t.y + 4 < p.y;
}

bool isStuck(const World& world) { return world.wanderMode == 0 && world.catPos == world.drawnPos; }

bool keepInside(World& world, Surroundings& surroundings) {
  bool contact = false;
  if (inDesktopMode(world) && world.wanderMode == 0) {
    contact = pushOutOfWindow(world, surroundings.activeWindowRect());
  }
  // Both bounds are tested even after a push; either one is contact.
  contact = holdInside(world.catPos.y, world.playArea.bottom - kCatSize) || contact;
  contact = holdInside(world.catPos.x, world.playArea.right - kCatSize) || contact;
  return contact;
}

bool pushOutOfWindow(World& world, const std::optional<Rect>& activeWindow) {
  if (!activeWindow || !overlaps(world.catPos, *activeWindow)) {
    world.contactSide = 0;
    return false;
  }
  const Rect& r = *activeWindow;
  const int hx = escape(world.catPos.x, r.left, r.right);
  const int hy = escape(world.catPos.y, r.top, r.bottom);
  if (std::abs(hx) < std::abs(hy)) {
    world.catPos.x = wrap16(world.catPos.x + hx);
    world.contactSide = hx > 0 ? 1 : 2;
  } else {
    world.catPos.y = wrap16(world.catPos.y + hy);
    world.contactSide = hy > 0 ? 3 : 4;
  }
  return true;
}

void clampCat(World& world) {
  clampAxis(world.catPos.x, world.playArea.right - kCatSize);
  clampAxis(world.catPos.y, world.playArea.bottom - kCatSize);
}

}  // namespace tibo
