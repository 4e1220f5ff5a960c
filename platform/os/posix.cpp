// The operating system's services on POSIX systems: descriptors, flock, rename, kill(pid, 0).
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/profile_file.h"
#include "platform/os/os.h"

namespace tibo::os {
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
  int release() { return std::exchange(fd_, -1); }
  // Closes now and reports whether the close succeeded (it can report a late write error).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

// Opens a new temporary file in folder. A file that replaces an existing one starts private and
// gets the original's mode later; a new one gets the usual mode the umask leaves.
FileHandle createTemporary(const std::filesystem::path& folder, const std::string& name,
                           bool replacing, TemporaryName temporaryName, std::string& tempPath,
                           std::string& reason) {
  const mode_t mode = replacing ? 0600 : 0666;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = (folder / temporaryName(name, attempt)).string();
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

// O_NONBLOCK keeps a FIFO in the file's place from blocking the open.
ReadStatus readRegularFile(const std::string& path, std::size_t cap, std::string& content,
                           FileKeeps* keeps, std::string& reason) {
  content.clear();
  if (path.empty()) return ReadStatus::Missing;
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) {
    if (errno == ENOENT) return ReadStatus::Missing;
    failed(reason);
    return ReadStatus::Failed;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    failed(reason);
    return ReadStatus::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = notARegularFile(info);
    return ReadStatus::Failed;
  }
  if (keeps) *keeps = FileKeeps{info.st_mode & 07777, info.st_uid, info.st_gid};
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

// Nothing may be made beside a device, a FIFO or a folder.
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

bool mayWrite(const std::string& path, std::string& reason) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || failed(reason);
}

bool replaceFile(const std::string& target, std::string_view content, const FileKeeps* original,
                 TemporaryName temporaryName, std::string& reason) {
  const std::filesystem::path targetPath(target);
  std::filesystem::path folder = targetPath.parent_path();
  if (folder.empty()) folder = ".";
  std::string tempPath;
  FileHandle temp = createTemporary(folder, targetPath.filename().string(), original != nullptr,
                                    temporaryName, tempPath, reason);
  if (!temp.valid()) return false;
  bool ok = writeAll(temp.get(), content, reason);
  if (ok && original != nullptr) {
    // Owner first: a change of owner may clear the set-id bits that fchmod then restores.
    if (::fchown(temp.get(), static_cast<uid_t>(original->owner),
                 static_cast<gid_t>(original->group)) != 0) {
      // Only the owner or root may give a file away; the file then stays ours.
    }
    ok = ::fchmod(temp.get(), original->mode) == 0 || failed(reason);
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

// Someone else's lock file may be read-only for us; flock works on any open descriptor.
FileLock::FileLock(const std::string& path, std::string& reason) : handle_(-1) {
  FileHandle file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (!file.valid()) {
    const int createError = errno;
    file = FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
      failed(reason, createError);
      return;
    }
  }
  int result;
  do {
    result = ::flock(file.get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  locked_ = result == 0 || failed(reason);
  handle_ = file.release();
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::optional<std::time_t> ownFileWrittenAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    return std::nullopt;
  return info.st_mtime;
}

long currentProcess() { return static_cast<long>(::getpid()); }

bool processGone(long process) {
  if (process <= 0 || process > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

const char* programName() { return program_invocation_short_name; }

}  // namespace tibo::os

namespace tibo::win {

// $XDG_CONFIG_HOME/<program>/<program>.ini, or ~/.config/<program>/<program>.ini. The home
// folder is $HOME when it is absolute, else the user's entry in the password database.
std::string defaultProfilePath(const std::string& program) noexcept {
  try {
    const char* home = std::getenv("HOME");
    if (os::isAbsolute(home)) return profilePathFor(std::getenv("XDG_CONFIG_HOME"), home, program);
    const std::string fromDatabase = os::homeFromPasswordDatabase();
    return profilePathFor(std::getenv("XDG_CONFIG_HOME"), fromDatabase.c_str(), program);
  } catch (...) {
    return std::string();
  }
}

}  // namespace tibo::win
