// The ticks that a resting pointer leaves alone: the screen shows the same at every moment as
// when every tick runs at its time.
#include <gtest/gtest.h>

#include "host/tests/host_fixture.h"

namespace tibo::host::testing {
namespace {

class TimerRestTest : public HostFixture {
 protected:
  // What the user does, the same in both worlds: rests, steps of 4 pixels (which a sleeping cat
  // sleeps through) and of 5 (which wake it), a path, a window move and the cat out on the
  // desktop. The times fall between ticks and on them.
  static void script(sim::Simulation& world) {
    const auto at = [&world](DWORD time, sim::Command command, int x = 0, int y = 0) {
      sim::ScriptEvent event;
      event.time = time;
      event.command = command;
      event.window = sim::WindowRef::instance(1);
      event.x = x;
      event.y = y;
      if (command == sim::Command::Path) {
        event.x2 = x + 30;
        event.y2 = y + 10;
        event.duration = 500;
      }
      world.schedule(event);
    };
    at(0, sim::Command::Pointer, 200, 200);
    at(12037, sim::Command::Pointer, 204, 200);
    at(13053, sim::Command::Pointer, 204, 204);
    at(14040, sim::Command::Pointer, 204, 209);
    at(18007, sim::Command::Move, 90, 80);
    at(22003, sim::Command::Path, 204, 209);
    at(28000, sim::Command::Minimise);
    at(40005, sim::Command::Pointer, 238, 223);
    at(41003, sim::Command::Pointer, 243, 223);
  }
};

TEST_F(TimerRestTest, TheScreenShowsAtEveryMomentWhatItShowsWhenEveryTickRunsAtItsTime) {
  for (const std::string settings : {"spleen=0\n", "spleen=20\negoism=5\n"}) {
    const std::string text = "[Tibo]\nstate=3\nposition=60,60,360,300\n" + settings;
    writeProfile(text);
    startTibo();
    script(*sim);

    const std::string everyTickProfile = profilePath + ".every-tick";
    std::ofstream(everyTickProfile) << text;
    sim::SimulationOptions options;
    options.profilePath = everyTickProfile;
    options.pointerWatch = false;
    sim::Simulation everyTick(options);
    const ResourceTable resources = assets::programResources();
    everyTick.start("tibo", resources, WinMain);
    script(everyTick);

    Instance* a = &instance(1);
    Instance* b = nullptr;
    everyTick.runOnTask(1, [&] { b = &currentInstance(); });
    int samplesAsleep = 0, samplesAtRest = 0;
    for (DWORD t = 10; t <= 48000; t += 10) {
      sim->runUntil(t);
      everyTick.runUntil(t);
      ASSERT_TRUE(sim->screen().pixels() == everyTick.screen().pixels())
          << settings << "the screens differ at " << t << " ms";
      if (t >= 9000 && t < 12000 && a->world.state == BehaviourState::Sleep) {
        ++samplesAsleep;
        if (a->timerResting) ++samplesAtRest;
      }
    }
    // The sleeping cat changes its picture every fourth tick: the timer sleeps between.
    if (settings == "spleen=0\n") {
      ASSERT_GT(samplesAsleep, 200);
      EXPECT_GT(samplesAtRest, samplesAsleep / 2);
    }
    sim.reset();
  }
}

}  // namespace
}  // namespace tibo::host::testing
