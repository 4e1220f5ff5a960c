// Starting, watching and ending the processes of an end-to-end run.
#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>

extern char** environ;

namespace tibo::e2e {

namespace {

std::vector<std::string> mergedEnvironment(const Environment& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (!changes.count(name)) merged.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) merged.push_back(name + "=" + *value);
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// The child's side of start(): only async-signal-safe calls after fork.
[[noreturn]] void becomeChild(char* const* argv, char* const* envp, int out, int err, int fd3) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  setpgid(0, 0);
  const int devnull = open("/dev/null", O_RDONLY);
  if (devnull >= 0) dup2(devnull, 0);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  if (fd3 >= 0) {
    if (fd3 != 3) {
      dup2(fd3, 3);
    } else {
      fcntl(3, F_SETFD, 0);
    }
  }
  execvpe(argv[0], argv, envp);
  _exit(127);
}

int statusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

ChildProcess ChildProcess::start(const std::vector<std::string>& argv, const Environment& changes,
                                 const std::filesystem::path& stdoutPath,
                                 const std::filesystem::path& stderrPath, int fd3) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = mergedEnvironment(changes);
  std::vector<char*> argvPointers = pointers(arguments);
  std::vector<char*> envPointers = pointers(environment);
  const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ChildProcess child;
  const pid_t pid = fork();
  if (pid == 0) becomeChild(argvPointers.data(), envPointers.data(), out, err, fd3);
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  if (pid > 0) {
    setpgid(pid, pid);  // also from here, so a kill right after start reaches the group
    child.pid_ = pid;
  }
  return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() { stop(); }

std::optional<int> ChildProcess::waitExit(int ms) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
      status_ = statusOf(raw);
      return status_;
    }
    if (done < 0) {
      status_ = -1;
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  if (!status_) {
    kill(-pid_, SIGTERM);
    if (!waitExit(1000)) {
      kill(-pid_, SIGKILL);
      waitExit(5000);
    }
  }
  kill(-pid_, SIGKILL);  // whatever the child left behind in its group
  pid_ = -1;
}

std::optional<int> runToEnd(const std::vector<std::string>& argv, const Environment& changes,
                            const std::filesystem::path& logPath, int ms) {
  ChildProcess child = ChildProcess::start(argv, changes, logPath, logPath);
  if (!child.started()) return std::nullopt;
  return child.waitExit(ms);
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  const std::string folders = path;
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', begin), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(begin, end - begin)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    begin = end + 1;
  }
  return false;
}

std::string DesktopKind::name() const {
  std::string text = windowManager.empty() ? "no_wm" : windowManager;
  if (!compositor.empty()) text += "_" + compositor;
  if (shadows) text += "_shadows";
  if (compositor == "picom" && backend != "xrender") text += "_" + backend;
  return text;
}

std::vector<std::string> DesktopKind::programs() const {
  std::vector<std::string> all{"Xvfb", "xdotool"};
  for (const std::string& program : {windowManager, compositor})
    if (!program.empty()) all.push_back(program);
  if (windowManager == "xfwm4") all.push_back("dbus-run-session");
  return all;
}

void PrintTo(const DesktopKind& kind, std::ostream* out) { *out << kind.name(); }

namespace {
int refusals = 0;
int countRefusal(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) ++refusals;
  return 0;
}

// Whether some client holds SubstructureRedirect on the root, as a window manager does: asking
// for it too is refused. Under a server grab, so that nobody's window is redirected to us.
bool redirectHeld(Display* display) {
  const Window root = DefaultRootWindow(display);
  XGrabServer(display);
  refusals = 0;
  XErrorHandler previous = XSetErrorHandler(countRefusal);
  XSelectInput(display, root, SubstructureRedirectMask);
  XSync(display, False);
  XSelectInput(display, root, NoEventMask);
  XSync(display, False);
  XSetErrorHandler(previous);
  XUngrabServer(display);
  XSync(display, False);
  return refusals > 0;
}

// Polls `condition` on a connection of its own until it holds, for at most 10 s.
template <typename Condition>
bool displayAnswers(const std::string& name, Condition condition) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool held = false;
  while (!(held = condition(display)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  XCloseDisplay(display);
  return held;
}
}  // namespace

