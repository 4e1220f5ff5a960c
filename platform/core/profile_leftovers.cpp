// The temporary files of profile writes: their names, and the removal of those whose writers are
// gone.
#include "platform/core/profile_leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

namespace tibo::win {
namespace {

constexpr std::string_view kSuffix = ".tmp";

struct Writer {
  std::string host;  // empty: not known (a name made without one)
  long process = 0;
};

// Takes the number after the last dot of `text` (or all of it) off its end.
std::optional<long> takeNumber(std::string_view& text) {
  const std::size_t dot = text.rfind('.');
  const std::string_view digits = dot == std::string_view::npos ? text : text.substr(dot + 1);
  text = dot == std::string_view::npos ? std::string_view() : text.substr(0, dot);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The writer a temporary name of `profileName` names, or nullopt for any other name.
std::optional<Writer> writerNamedBy(std::string_view name, const std::string& profileName) {
  const std::string prefix = "." + profileName + ".";
  if (name.size() <= prefix.size() + kSuffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(kSuffix))
    return std::nullopt;
  std::string_view middle =
      name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  const std::optional<long> attempt = takeNumber(middle);
  const std::optional<long> process = takeNumber(middle);
  if (!attempt || !process) return std::nullopt;
  return Writer{std::string(middle), *process};
}

// A process of this host that no longer runs. One that runs may be another that took the
// number since; its files wait for their age.
bool processGone(long process) {
  if (process <= 0 || process > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporaryName(const std::string& profileName, const std::string& host, pid_t writer,
                          int attempt) {
  const std::string hostPart = host.empty() ? std::string() : host + ".";
  return "." + profileName + "." + hostPart + std::to_string(writer) + "." +
         std::to_string(attempt) + std::string(kSuffix);
}

std::string temporaryHost() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  std::string host = name;
  // Only what a file name carries safely.
  std::replace_if(
      host.begin(), host.end(),
      [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.');
      },
      '_');
  return host;
}

void removeLeftoverTemporaries(const std::filesystem::path& folder, const std::string& profileName,
                               std::time_t now) noexcept {
  try {
    const std::string host = temporaryHost();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      const std::string path = entry->path().string();
      const std::optional<Writer> writer =
          writerNamedBy(entry->path().filename().string(), profileName);
      struct stat info {};
      if (!writer || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
          info.st_uid != ::geteuid())
        continue;
      const bool ofThisHost = !writer->host.empty() && writer->host == host;
      const bool untouched = now - info.st_mtime > kAbandonedAfterSeconds;
      if ((ofThisHost && processGone(writer->process)) || untouched) ::unlink(path.c_str());
    }
  } catch (...) {
    // Out of memory: the leftovers wait for a later write.
  }
}

}  // namespace tibo::win
