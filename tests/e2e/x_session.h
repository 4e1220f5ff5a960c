// A throwaway X desktop for end-to-end runs: Xvfb, openbox and a private home, ended with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tibo::e2e {

// Variables to set (a value) or to remove (nullopt) in a child's environment.
using Environment = std::map<std::string, std::optional<std::string>>;

// A child process in its own process group. The group is killed when the object goes, and the
// kernel kills the child if the test process dies first, so nothing outlives a failed test.
class ChildProcess {
 public:
  ChildProcess() = default;
  // Starts argv[0], found on PATH, with its output in the two files. `fd3`, when not -1, is
  // handed to the child as its file descriptor 3.
  static ChildProcess start(const std::vector<std::string>& argv, const Environment& changes,
                            const std::filesystem::path& stdoutPath,
                            const std::filesystem::path& stderrPath, int fd3 = -1);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status once the child has ended, waiting at most `ms`; a signal gives 128 + its
  // number. nullopt while it still runs.
  std::optional<int> waitExit(int ms);
  bool running() { return started() && !waitExit(0); }
  // SIGTERM to the group, SIGKILL if it has not ended within a second.
  void stop();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a command to its end (at most `ms`) and gives its exit status, or nullopt if it hung.
std::optional<int> runToEnd(const std::vector<std::string>& argv, const Environment& changes,
                            const std::filesystem::path& logPath, int ms = 30000);

// True if `program` is on PATH.
bool onPath(const std::string& program);

// What runs on a session's desktop: a window manager ("" for none) and a compositing manager
// ("" for none) beside it.
struct DesktopKind {
  std::string windowManager = "openbox";
  std::string compositor;
  std::string screen = "640x480x24";  // Xvfb's screen: WIDTHxHEIGHTxDEPTH
  bool shadows = false;               // the compositor draws shadows round windows
  std::string backend = "xrender";    // how picom draws: "xrender" or "glx" (OpenGL)
  // For test names: "openbox", "openbox_picom", "openbox_xcompmgr_shadows",
  // "openbox_picom_shadows_glx", "no_wm".
  std::string name() const;
  // The programs a session of this kind runs, to be found on PATH.
  std::vector<std::string> programs() const;
};
// How GoogleTest prints one: by its name.
void PrintTo(const DesktopKind& kind, std::ostream* out);

// Xvfb on a free display number, a window manager on it, and a private HOME and XDG_CONFIG_HOME.
class XSession {
 public:
  XSession() = default;
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession();

  // Starts the server, the window manager and the compositor; false with the reason in `why`.
  bool start(std::string& why, const DesktopKind& kind = {});
  const std::string& display() const { return display_; }
  int displayNumber() const { return number_; }
  const std::filesystem::path& home() const { return home_; }
  // Where tibo keeps its profile in this session.
  std::filesystem::path profilePath() const;
  // DISPLAY, HOME and XDG_CONFIG_HOME of this session.
  Environment environment() const;
  // Starts a program on this desktop; its output goes to files in the home named after `label`.
  ChildProcess launch(const std::vector<std::string>& argv, const std::string& label);
  // Runs a command-line tool (argv[0] found on PATH) on this display; true if it succeeded.
  bool runTool(const std::vector<std::string>& argv);
  // Runs xdotool with `args` on this display; true if it succeeded.
  bool xdotool(const std::vector<std::string>& args);
  std::filesystem::path logPath(const std::string& label, const char* stream) const;

 private:
  bool startWindowManager(const std::string& name, std::string& why);
  bool startCompositor(const DesktopKind& kind, std::string& why);
  bool startCompositingManager(std::string& why);
  bool windowManagerAnswers();

  std::filesystem::path home_;
  std::string display_;
  int number_ = -1;
  ChildProcess server_;
  ChildProcess windowManager_;
  ChildProcess compositor_;
  int launched_ = 0;
};

}  // namespace tibo::e2e
