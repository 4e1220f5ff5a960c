// Starting and ending a headless Wayland session with XWayland, as a user of the tests' own.
#include "tests/wayland/wayland_session.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e/eventually.h"
#include "tests/wayland/screen_image.h"

namespace tibo::e2e {

namespace fs = std::filesystem;

namespace {
constexpr const char* kUser = "tibo-wayland-test";
constexpr const char* kExtensionUuid = "tibo-pointer@example.org";
// The X server under weston's window reaches past it, so that the pointer can come in.
constexpr int kHostMargin = 20;

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each compositor's name in the tests, and as XDG_CURRENT_DESKTOP names its desktop.
struct CompositorNames {
  Compositor compositor;
  const char* test;
  const char* desktop;
};
constexpr CompositorNames kNames[] = {{Compositor::GnomeShell, "gnome_shell", "GNOME"},
                                      {Compositor::KWin, "kwin", "KDE"},
                                      {Compositor::Sway, "sway", "sway"},
                                      {Compositor::Weston, "weston", "weston"}};

const CompositorNames& namesOf(Compositor compositor) {
  for (const CompositorNames& names : kNames)
    if (names.compositor == compositor) return names;
  return kNames[0];
}
}  // namespace

std::string nameOf(Compositor compositor) { return namesOf(compositor).test; }

void PrintTo(Compositor compositor, std::ostream* out) { *out << nameOf(compositor); }

namespace {
// Every process that runs in the session's runtime folder: what the compositor and the buses
// started on their own too (XWayland, services the buses started), which no group of the
// tests' holds, and which a change of user keeps from dying with the tests.
std::vector<pid_t> sessionProcesses(const fs::path& runtime) {
  const std::string mark = "XDG_RUNTIME_DIR=" + runtime.string();
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream environ(entry.path() / "environ");
    std::string variable;
    while (std::getline(environ, variable, '\0'))
      if (variable == mark) {
        found.push_back(static_cast<pid_t>(std::stol(name)));
        break;
      }
  }
  return found;
}
}  // namespace

WaylandSession::~WaylandSession() {
  while (!processes_.empty()) processes_.pop_back();  // programs first, the buses last
  if (!folder_.empty())
    for (pid_t pid : sessionProcesses(folder_ / "run")) kill(pid, SIGKILL);
  std::error_code error;
  if (!folder_.empty() && !std::getenv("TIBO_KEEP_SESSION")) fs::remove_all(folder_, error);
}

bool WaylandSession::start(Compositor compositor, std::string& why, bool& cannotStart,
                           const fs::path& extension, bool enableExtension) {
  compositor_ = compositor;
  cannotStart = false;
  if (!makeUser(why) || !makeFolders(why) || !startBuses(why)) return false;
  bool started = false;
  switch (compositor) {
    case Compositor::GnomeShell:
      started = startGnomeShell(why, extension, enableExtension);
      break;
    case Compositor::KWin:
      started = startKWin(why);
      break;
    case Compositor::Sway:
      started = startSway(why);
      break;
    case Compositor::Weston:
      started = startWeston(why);
      break;
  }
  cannotStart = !started;
  return started;
}

// Root makes the user and runs the session as it; anyone else runs it as themselves.
bool WaylandSession::makeUser(std::string& why) {
  if (geteuid() != 0) {
    uid_ = getuid();
    gid_ = getgid();
    return true;
  }
  if (!getpwnam(kUser))
    runToEnd({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser}, {},
             "/dev/null");
  const passwd* user = getpwnam(kUser);  // made by this run or a test beside it
  if (!user) {
    why = std::string("could not make the user ") + kUser;
    return false;
  }
  uid_ = user->pw_uid;
  gid_ = user->pw_gid;
  return true;
}

bool WaylandSession::makeFolders(std::string& why) {
  std::string pattern = (fs::temp_directory_path() / "tibo-wayland-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why = "no scratch folder";
    return false;
  }
  folder_ = pattern;
  for (const fs::path& folder : {folder_, folder_ / "run", folder_ / "config"}) {
    fs::create_directories(folder);
    if (chown(folder.c_str(), uid_, gid_) != 0 || chmod(folder.c_str(), 0700) != 0) {
      why = "cannot hand " + folder.string() + " to the session's user";
      return false;
    }
  }
  return true;
}