XSession::~XSession() {
  compositor_.stop();
  windowManager_.stop();
  server_.stop();
  if (!home_.empty() && !std::getenv("TIBO_E2E_KEEP")) {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
}

bool XSession::start(std::string& why, const DesktopKind& kind) {
  for (const std::string& program : kind.programs()) {
    if (!onPath(program)) {
      why = program + " is not installed (tools/deps installs it)";
      return false;
    }
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "tibo-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why = "no temporary folder";
    return false;
  }
  home_ = pattern;
  std::filesystem::create_directories(home_ / "config");

  // -displayfd: the server takes the first free display number and writes it to the pipe.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    why = "no pipe";
    return false;
  }
  // -noreset: a server that resets when its last client goes would refuse the next one
  // meanwhile (the window manager's check connects and goes before the programs come).
  server_ = ChildProcess::start(
      {"Xvfb", "-displayfd", "3", "-screen", "0", kind.screen, "-nolisten", "tcp", "-noreset"}, {},
      logPath("xvfb", "out"), logPath("xvfb", "err"), pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  pollfd reader{pipeFds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (poll(&reader, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  if (number.find('\n') == std::string::npos) {
    why = "Xvfb did not start; see " + logPath("xvfb", "err").string();
    return false;
  }
  number_ = std::atoi(number.c_str());
  display_ = ":" + std::to_string(number_);
  if (!kind.windowManager.empty() && !startWindowManager(kind.windowManager, why)) return false;
  return kind.compositor.empty() || startCompositor(kind, why);
}

bool XSession::startWindowManager(const std::string& name, std::string& why) {
  if (name == "twm") {
    // twm asks the user to place a window without a user-given position, holding the server
    // until a click that never comes in a test: here it places such windows itself. A click on
    // its icon starts a move, which holds the server until the button is let go; the test's
    // button comes from another client, whose release the hold would keep out for ever: here
    // moves are opaque and never hold the server.
    std::ofstream twmrc(home_ / ".twmrc");
    twmrc << std::ifstream("/etc/X11/twm/system.twmrc").rdbuf()
          << "\nRandomPlacement\nNoGrabServer\nOpaqueMove\n";
  }
  if (name == "fluxbox") {
    // Its style's wallpaper is set by fbsetbg, which finds no program to set it with here and
    // says so in a message window on the desktop: the user's overlay keeps it from running.
    std::filesystem::create_directories(home_ / ".fluxbox");
    std::ofstream(home_ / ".fluxbox" / "overlay") << "background: unset\n";
  }
  if (name == "xfwm4") return startCompositingManager(why);
  std::vector<std::string> argv{name};
  if (name == "i3") {
    // A tiling manager that ignores requests to iconify; no bar and no first-start wizard.
    const std::filesystem::path config = home_ / "i3-config";
    std::ofstream(config) << "# i3 config file (v4)\nfont pango:monospace 8\n";
    argv.insert(argv.end(), {"-c", config.string()});
  }
  if (name != "openbox") {
    windowManager_ =
        ChildProcess::start(argv, environment(), logPath(name, "out"), logPath(name, "err"));
    if (displayAnswers(display_, redirectHeld)) return true;
    why = name + " did not start; see " + logPath(name, "err").string();
    return false;
  }
  // No iconify animation: its shrinking title bar would pass for pixels on the desktop.
  const std::filesystem::path config = home_ / "openbox-rc.xml";
  // The right button on the desktop opens the root menu; the grip at a window's bottom-left
  // resizes it.
  std::ofstream(config) << "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                           "<theme><animateIconify>no</animateIconify></theme>"
                           "<menu><file>/etc/xdg/openbox/menu.xml</file></menu>"
                           "<mouse><context name=\"Root\"><mousebind button=\"Right\" "
                           "action=\"Press\"><action name=\"ShowMenu\"><menu>root-menu</menu>"
                           "</action></mousebind></context>"
                           "<context name=\"BLCorner\"><mousebind button=\"Left\" "
                           "action=\"Drag\"><action name=\"Resize\"/></mousebind></context>"
                           "</mouse></openbox_config>\n";
  windowManager_ =
      ChildProcess::start({"openbox", "--sm-disable", "--config-file", config.string()},
                          environment(), logPath("openbox", "out"), logPath("openbox", "err"));
  if (!windowManagerAnswers()) {
    why = "openbox did not start; see " + logPath("openbox", "err").string();
    return false;
  }
  return true;
}

namespace {
// A compositor is at work once it owns _NET_WM_CM_S<screen>.
bool compositing(Display* display) {
  return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != 0;
}
}  // namespace

bool XSession::startCompositor(const DesktopKind& kind, std::string& why) {
  const std::string& name = kind.compositor;
  std::vector<std::string> argv{name};
  if (name == "picom")
    argv.insert(argv.end(), {"--backend", kind.backend, "--config", "/dev/null"});
  // Shadows drawn by the compositor round every window that has none of its own.
  if (kind.shadows) argv.push_back("-c");
  compositor_ =
      ChildProcess::start(argv, environment(), logPath(name, "out"), logPath(name, "err"));
  if (displayAnswers(display_, compositing)) return true;
  why = name + " did not start; see " + logPath(name, "err").string();
  return false;
}

// xfwm4 with its own compositor on, as Xfce runs it. It keeps its settings in xfconf, which
// it reaches through a session bus of its own here; without one it does not start.
bool XSession::startCompositingManager(std::string& why) {
  // No shadows round the frames, which would pass for pixels on the desktop, but round
  // unmanaged windows such as the cat's, where one would be a fault.
  const std::filesystem::path settings = home_ / "config/xfce4/xfconf/xfce-perchannel-xml";
  std::filesystem::create_directories(settings);
  std::ofstream(settings / "xfwm4.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<channel name=\"xfwm4\" version=\"1.0\"><property name=\"general\" type=\"empty\">"
         "<property name=\"show_frame_shadow\" type=\"bool\" value=\"false\"/>"
         "<property name=\"show_popup_shadow\" type=\"bool\" value=\"true\"/>"
         "</property></channel>\n";
  Environment changes = environment();
  changes["NO_AT_BRIDGE"] = "1";  // no accessibility bus beside it
  windowManager_ =
      ChildProcess::start({"dbus-run-session", "--", "xfwm4", "--compositor=on", "--vblank=off"},
                          changes, logPath("xfwm4", "out"), logPath("xfwm4", "err"));
  if (displayAnswers(
          display_, [](Display* display) { return redirectHeld(display) && compositing(display); }))
    return true;
  why = "xfwm4 did not start compositing; see " + logPath("xfwm4", "err").string();
  return false;
}

// The window manager is at work once it answers a frame-extents request: a program started
// before that would wait for its frame in vain.
bool XSession::windowManagerAnswers() {
  Display* probe = XOpenDisplay(display_.c_str());
  if (!probe) return false;
  const Window root = DefaultRootWindow(probe);
  const Window window = XCreateSimpleWindow(probe, root, 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(probe, window, PropertyChangeMask);
  const Atom extents = XInternAtom(probe, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(probe, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    // Asked again every 100 ms: a request sent before openbox took the root is lost.
    XSendEvent(probe, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(probe);
    const auto retry = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!answered && std::chrono::steady_clock::now() < retry) {
      XEvent event;
      if (XCheckTypedWindowEvent(probe, window, PropertyNotify, &event)) {
        answered = event.xproperty.atom == extents;
        continue;
      }
      pollfd connection{ConnectionNumber(probe), POLLIN, 0};
      poll(&connection, 1, 10);
    }
  }
  XCloseDisplay(probe);
  return answered;
}

std::filesystem::path XSession::profilePath() const {
  return home_ / "config" / "tibo" / "tibo.ini";
}

Environment XSession::environment() const {
  Environment environment{{"DISPLAY", display_},
                          {"HOME", home_.string()},
                          {"XDG_CONFIG_HOME", (home_ / "config").string()}};
  // The X11 backend without its tick pipeline, where the tests run so.
  if (const char* plain = std::getenv("TIBO_X11_PLAIN")) environment["TIBO_X11_PLAIN"] = plain;
  return environment;
}

ChildProcess XSession::launch(const std::vector<std::string>& argv, const std::string& label) {
  return ChildProcess::start(argv, environment(), logPath(label, "out"), logPath(label, "err"));
}

bool XSession::runTool(const std::vector<std::string>& argv) {
  const std::optional<int> status =
      runToEnd(argv, environment(), logPath(argv[0] + "-" + std::to_string(++launched_), "log"));
  return status && *status == 0;
}

bool XSession::xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runTool(argv);
}

std::filesystem::path XSession::logPath(const std::string& label, const char* stream) const {
  return home_ / (label + "." + stream);
}

}  // namespace tibo::e2e
