// The temporary files of profile writes: their names, and the removal of those whose writers are
// gone.
#include "platform/core/profile_leftovers.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/os/os.h"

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

}  // namespace

std::string temporaryName(const std::string& profileName, const std::string& host, long writer,
                          int attempt) {
  const std::string hostPart = host.empty() ? std::string() : host + ".";
  return "." + profileName + "." + hostPart + std::to_string(writer) + "." +
         std::to_string(attempt) + std::string(kSuffix);
}

std::string temporaryHost() {
  std::string host = os::hostName();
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
      const std::string path = os::utf8Of(entry->path());
      const std::optional<Writer> writer =
          writerNamedBy(os::utf8Of(entry->path().filename()), profileName);
      if (!writer) continue;
      const std::optional<std::time_t> written = os::ownFileWrittenAt(path);
      if (!written) continue;
      const bool ofThisHost = !writer->host.empty() && writer->host == host;
      const bool untouched = now - *written > kAbandonedAfterSeconds;
      std::error_code kept;  // a file that cannot go waits for a later write
      if ((ofThisHost && os::processGone(writer->process)) || untouched)
        std::filesystem::remove(entry->path(), kept);
    }
  } catch (...) {
    // Out of memory: the leftovers wait for a later write.
  }
}

}  // namespace tibo::win