std::vector<std::string> WaylandSession::asUser(const std::vector<std::string>& argv) const {
  if (geteuid() != 0) return argv;
  // The change of user clears the signal that ends a child with the tests: it is set again.
  std::vector<std::string> wrapped{"setpriv",
                                   "--reuid=" + std::to_string(uid_),
                                   "--regid=" + std::to_string(gid_),
                                   "--clear-groups",
                                   "--pdeathsig=KILL",
                                   "--"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

Environment WaylandSession::environment() const {
  const passwd* user = getpwuid(uid_);
  const std::string name = user ? user->pw_name : kUser;
  Environment env{
      {"HOME", folder_.string()},
      {"USER", name},
      {"LOGNAME", name},
      {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
      {"XDG_CONFIG_HOME", (folder_ / "config").string()},
      {"XDG_SESSION_TYPE", "wayland"},
      {"XDG_CURRENT_DESKTOP", namesOf(compositor_).desktop},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "run" / "bus").string()},
      // Without a system bus of its own GNOME Shell asks logind, and crashes.
      {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder_ / "run" / "system_bus").string()},
      {"WAYLAND_DISPLAY", wayland_},
      {"DISPLAY", display_.empty() ? std::nullopt : std::optional(display_)},
      {"XAUTHORITY", xauthority_.empty() ? std::nullopt : std::optional(xauthority_.string())},
      {"SESSION_MANAGER", std::nullopt}};
  return env;
}

void WaylandSession::writeProfile(const std::string& text) {
  const fs::path folder = profilePath().parent_path();
  fs::create_directories(folder);
  std::ofstream(profilePath()) << text;
  for (const fs::path& made : {folder, profilePath()})
    if (chown(made.c_str(), uid_, gid_) != 0) return;
}

ChildProcess& WaylandSession::launch(const std::vector<std::string>& argv,
                                     const std::string& label) {
  return processes_.emplace_back(ChildProcess::start(asUser(argv), environment(),
                                                     logPath(label, "out"), logPath(label, "err")));
}

bool WaylandSession::run(const std::vector<std::string>& argv, const std::string& label) {
  const std::string name = label + "-" + std::to_string(++runs_);
  ChildProcess child =
      ChildProcess::start(asUser(argv), environment(), logPath(name, "out"), logPath(name, "err"));
  const std::optional<int> status = child.waitExit(kWaitMs);
  return status && *status == 0;
}

std::string WaylandSession::output(const std::string& label) const {
  return readText(logPath(label, "out"));
}

