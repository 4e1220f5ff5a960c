// The user's profile: an INI file read and written one key at a time, safely between processes.
#include "platform/core/profile_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/profile_leftovers.h"
#include "platform/core/profile_text.h"
#include "platform/os/os.h"

namespace tibo::win {
namespace {

using os::ReadStatus;

// What the lookups see: the file's first kMaxFileSize bytes, nothing when it cannot be read.
std::string contentForLookup(const std::string& path) {
  std::string content;
  std::string unused;
  const ReadStatus status =
      os::readRegularFile(path, ProfileFile::kMaxFileSize, content, nullptr, unused);
  if (status != ReadStatus::Read && status != ReadStatus::TooLarge) content.clear();
  return content;
}

// A temporary file's name, as profile_leftovers.h says.
std::string temporaryFor(const std::string& targetName, int attempt) {
  return temporaryName(targetName, temporaryHost(), os::currentProcess(), attempt);
}

// The reason given for a profile that is, or would become, larger than the cap.
std::string tooLarge() {
  return "the file would be larger than " + std::to_string(ProfileFile::kMaxFileSize >> 20) +
         " MiB";
}

// Sets the key, or says in reason why the file system or the cap would not let it be set
// (reason stays empty for a path or text that cannot be stored at all).
bool writeKey(const std::string& path, std::string_view section, std::string_view key,
              std::string_view text, std::string& reason) {
  if (path.empty() || !ini::canStore(section, key, text)) return false;
  const std::optional<std::string> target = os::replacementTarget(path, reason);
  if (!target) return false;
  const std::filesystem::path targetPath = os::pathFromUtf8(*target);
  if (targetPath.filename().empty()) return false;
  if (targetPath.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(targetPath.parent_path(), error);
    if (error) {
      reason = error.message();
      return false;
    }
  }

  const os::FileLock lock(*target + ".lock", reason);
  if (!lock.locked()) return false;
  // Read again under the lock, so that keys another process wrote meanwhile are kept.
  std::string content;
  os::FileKeeps keeps;
  const ReadStatus status =
      os::readRegularFile(*target, ProfileFile::kMaxFileSize, content, &keeps, reason);
  if (status == ReadStatus::TooLarge) reason = tooLarge();
  if (status == ReadStatus::TooLarge || status == ReadStatus::Failed) return false;
  const bool exists = status == ReadStatus::Read;
  // A profile the user made read-only stays as it is, though the folder would allow a rename.
  if (exists && !os::mayWrite(*target, reason)) return false;

  const std::optional<std::string> updated = ini::withValue(content, section, key, text);
  if (!updated) return false;
  if (updated->size() > ProfileFile::kMaxFileSize) {
    reason = tooLarge();
    return false;
  }
  if (exists && *updated == content) return true;
  removeLeftoverTemporaries(targetPath.parent_path().empty() ? "." : targetPath.parent_path(),
                            os::utf8Of(targetPath.filename()), std::time(nullptr));
  return os::replaceFile(*target, *updated, exists ? &keeps : nullptr, &temporaryFor, reason);
}

std::string withoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? std::string() : folder;
}

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::int16_t ProfileFile::getInt(std::string_view section, std::string_view key,
                                 std::int16_t defaultValue) const noexcept {
  try {
    const std::string content = contentForLookup(path_);
    const std::optional<std::string_view> value = ini::findValue(content, section, key);
    return value ? ini::parseInt(*value) : defaultValue;
  } catch (...) {
    return defaultValue;
  }
}

int ProfileFile::getString(std::string_view section, std::string_view key,
                           std::string_view defaultText, char* buffer, int size) const noexcept {
  if (buffer == nullptr || size < 1) return 0;
  std::string_view value = defaultText;
  std::string content;
  try {
    content = contentForLookup(path_);
    if (const auto found = ini::findValue(content, section, key)) value = *found;
  } catch (...) {
    // An allocation failed: the default stands in.
  }
  const std::size_t count = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

std::string ProfileFile::getString(std::string_view section, std::string_view key,
                                   std::string_view defaultText) const noexcept {
  try {
    const std::string content = contentForLookup(path_);
    const std::optional<std::string_view> value = ini::findValue(content, section, key);
    return std::string(value ? *value : defaultText);
  } catch (...) {
    return std::string();
  }
}

bool ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view text,
                              std::string* reason) const noexcept {
  std::string why;
  bool written = false;
  try {
    written = writeKey(path_, section, key, text, why);
  } catch (...) {
    written = false;
    why.clear();  // an allocation failed: nothing the user can mend
  }
  if (reason) {
    try {
      *reason = written ? std::string() : std::move(why);
    } catch (...) {
    }
  }
  return written;
}

std::string profilePathFor(const char* xdgConfigHome, const char* home,
                           const std::string& program) noexcept {
  try {
    const std::string file = "/" + program + "/" + program + ".ini";
    if (isAbsolute(xdgConfigHome)) return withoutTrailingSlashes(xdgConfigHome) + file;
    if (isAbsolute(home)) return withoutTrailingSlashes(home) + "/.config" + file;
  } catch (...) {
  }
  return std::string();
}

}  // namespace tibo::win
