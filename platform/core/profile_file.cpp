// The user's profile: an INI file read and written one key at a time, safely between processes.
#include "platform/core/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

namespace tibo::win {
namespace {

// Closes the descriptor it holds when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

enum class ReadStatus { Read, Missing, TooLarge, Failed };

// Sets reason to the system's words for the error (as in "No space left on device") and
// returns false, for `return failed(reason);` right after the call that failed.
bool failed(std::string& reason, int error = errno) {
  reason = std::generic_category().message(error);
  return false;
}

// What a write says of a profile that is there but no regular file.
std::string notARegularFile(const struct stat& info) {
  return S_ISDIR(info.st_mode) ? std::generic_category().message(EISDIR) : "Not a regular file";
}

// Reads a regular file into content, at most kMaxFileSize bytes of it (TooLarge says there is
// more); reason says why it Failed. O_NONBLOCK keeps a FIFO in the file's place from blocking
// the open.
ReadStatus readProfile(const std::string& path, std::string& content, struct stat& info,
                       std::string& reason) {
  content.clear();
  if (path.empty()) return ReadStatus::Missing;
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) return ReadStatus::Missing;
    failed(reason);
    return ReadStatus::Failed;
  }
  if (::fstat(file.get(), &info) != 0) {
    failed(reason);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = notARegularFile(info);
    return ReadStatus::Failed;
  }
  constexpr std::size_t cap = ProfileFile::kMaxFileSize;
  std::vector<char> chunk(64 * 1024);
  while (content.size() <= cap) {
    const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      failed(reason);
      return ReadStatus::Failed;
    }
    if (got == 0) return ReadStatus::Read;
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
  content.resize(cap);
  return ReadStatus::TooLarge;
}

// What the lookups see: the file's first kMaxFileSize bytes, nothing when it cannot be read.
std::string contentForLookup(const std::string& path) {
  std::string content;
  struct stat info {};
  std::string unused;
  const ReadStatus status = readProfile(path, content, info, unused);
  if (status != ReadStatus::Read && status != ReadStatus::TooLarge) content.clear();
  return content;
}

bool writeAll(int fd, std::string_view bytes, std::string& reason) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return failed(reason);
    if (put == 0) return failed(reason, EIO);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The file a write must replace: the target of a symbolic link, so that a linked profile stays
// linked. nullopt, with the reason, for a link that leads nowhere or a profile that is there
// but no regular file: nothing may be made beside a device, a FIFO or a folder.
std::optional<std::string> replacementTarget(const std::string& path, std::string& reason) {
  std::string target = path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      failed(reason);
      return std::nullopt;
    }
    target = resolved;
  }
  if (::stat(target.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return target;
    reason = notARegularFile(info);
    return std::nullopt;
  }
  // A profile yet to be made; any other error (a file where a folder should be) says why not.
  if (errno == ENOENT) return target;
  failed(reason);
  return std::nullopt;
}

// Holds an exclusive flock on the lock file beside the profile. The lock file is never
// removed: removing it would let two writers lock two different files.
class ProfileLock {
 public:
  // When the lock cannot be had, locked() is false and reason says why.
  ProfileLock(const std::string& lockPath, std::string& reason) {
    file_ = FileHandle(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    // Someone else's lock file may be read-only for us; flock works on any open descriptor.
    if (!file_.valid()) {
      const int createError = errno;
      file_ = FileHandle(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
      if (!file_.valid()) {
        failed(reason, createError);
        return;
      }
    }
    int result;
    do {
      result = ::flock(file_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0 || failed(reason);
  }
  bool locked() const { return locked_; }

 private:
  FileHandle file_;
  bool locked_ = false;
};

// Opens a new temporary file in folder, named as profile_leftovers.h says.
// A file that replaces an existing one starts private and gets the original's mode later; a new
// profile gets the usual mode the umask leaves.
FileHandle createTemporary(const std::filesystem::path& folder, const std::string& name,
                           bool replacing, std::string& tempPath, std::string& reason) {
  const mode_t mode = replacing ? 0600 : 0666;
  const std::string host = temporaryHost();
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (folder / temporaryName(name, host, ::getpid(), attempt)).string();
    FileHandle file(
        ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    if (file.valid()) return file;
    if (errno != EEXIST) break;
  }
  failed(reason);
  tempPath.clear();
  return FileHandle();
}

void syncFolder(const std::filesystem::path& folder) {
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

// Writes content to a temporary file, flushes it and renames it over target. original is the
// status of the file being replaced, or null when there is none.
bool replaceFile(const std::string& target, std::string_view content, const struct stat* original,
                 std::string& reason) {
  const std::filesystem::path targetPath(target);
  std::filesystem::path folder = targetPath.parent_path();
  if (folder.empty()) folder = ".";
  removeLeftoverTemporaries(folder, targetPath.filename().string(), std::time(nullptr));
  std::string tempPath;
  FileHandle temp = createTemporary(folder, targetPath.filename().string(), original != nullptr,
                                    tempPath, reason);
  if (!temp.valid()) return false;
  bool ok = writeAll(temp.get(), content, reason);
  if (ok && original != nullptr) {
    // Owner first: a change of owner may clear the set-id bits that fchmod then restores.
    if (::fchown(temp.get(), original->st_uid, original->st_gid) != 0) {
      // Only the owner or root may give a file away; the file then stays ours.
    }
    ok = ::fchmod(temp.get(), original->st_mode & 07777) == 0 || failed(reason);
  }
  ok = ok && (::fsync(temp.get()) == 0 || failed(reason));
  ok = ok && (temp.close() || failed(reason));
  ok = ok && (::rename(tempPath.c_str(), target.c_str()) == 0 || failed(reason));
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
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
  const std::optional<std::string> target = replacementTarget(path, reason);
  if (!target) return false;
  const std::filesystem::path targetPath(*target);
  if (targetPath.filename().empty()) return false;
  if (targetPath.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(targetPath.parent_path(), error);
    if (error) return failed(reason, error.value());
  }

  const ProfileLock lock(*target + ".lock", reason);
  if (!lock.locked()) return false;
  // Read again under the lock, so that keys another process wrote meanwhile are kept.
  std::string content;
  struct stat info {};
  const ReadStatus status = readProfile(*target, content, info, reason);
  if (status == ReadStatus::TooLarge) reason = tooLarge();
  if (status == ReadStatus::TooLarge || status == ReadStatus::Failed) return false;
  const bool exists = status == ReadStatus::Read;
  // A profile the user made read-only stays as it is, though the folder would allow a rename.
  if (exists && ::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
    return failed(reason);

  const std::optional<std::string> updated = ini::withValue(content, section, key, text);
  if (!updated) return false;
  if (updated->size() > ProfileFile::kMaxFileSize) {
    reason = tooLarge();
    return false;
  }
  if (exists && *updated == content) return true;
  return replaceFile(*target, *updated, exists ? &info : nullptr, reason);
}

std::string withoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == "/" ? std::string() : folder;
}

// The home folder from the password database, empty when the user has no entry.
std::string homeFromPasswordDatabase() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  return (found != nullptr && found->pw_dir != nullptr) ? std::string(found->pw_dir)
                                                        : std::string();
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

std::string defaultProfilePath(const std::string& program) noexcept {
  try {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) return profilePathFor(std::getenv("XDG_CONFIG_HOME"), home, program);
    const std::string fromDatabase = homeFromPasswordDatabase();
    return profilePathFor(std::getenv("XDG_CONFIG_HOME"), fromDatabase.c_str(), program);
  } catch (...) {
    return std::string();
  }
}

}  // namespace tibo::win