bool WaylandSession::startBuses(std::string& why) {
  for (const char* bus : {"system_bus", "bus"}) {
    const fs::path socket = folder_ / "run" / bus;
    ChildProcess& daemon = launch(
        {"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket.string()}, bus);
    if (!eventually([&] { return fs::exists(socket) || !daemon.running(); }) || !daemon.running()) {
      why = std::string("dbus-daemon did not start (") + bus + ")";
      return false;
    }
  }
  return true;
}

// Starts the compositor; whether it is still running a moment later.
bool WaylandSession::startCompositor(const std::vector<std::string>& argv,
                                     const Environment& extra) {
  Environment env = environment();
  for (const auto& [name, value] : extra) env[name] = value;
  ChildProcess& compositor = processes_.emplace_back(ChildProcess::start(
      asUser(argv), env, logPath("compositor", "out"), logPath("compositor", "err")));
  return compositor.running();
}

// Reads DISPLAY, XAUTHORITY and, where it is there, WAYLAND_DISPLAY from the lines a program
// started by the compositor wrote.
bool WaylandSession::displayFromFile(const fs::path& file, std::string& why) {
  std::string text;
  if (!eventually([&] {
        text = readText(file);
        return text.find('\n') != std::string::npos;
      })) {
    why = "the compositor never started its first program (log: " +
          logPath("compositor", "err").string() + ")";
    return false;
  }
  std::istringstream lines(text);
  std::string xauthority, wayland;
  std::getline(lines, display_);
  std::getline(lines, xauthority);
  xauthority_ = xauthority;
  // sway names its socket itself.
  if (std::getline(lines, wayland) && !wayland.empty()) wayland_ = wayland;
  if (display_.empty()) {
    why = "the compositor started no XWayland";
    return false;
  }
  return true;
}

bool WaylandSession::startGnomeShell(std::string& why, const fs::path& extension, bool enable) {
  if (!onPath("gnome-shell")) {
    why = "gnome-shell is not installed (tools/deps installs it)";
    return false;
  }
  if (!extension.empty()) {
    const fs::path installed =
        folder_ / ".local" / "share" / "gnome-shell" / "extensions" / kExtensionUuid;
    fs::create_directories(installed);
    for (const auto& file : fs::directory_iterator(extension))
      fs::copy_file(file.path(), installed / file.path().filename());
    for (fs::path p = installed; p != folder_; p = p.parent_path())
      if (chown(p.c_str(), uid_, gid_) != 0) return false;
    for (const auto& file : fs::directory_iterator(installed))
      if (chown(file.path().c_str(), uid_, gid_) != 0) return false;
  }
  const std::string enabled = enable ? std::string("['") + kExtensionUuid + "']" : "[]";
  for (const auto& [schema, key, value] :
       {std::tuple{"org.gnome.shell", "enabled-extensions", enabled},
        std::tuple{"org.gnome.desktop.interface", "enable-hot-corners", std::string("false")},
        std::tuple{"org.gnome.desktop.screensaver", "lock-enabled", std::string("false")},
        std::tuple{"org.gnome.desktop.session", "idle-delay", std::string("uint32 0")},
        // No banner over the screen the tests read (the shell's own "Screen Lock disabled").
        std::tuple{"org.gnome.desktop.notifications", "show-banners", std::string("false")}})
    if (!run({"gsettings", "set", schema, key, value}, "gsettings")) {
      why = std::string("gsettings could not set ") + key;
      return false;
    }
  if (!startCompositor(
          {"gnome-shell", "--wayland", "--headless", "--virtual-monitor",
           std::to_string(kWidth) + "x" + std::to_string(kHeight), "--wayland-display", wayland_},
          {})) {
    why = "gnome-shell ended at once";
    return false;
  }
  // Mutter names its XWayland's display in its log, and leaves the key beside the sockets.
  if (!displayFromLog("gnome-shell", "Using public X11 display (:[0-9]+)", why)) return false;
  for (const auto& file : fs::directory_iterator(folder_ / "run"))
    if (file.path().filename().string().rfind(".mutter-Xwaylandauth", 0) == 0)
      xauthority_ = file.path();
  // The shell comes up in its overview, which holds the pointer: it is closed once it is open.
  const auto overview = [&](const char* method, const char* value) {
    std::vector<std::string> argv{"gdbus",
                                  "call",
                                  "--session",
                                  "--dest",
                                  "org.gnome.Shell",
                                  "--object-path",
                                  "/org/gnome/Shell",
                                  "--method",
                                  method,
                                  "org.gnome.Shell",
                                  "OverviewActive"};
    if (value) argv.push_back(value);
    run(argv, "overview");
    return readText(logPath("overview-" + std::to_string(runs_), "out"));
  };
  const auto shows = [&](const char* state) {
    return overview("org.freedesktop.DBus.Properties.Get", nullptr).find(state) !=
           std::string::npos;
  };
  if (!eventually([&] { return shows("true"); }) || !eventually([&] {
        overview("org.freedesktop.DBus.Properties.Set", "<false>");
        return shows("false");
      })) {
    why = "gnome-shell's overview did not open and close";
    return false;
  }
  return true;
}

// KWin reads its display from a program it starts once XWayland runs.
bool WaylandSession::startKWin(std::string& why) {
  if (!onPath("kwin_wayland")) {
    why = "kwin_wayland is not installed (tools/deps installs it)";
    return false;
  }
  // The installed kwin_wayland carries a file capability that makes its exec fail in a
  // container: a copy runs.
  const fs::path kwin = folder_ / "kwin_wayland";
  std::error_code error;
  fs::copy_file("/usr/bin/kwin_wayland", kwin, error);
  chmod(kwin.c_str(), 0755);
  // KWin lets a program take screenshots where a desktop file of its names the interface.
  const fs::path applications = folder_ / ".local" / "share" / "applications";
  fs::create_directories(applications);
  std::ofstream(applications / "tibo-screen-shooter.desktop")
      << "[Desktop Entry]\nType=Application\nName=Screen shooter of the tests\nExec="
      << fs::canonical(TIBO_SCREEN_SHOOTER_PROGRAM).string()
      << "\nNoDisplay=true\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";
  for (fs::path p = applications; p != folder_; p = p.parent_path())
    if (chown(p.c_str(), uid_, gid_) != 0) return false;
  const fs::path told = folder_ / "display";
  if (!startCompositor(
          {kwin.string(), "--virtual", "--xwayland", "--width", std::to_string(kWidth), "--height",
           std::to_string(kHeight), "--socket", wayland_, "--no-lockscreen",
           "--no-global-shortcuts", "--no-kactivities",
           "sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" > " + told.string() + "'"},
          {{"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"}})) {
    why = "kwin_wayland ended at once";
    return false;
  }
  return displayFromFile(told, why);
}

bool WaylandSession::startSway(std::string& why) {
  if (!onPath("sway")) {
    why = "sway is not installed (tools/deps installs it)";
    return false;
  }
  const fs::path told = folder_ / "display", config = folder_ / "sway.config";
  // Tibo's window floats where it asks to be, as under a stacking window manager.
  std::ofstream(config) << "output HEADLESS-1 mode " << kWidth << "x" << kHeight
                        << "\nxwayland enable\nfor_window [class=\"Tibo\"] floating enable\n"
                        << "exec printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" "
                           "\"$WAYLAND_DISPLAY\" > "
                        << told.string() << "\n";
  if (!startCompositor({"sway", "--config", config.string()}, {{"WLR_BACKENDS", "headless"},
                                                               {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                               {"WLR_RENDERER", "pixman"}})) {
    why = "sway ended at once";
    return false;
  }
  return displayFromFile(told, why);
}

// Reads the display from where the compositor's log announces it.
bool WaylandSession::displayFromLog(const std::string& program, const char* announcement,
                                    std::string& why) {
  const std::regex announced(announcement);
  std::smatch match;
  std::string log;  // outlives the lambda: the match points into it
  if (!eventually([&] {
        log = readText(logPath("compositor", "err"));
        return std::regex_search(log, match, announced);
      })) {
    why = program + " started no XWayland (log: " + logPath("compositor", "err").string() + ")";
    return false;
  }
  display_ = match[1];
  return true;
}

// weston shows its screen in a window on an X server of its own, which gives it a pointer
// that the tests move there (its headless backend has none, and XWayland ends at a warp
// there). It draws with pixman, so that its screenshooter (allowed with --debug) reads what it
// shows; its shell shows a background of one colour and no panel, whose clock would change.
bool WaylandSession::startWeston(std::string& why) {
  if (!onPath("weston")) {
    why = "weston is not installed (tools/deps installs it)";
    return false;
  }
  DesktopKind host;
  host.windowManager = "";
  host.screen =
      std::to_string(kWidth + kHostMargin) + "x" + std::to_string(kHeight + kHostMargin) + "x24";
  if (!host_.start(why, host)) return false;
  const fs::path config = folder_ / "weston.ini";
  std::ofstream(config) << "[shell]\nbackground-color=0xff204060\npanel-position=none\n";
  if (!startCompositor(
          {"weston", "--backend=x11-backend.so", "--use-pixman", "--debug", "--xwayland",
           "--idle-time=0", "--config=" + config.string(), "--socket=" + wayland_,
           "--width=" + std::to_string(kWidth), "--height=" + std::to_string(kHeight)},
          {{"DISPLAY", host_.display()}})) {
    why = "weston ended at once";
    return false;
  }
  return displayFromLog("weston", "xserver listening on display (:[0-9]+)", why);
}

std::optional<Picture> WaylandSession::screenshot(std::string& why) {
  const std::string name = "screenshot-" + std::to_string(++screenshots_);
  // A folder of the session's user's for the tool to write into.
  const fs::path folder = folder_ / name;
  fs::create_directories(folder);
  if (chown(folder.c_str(), uid_, gid_) != 0) {
    why = "cannot hand " + folder.string() + " to the session's user";
    return std::nullopt;
  }
  std::vector<std::string> argv;
  switch (compositor_) {
    case Compositor::Sway:
      argv = {"grim", "-t", "ppm", (folder / "screen.ppm").string()};
      break;
    case Compositor::Weston:  // it names its file after the time
      argv = {"env", "XDG_PICTURES_DIR=" + folder.string(), "weston-screenshooter"};
      break;
    case Compositor::GnomeShell:
      argv = {TIBO_SCREEN_SHOOTER_PROGRAM, "gnome", (folder / "screen.png").string()};
      break;
    case Compositor::KWin:
      argv = {TIBO_SCREEN_SHOOTER_PROGRAM, "kwin", (folder / "screen.ppm").string()};
      break;
  }
  if (!run(argv, name)) {
    why = argv[0] + " failed (log: " + logPath(name + "-" + std::to_string(runs_), "err").string() +
          ")";
    return std::nullopt;
  }
  std::error_code error;
  for (const auto& file : fs::directory_iterator(folder, error)) {
    const std::optional<Picture> picture =
        file.path().extension() == ".ppm" ? readPpm(file.path()) : readPng(file.path());
    if (picture) return picture;
  }
  why = argv[0] + " wrote no picture that could be read into " + folder.string();
  return std::nullopt;
}

bool WaylandSession::startPointerDriver() {
  const char* kind = compositor_ == Compositor::GnomeShell ? "gnome"
                     : compositor_ == Compositor::KWin     ? "kwin"
                                                           : nullptr;
  if (!kind) return false;
  commands_ = folder_ / "pointer-commands";
  if (mkfifo(commands_.c_str(), 0600) != 0 || chown(commands_.c_str(), uid_, gid_) != 0)
    return false;
  ChildProcess& driver = launch({TIBO_POINTER_DRIVER_PROGRAM, kind, commands_.string()}, "pointer");
  if (!eventually([&] { return output("pointer").find("ready") != std::string::npos; }) ||
      !driver.running())
    return false;
  // Opened once the driver holds it open: a writer's open of a FIFO waits for a reader.
  commandStream_.open(commands_);
  return commandStream_.good();
}

bool WaylandSession::movePointer(int x, int y, bool click, bool secondary) {
  if (compositor_ == Compositor::Sway || compositor_ == Compositor::Weston) {
    std::vector<std::string> argv{"xdotool", "mousemove", std::to_string(x), std::to_string(y)};
    if (click) argv.insert(argv.end(), {"click", secondary ? "3" : "1"});
    if (compositor_ == Compositor::Sway) return run(argv, "xdotool");
    // weston's window takes the pointer as it comes in from outside.
    argv.insert(argv.begin() + 1, {"mousemove", std::to_string(kWidth + kHostMargin / 2),
                                   std::to_string(kHeight + kHostMargin / 2), "sleep", "0.1"});
    const std::optional<int> status = runToEnd(
        argv, {{"DISPLAY", host_.display()}}, logPath("xdotool-" + std::to_string(++runs_), "err"));
    return status && *status == 0;
  }
  if (!commandStream_.is_open() && !startPointerDriver()) return false;
  const int number = ++commandsSent_;
  commandStream_ << number << (click ? " click " : " move ") << x << " " << y << std::endl;
  const std::string done = "done " + std::to_string(number) + "\n";
  const std::string failed = "failed " + std::to_string(number) + "\n";
  std::string said;
  eventually([&] {
    said = output("pointer");
    return said.find(done) != std::string::npos || said.find(failed) != std::string::npos;
  });
  return said.find(done) != std::string::npos;
}

}  // namespace tibo::e2e
