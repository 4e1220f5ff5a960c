// The pointer from KWin, through a script the program loads into it.

#include "platform/compositor/kwin_pointer_script.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/program_name.h"

namespace tibo::compositor {

namespace {
constexpr const char* kKWin = "org.kde.KWin";
// load() builds the file name from this prefix and suffix and pidOfScriptFile() takes it apart
// again, so files written under other values would no longer be found and cleaned up.
constexpr const char* kScriptFilePrefix = "kwin-pointer-";
constexpr const char* kScriptFileSuffix = ".js";

// The names one instance's script goes by: its plugin name in KWin, and the bus name it
// reports to.
std::string pluginName(pid_t pid) { return "tibo-pointer-" + std::to_string(pid); }
// The "p" is needed because a part of a well-known bus name must not begin with a digit.
std::string reportName(pid_t pid) { return "org.example.Tibo.Pointer.p" + std::to_string(pid); }

// The script also calls report() once as it starts, so a position arrives before the pointer first
// moves.
std::string scriptText(const std::string& reportTo) {
  return "// Tibo's: tells the instance that loaded it where the pointer is, while it moves.\n"
         "function report() {\n"
         "  callDBus(\"" +
         reportTo + "\", \"" + kListenerPath + "\", \"" + kListenerInterface +
         "\", \"Moved\",\n"
         "           workspace.cursorPos.x, workspace.cursorPos.y);\n"
         "}\n"
         "workspace.cursorPosChanged.connect(report);\n"
         "report();\n";
}

// Where the instances keep their scripts' texts: the user's runtime folder, which only the user
// reads; empty where there is none.
std::filesystem::path scriptFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  std::filesystem::path folder = std::filesystem::path(runtime) / "tibo";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Sets the mode even on a folder that was already there. Errors here and above are passed over:
  // only whether the folder exists in the end decides the result.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path{};
}

template <typename... Args>
bool callScripting(const SessionBus& bus, BusReply* reply, const char* method, const char* types,
                   Args... args) {
  return bus.call(reply, kKWin, "/Scripting", "org.kde.kwin.Scripting", method, types, args...);
}

void unloadScript(const SessionBus& bus, const std::string& plugin) {
  callScripting(bus, nullptr, "unloadScript", "s", plugin.c_str());
}

// The pid in a script file's name, or 0 when the name is not one of a script's.
pid_t pidOfScriptFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::string prefix = kScriptFilePrefix, suffix = kScriptFileSuffix;
  // A name no longer than prefix and suffix together has no digits between them.
  // "kwin-pointer-412.js" has 19 characters against 13 + 3, which leaves "412".
  if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// Signal 0 sends nothing and only checks that the process exists; EPERM means that it does, but
// belongs to another user.
bool running(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Unloads the scripts of instances that ended without unloading theirs (killed), and this
// pid's own from an earlier process of the same number.
void unloadStaleScripts(const SessionBus& bus, const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const pid_t pid = pidOfScriptFile(entry.path());
    // A file with this process's own pid counts as stale because load() comes here before it
    // writes its own.
    if (pid <= 0 || (pid != getpid() && running(pid))) continue;
    unloadScript(bus, pluginName(pid));
    std::filesystem::remove(entry.path(), error);
  }
}
}  // namespace

std::unique_ptr<KWinPointerScript> KWinPointerScript::open(std::unique_ptr<SessionBus> bus) {
  const std::string kwin = bus->ownerOf(kKWin);
  if (kwin.empty()) return nullptr;
  // When load() fails, the destructor of `source` undoes whatever steps it had completed.
  std::unique_ptr<KWinPointerScript> source(new KWinPointerScript(std::move(bus), kwin));
  if (source->load()) return source;
  std::fprintf(stderr,
               "%s: KWin did not load the script that tells the cat where the pointer is; the "
               "cat follows the pointer over %s's own windows only.\n",
               win::programName(), win::programName());
  return nullptr;
}

// The listener needs `bus_` to be set first, as the parameter has been moved from by then; the
// order of the members in the class ensures it.
KWinPointerScript::KWinPointerScript(std::unique_ptr<SessionBus> bus, const std::string& kwin)
    : bus_(std::move(bus)), listener_(bus_->bus(), kwin) {}

// Also runs after a load() that stopped halfway, so the script and the file are each checked
// separately. The bus is still open here, since members go only after this body.
KWinPointerScript::~KWinPointerScript() {
  const pid_t pid = getpid();
  if (loaded_) unloadScript(*bus_, pluginName(pid));
  std::error_code error;
  if (!file_.empty()) std::filesystem::remove(file_, error);
}

bool KWinPointerScript::load() {
  const std::filesystem::path folder = scriptFolder();
  if (folder.empty() || !listener_.listening()) return false;
  unloadStaleScripts(*bus_, folder);
  const pid_t pid = getpid();
  // The name is taken before the script is loaded, so that its first report finds an owner.
  if (sd_bus_request_name(bus_->bus(), reportName(pid).c_str(), 0) < 0) return false;
  // Set before the file is written, so that the destructor also removes one written only in part.
  file_ = folder / (kScriptFilePrefix + std::to_string(pid) + kScriptFileSuffix);
  {
    std::ofstream out(file_);
    out << scriptText(reportName(pid));
    if (!out.flush()) return false;
  }
  BusReply reply;
  // Stays -1 when the call fails or its answer cannot be read, so one test covers these and a
  // negative id from KWin.
  int id = -1;
  if (callScripting(*bus_, &reply, "loadScript", "ss", file_.c_str(), pluginName(pid).c_str()))
    sd_bus_message_read(reply.message(), "i", &id);
  if (id < 0) return false;
  // Set before the script is run: if running it fails, the destructor still unloads it.
  loaded_ = true;
  const std::string object = "/" + std::to_string(id);
  return bus_->call(nullptr, kKWin, object.c_str(), "org.kde.kwin.Script", "run", "");
}

}  // namespace tibo::compositor
