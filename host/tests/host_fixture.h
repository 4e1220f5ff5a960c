// A simulated world running the real program, with a profile file of its own, for tests of the
// whole program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "assets/program_resources.h"
#include "host/instance.h"
#include "host/winmain.h"
#include "platform/core/gdi_state.h"
#include "platform/sim/simulation.h"

namespace tibo::host::testing {

using namespace tibo::win;

class HostFixture : public ::testing::Test {
 protected:
  HostFixture() {
    // A folder of its own in the system's temporary folder, on any system.
    namespace fs = std::filesystem;
    std::random_device random;
    fs::path folder;
    do {
      folder = fs::temp_directory_path() / ("tibo-host-" + std::to_string(random()));
    } while (!fs::create_directory(folder));
    folder_ = folder.string();
    profilePath = (folder / "tibo.ini").string();
  }
  ~HostFixture() override {
    sim.reset();
    std::filesystem::remove_all(folder_);
  }

  void makeWorld(sim::SimulationOptions options = {}) {
    options.profilePath = profilePath;
    sim = std::make_unique<sim::Simulation>(options);
  }

  void writeProfile(const std::string& text) { std::ofstream(profilePath) << text; }

  std::string profile() const {
    std::ifstream in(profilePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The value of a key of section [Tibo], as the program's profile calls read it.
  std::string profileValue(const char* key) {
    char buffer[80];
    sim->call([&] { GetProfileString("Tibo", key, "<absent>", buffer, sizeof buffer); });
    return buffer;
  }

  int startTibo() {
    if (!sim) makeWorld();
    return sim->start("tibo", resources_, WinMain);
  }

  // The instance record of a running instance, read between its messages.
  Instance& instance(int ordinal) {
    Instance* found = nullptr;
    EXPECT_TRUE(sim->runOnTask(ordinal, [&] { found = &currentInstance(); }));
    return *found;
  }

  HWND mainWindow(int ordinal) { return sim->find(sim::WindowRef::instance(ordinal)); }

  const sim::SimWindow& simWindow(int ordinal) {
    const sim::SimWindow* w = sim->backend().window(mainWindow(ordinal));
    EXPECT_NE(w, nullptr);
    return *w;
  }

  // How the window system shows the instance's main window, as the ShowWindow command for it.
  int showCommandSeen(int ordinal) {
    const HWND window = mainWindow(ordinal);
    return sim->call([window] {
      if (IsIconic(window)) return SW_SHOWMINIMIZED;
      return IsZoomed(window) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    });
  }

  void onTask(int ordinal, const std::function<void()>& action) {
    ASSERT_TRUE(sim->runOnTask(ordinal, action));
  }

  GdiCounts objects() {
    return sim->call([this] { return gdiCounts(sim->system()); });
  }

  HWND desktop() {
    return sim->call([] { return GetDesktopWindow(); });
  }
  FARPROC desktopProc() {
    return sim->call(
        [] { return static_cast<FARPROC>(GetWindowLong(GetDesktopWindow(), GWL_WNDPROC)); });
  }

  std::string profilePath;
  std::unique_ptr<sim::Simulation> sim;

 private:
  std::string folder_;
  ResourceTable resources_ = assets::programResources();
};

}  // namespace tibo::host::testing
