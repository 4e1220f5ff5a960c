// What the platform asks of the operating system itself, the same on every system: files read
// whole, locked, replaced at once; processes; the program's and the host's names.
//
// One source per system implements it (posix.cpp, windows.cpp), chosen by the build, with the
// place of the user's profile (defaultProfilePath in profile_file.h). Paths are UTF-8 everywhere;
// no call throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tibo::os {

// A UTF-8 path as the standard library's, and back (its own narrow form is the system's code
// page on Windows).
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

enum class ReadStatus { Read, Missing, TooLarge, Failed };

// What a replacement keeps of the file it replaces: its permission bits and owner where the
// system has them.
struct FileKeeps {
  std::uint32_t mode = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
};

// Every call that can fail says why in `reason`: a few words a user can act on, such as the
// system's "No space left on device".

// Reads a regular file into `content`, at most `cap` bytes of it (TooLarge says there is more);
// `keeps` (may be null) gets what a replacement keeps. A device or a pipe in its place is never
// waited on.
ReadStatus readRegularFile(const std::string& path, std::size_t cap, std::string& content,
                           FileKeeps* keeps, std::string& reason);

// The file a write to `path` must replace: the target of a symbolic link, so that a linked file
// stays linked. nullopt for a link that leads nowhere or a file that is there but no regular
// file (a folder, a FIFO, a device).
std::optional<std::string> replacementTarget(const std::string& path, std::string& reason);

// Whether the user let `path` be written (a file made read-only stays as it is).
bool mayWrite(const std::string& path, std::string& reason);

// Writes `content` to a temporary file in `target`'s folder named by `temporaryName(attempt)`,
// flushes it to disk and puts it in `target`'s place in one step, with what `original` keeps
// (null: a new file). Any failure leaves `target` as it was and the temporary file gone.
using TemporaryName = std::string (*)(const std::string& targetName, int attempt);
bool replaceFile(const std::string& target, std::string_view content, const FileKeeps* original,
                 TemporaryName temporaryName, std::string& reason);

// Holds an exclusive lock on a file (made when missing) while it lives; other processes that
// lock the same file wait. The lock file is never removed: removing it would let two writers
// lock two different files.
class FileLock {
 public:
  FileLock(const std::string& path, std::string& reason);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return locked_; }

 private:
  std::intptr_t handle_;
  bool locked_ = false;
};

// When a regular file of this user's was last written; nullopt for anything else.
std::optional<std::time_t> ownFileWrittenAt(const std::string& path);

// This process, and whether a process of this host with that number has ended. A process that
// runs may be another that took the number since.
long currentProcess();
bool processGone(long process);

// This host's name; empty when it cannot be had.
std::string hostName();

// As the system's tools name themselves in their messages: the last part of the command that ran
// this program, without an executable's suffix.
const char* programName();

}  // namespace tibo::os
