// A throwaway Wayland session for end-to-end runs: GNOME Shell, KWin, sway or weston started
// headless with XWayland, as a user the tests make, on its own runtime folder, buses and sockets;
// ended with the object (its folder of logs too, unless TIBO_KEEP_SESSION is set).
#pragma once

#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/desktop_probe.h"
#include "tests/e2e/x_session.h"

namespace tibo::e2e {

enum class Compositor { GnomeShell, KWin, Sway, Weston };
std::string nameOf(Compositor compositor);
void PrintTo(Compositor compositor, std::ostream* out);

class WaylandSession {
 public:
  // The screen's size in every session.
  static constexpr int kWidth = 1280, kHeight = 800;

  WaylandSession() = default;
  WaylandSession(const WaylandSession&) = delete;
  WaylandSession& operator=(const WaylandSession&) = delete;
  ~WaylandSession();

  // Starts the compositor and its XWayland; false with the reason in `why`, and `cannotStart`
  // set where the compositor itself cannot run here (not installed, or it does not come up).
  // Under GNOME Shell, the extension in `extension` (a folder) is installed in the user's home
  // and, with `enableExtension`, enabled.
  bool start(Compositor compositor, std::string& why, bool& cannotStart,
             const std::filesystem::path& extension = {}, bool enableExtension = true);

  Compositor compositor() const { return compositor_; }
  // The user the session runs as.
  uid_t uid() const { return uid_; }
  // The X display of the session's XWayland, and what a client needs to reach it.
  const std::string& display() const { return display_; }
  const std::filesystem::path& xauthority() const { return xauthority_; }
  std::filesystem::path profilePath() const { return folder_ / "config" / "tibo" / "tibo.ini"; }
  // Writes tibo's profile, as the session's user's.
  void writeProfile(const std::string& text);
  // The session's environment: its buses, displays and folders.
  Environment environment() const;
  // Starts a program in the session as its user; its output goes to files named after `label`.
  ChildProcess& launch(const std::vector<std::string>& argv, const std::string& label);
  // Runs a program in the session as its user to its end; whether it succeeded.
  bool run(const std::vector<std::string>& argv, const std::string& label);
  std::filesystem::path logPath(const std::string& label, const char* stream) const {
    return folder_ / (label + "." + stream);
  }
  // What a program wrote into its standard output so far.
  std::string output(const std::string& label) const;
  // Moves the pointer to (x, y) and, with `click`, clicks there (the right button with
  // `secondary`), by the compositor's own means (the tests' pointer driver, started at the first
  // move) where it has them; under weston on the X server its window is on, under sway inside
  // XWayland, which takes a warp as the pointer's place.
  bool movePointer(int x, int y, bool click = false, bool secondary = false);
  // What the screen shows now as the compositor composes it, taken by the compositor's own
  // means (grim over wlroots' screencopy under sway, weston's screenshooter, GNOME Shell's
  // Screenshot and KWin's ScreenShot2 interfaces); nullopt with the reason in `why`.
  std::optional<Picture> screenshot(std::string& why);

 private:
  bool makeUser(std::string& why);
  bool makeFolders(std::string& why);
  std::vector<std::string> asUser(const std::vector<std::string>& argv) const;
  bool startBuses(std::string& why);
  bool startGnomeShell(std::string& why, const std::filesystem::path& extension, bool enable);
  bool startKWin(std::string& why);
  bool startSway(std::string& why);
  bool startWeston(std::string& why);
  bool displayFromLog(const std::string& program, const char* announcement, std::string& why);
  bool startCompositor(const std::vector<std::string>& argv, const Environment& extra);
  bool displayFromFile(const std::filesystem::path& file, std::string& why);
  bool startPointerDriver();

  Compositor compositor_ = Compositor::GnomeShell;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::filesystem::path folder_;  // the session's: home, runtime folder, logs
  XSession host_;  // the X server weston's window is on, where the tests move its pointer
  std::string wayland_ = "wayland-tibo";
  std::string display_;
  std::filesystem::path xauthority_;
  std::deque<ChildProcess> processes_;  // ended in the reverse order
  int runs_ = 0;
  std::filesystem::path commands_;  // the pointer driver's FIFO
  std::ofstream commandStream_;
  int commandsSent_ = 0;
  int screenshots_ = 0;
};

}  // namespace tibo::e2e
