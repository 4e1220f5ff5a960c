// Fuzz target of the profile file on disk: reads and writes, through the lock and the
// temporary file, on a folder of its own for each run.
//
// Input: the layout of the profile's path (a file, none, a link, a folder, a FIFO, ...), the
// file's mode, a few operations of four bytes each, then the file's first content.
// Checked after every operation: a read gives what the file's bytes say and never writes past
// the buffer; a write succeeds exactly when the text can be stored and the path leads to a
// writable file, then reads back while every other key reads as before; a failed write leaves
// the file's bytes alone; the mode is kept; no temporary file stays behind, and a write that
// replaces the file removes the temporary files that gone writers left and only those. A write
// that has to wait for another writer's lock keeps what that writer wrote. After the run no
// descriptor is left open and the folder can be removed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/profile_file.h"
#include "platform/core/profile_leftovers.h"
#include "platform/core/profile_text.h"

namespace {

namespace fs = std::filesystem;
using tibo::win::ProfileFile;
namespace ini = tibo::win::ini;

constexpr std::string_view kSections[] = {"Tibo", "tibo", "Other", " Tibo ", "]", ""};
constexpr std::string_view kKeys[] = {"state", "position", "SPLEEN", "black", "k", "a=b", ""};
constexpr std::string_view kTexts[] = {"1",     "",     "10,100,250,350", "-32768", " padded ",
                                       "\"q\"", "x\ny", "[Tibo]",         "\t",     "99999"};
constexpr int kBufferSizes[] = {0, 1, 2, 5, 40};
constexpr mode_t kModes[] = {0600, 0644, 0640, 0604};

void require(bool condition) {
  if (!condition) std::abort();
}

template <typename T, std::size_t N>
T pick(const T (&table)[N], std::uint8_t byte) {
  return table[byte % N];
}

int openDescriptorCount() {
  DIR* folder = ::opendir("/proc/self/fd");
  require(folder != nullptr);
  int count = 0;
  while (::readdir(folder) != nullptr) ++count;
  ::closedir(folder);
  return count;
}

std::optional<std::string> regularFileBytes(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  require(!error);
  std::string bytes(size, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  require(in.gcount() == static_cast<std::streamsize>(size));
  return bytes;
}

void writeBytes(const fs::path& path, std::string_view bytes, mode_t mode) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  require(out.good() && ::chmod(path.c_str(), mode) == 0);
}

// Every name under the folder, recursively, relative to it.
std::set<std::string> namesUnder(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(fs::relative(entry.path(), folder).string());
  }
  return names;
}

// What the profile's path is when the run starts.
enum class Layout {
  File,          // a regular file holding the content
  Absent,        // no file yet, its folder there
  AbsentFolder,  // neither the file nor its folder
  Link,          // a symbolic link to the file in another folder
  DanglingLink,  // a link to a file in a folder that does not exist
  Folder,        // a folder in the file's place
  Fifo,          // a FIFO in the file's place
  LockIsFolder,  // the file, but a folder in the lock file's place
  Temporaries,   // the file, and temporary files of live and of gone writers
  OverTheCap,    // the file, longer than the cap
  ParentIsFile,  // the file's folder is a file
};
constexpr int kLayoutCount = 11;

struct Scratch {
  fs::path folder;
  fs::path profilePath;  // what ProfileFile is given
  fs::path filePath;     // the file a write must change
  bool writable = false;
  std::set<std::string> leftovers;  // temporary files that a replacing write removes
  std::set<std::string> keepers;    // temporary files that stay
};

// A process number that no process has: above any pid_max.
constexpr pid_t kGoneWriter = 999999999;

// Temporary files of earlier writers: this process's own first names, so that a write has to
// try further; a gone writer's of this host and one untouched for two hours, which go; and one
// of another host, one of a writer of this host that runs and an old one of another profile,
// which stay.
void plantTemporaries(Scratch& s) {
  const std::string host = tibo::win::temporaryHost();
  for (int attempt = 0; attempt < 3; ++attempt) {
    s.keepers.insert(tibo::win::temporaryName("tibo.ini", host, ::getpid(), attempt));
  }
  s.keepers.insert(tibo::win::temporaryName("tibo.ini", "elsewhere", kGoneWriter, 0));
  s.leftovers.insert(tibo::win::temporaryName("tibo.ini", host, kGoneWriter, 0));
  const std::string old = tibo::win::temporaryName("tibo.ini", "elsewhere", kGoneWriter, 1);
  const std::string otherProfile = tibo::win::temporaryName("other.ini", host, kGoneWriter, 0);
  s.leftovers.insert(old);
  s.keepers.insert(otherProfile);
  for (const std::set<std::string>* names : {&s.keepers, &s.leftovers}) {
    for (const std::string& name : *names) writeBytes(s.folder / name, "left", 0600);
  }
  const std::time_t twoHoursAgo = std::time(nullptr) - 2 * 60 * 60;
  for (const std::string& name : {old, otherProfile}) {
    const struct timespec times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
    require(::utimensat(AT_FDCWD, (s.folder / name).c_str(), times, 0) == 0);
  }
}

Scratch lay(const fs::path& folder, Layout layout, std::string_view content, mode_t mode) {
  Scratch s{folder, folder / "tibo.ini", folder / "tibo.ini", false, {}, {}};
  switch (layout) {
    case Layout::File:
      writeBytes(s.filePath, content, mode);
      s.writable = true;
      break;
    case Layout::Absent:
      s.writable = true;
      break;
    case Layout::AbsentFolder:
      s.profilePath = s.filePath = folder / "config" / "tibo" / "tibo.ini";
      s.writable = true;
      break;
    case Layout::Link:
      fs::create_directory(folder / "real");
      s.filePath = folder / "real" / "tibo.ini";
      writeBytes(s.filePath, content, mode);
      fs::create_symlink(s.filePath, s.profilePath);
      s.writable = true;
      break;
    case Layout::DanglingLink:
      fs::create_symlink(folder / "gone" / "tibo.ini", s.profilePath);
      break;
    case Layout::Folder:
      fs::create_directory(s.profilePath);
      break;
    case Layout::Fifo:
      require(::mkfifo(s.profilePath.c_str(), 0600) == 0);
      break;
    case Layout::LockIsFolder:  // a folder can be locked as well as a file
      writeBytes(s.filePath, content, mode);
      fs::create_directory(folder / "tibo.ini.lock");
      s.writable = true;
      break;
    case Layout::Temporaries:
      writeBytes(s.filePath, content, mode);
      plantTemporaries(s);
      s.writable = true;
      break;
    case Layout::OverTheCap:
      writeBytes(s.filePath, std::string(content) + std::string(ProfileFile::kMaxFileSize, ';'),
                 mode);
      break;
    case Layout::ParentIsFile:
      writeBytes(folder / "config", content, mode);
      s.profilePath = s.filePath = folder / "config" / "tibo.ini";
      break;
  }
  return s;
}

// The keys a run looks at: every section with every key.
struct Probe {
  std::string_view section;
  std::string_view key;
};

std::vector<Probe> allProbes() {
  std::vector<Probe> probes;
  for (const std::string_view section : kSections) {
    for (const std::string_view key : kKeys) probes.push_back({section, key});
  }
  return probes;
}

std::string canonicalName(std::string_view name) {
  std::string lower(ini::trimBlanks(name));
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool sameKey(const Probe& a, const Probe& b) {
  return canonicalName(a.section) == canonicalName(b.section) &&
         canonicalName(a.key) == canonicalName(b.key);
}

// What reads must find: the file's first kMaxFileSize bytes, nothing when it is not a file.
std::string lookupBytes(const Scratch& s) {
  std::string bytes = regularFileBytes(s.filePath).value_or("");
  if (bytes.size() > ProfileFile::kMaxFileSize) bytes.resize(ProfileFile::kMaxFileSize);
  return bytes;
}

std::optional<std::string> valueIn(std::string_view bytes, const Probe& probe) {
  const std::optional<std::string_view> value = ini::findValue(bytes, probe.section, probe.key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

const std::string kAbsent = "<absent>";
// The key another writer adds; no probe looks at it.
constexpr Probe kRival{"Rival", "r"};

void checkReads(const ProfileFile& profile, const Scratch& s, const Probe& probe, int size) {
  const std::optional<std::string> expected = valueIn(lookupBytes(s), probe);
  require(profile.getString(probe.section, probe.key, kAbsent) == expected.value_or(kAbsent));
  require(profile.getInt(probe.section, probe.key, -7) ==
          (expected ? ini::parseInt(*expected) : -7));
  // A buffer of exactly the size given, so that the sanitizer sees a write past it.
  const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
  const int copied = profile.getString(probe.section, probe.key, kAbsent, buffer.get(), size);
  const std::string whole(expected.value_or(kAbsent));
  if (size < 1) {
    require(copied == 0);
    return;
  }
  require(copied == static_cast<int>(std::min(whole.size(), static_cast<std::size_t>(size - 1))));
  require(std::memcmp(buffer.get(), whole.data(), static_cast<std::size_t>(copied)) == 0);
  require(buffer[static_cast<std::size_t>(copied)] == '\0');
}

// Returns whether the write replaced the file.
bool checkWrite(const ProfileFile& profile, const Scratch& s, const Probe& probe,
                std::string_view text) {
  const std::optional<std::string> before = regularFileBytes(s.filePath);
  struct stat infoBefore {};
  const bool existed = ::stat(s.filePath.c_str(), &infoBefore) == 0;
  std::vector<std::optional<std::string>> valuesBefore;
  if (s.writable) {
    const std::string bytesBefore = lookupBytes(s);
    for (const Probe& other : allProbes()) valuesBefore.push_back(valueIn(bytesBefore, other));
  }

  const bool written = profile.writeString(probe.section, probe.key, text);

  const std::optional<std::string> updated =
      ini::withValue(before.value_or(""), probe.section, probe.key, text);
  const bool fits = updated && updated->size() <= ProfileFile::kMaxFileSize;
  require(written == (s.writable && fits));
  if (!written) {
    require(regularFileBytes(s.filePath) == before);
    return false;
  }
  require(regularFileBytes(s.filePath) == *updated);
  require(profile.getString(probe.section, probe.key, kAbsent) == text);
  const std::vector<Probe> probes = allProbes();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    if (!sameKey(probes[i], probe)) require(valueIn(*updated, probes[i]) == valuesBefore[i]);
  }
  struct stat infoAfter {};
  require(::lstat(s.filePath.c_str(), &infoAfter) == 0 && S_ISREG(infoAfter.st_mode));
  if (existed) require((infoAfter.st_mode & 07777) == (infoBefore.st_mode & 07777));
  if (s.profilePath != s.filePath) require(fs::is_symlink(s.profilePath));
  return before != updated;
}

// Nothing but what the layout made, the file and its lock file: no temporary stays behind.
// Temporaries planted by the layout may stay or go.
void checkNoStrayFiles(const Scratch& s, const std::set<std::string>& laidOut) {
  const fs::path file = fs::relative(s.filePath, s.folder);
  for (const std::string& name : namesUnder(s.folder)) {
    const bool known = laidOut.contains(name) || name == file.string() ||
                       name == file.string() + ".lock" || file.string().starts_with(name + "/");
    require(known);
  }
}

// Another writer, as a program of its own would write: under the profile's lock it reads the
// file, waits a moment and renames the file with a key of its own added over it. `held` is set
// once it has read the file under the lock; a write that did not wait for the lock would be
// lost.
void writeAsRival(const Scratch& s, std::promise<void>& held) {
  const std::string lockPath = s.filePath.string() + ".lock";
  int lock = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (lock < 0) lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  require(lock >= 0 && ::flock(lock, LOCK_EX) == 0);
  const std::optional<std::string> changed =
      ini::withValue(regularFileBytes(s.filePath).value_or(""), kRival.section, kRival.key, "1");
  require(changed.has_value());
  held.set_value();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const fs::path temporary = s.filePath.parent_path() / ".rival";
  writeBytes(temporary, *changed, 0600);
  fs::rename(temporary, s.filePath);
  require(::flock(lock, LOCK_UN) == 0 && ::close(lock) == 0);
}

// A write while the rival holds the lock: it waits, then changes the file the rival left.
// Returns whether the write replaced the file.
bool checkWriteAfterRival(const ProfileFile& profile, const Scratch& s, const Probe& probe,
                          std::string_view text) {
  const std::optional<std::string> rivals =
      ini::withValue(regularFileBytes(s.filePath).value_or(""), kRival.section, kRival.key, "1");
  std::promise<void> held;
  std::thread rival(writeAsRival, std::cref(s), std::ref(held));
  held.get_future().wait();
  const bool written = profile.writeString(probe.section, probe.key, text);
  rival.join();
  const std::optional<std::string> both = ini::withValue(*rivals, probe.section, probe.key, text);
  require(written == (both && both->size() <= ProfileFile::kMaxFileSize));
  require(regularFileBytes(s.filePath) == (written ? *both : *rivals));
  return written && *both != *rivals;
}

// The gone writers' temporary files are there until a write replaces the file, the others stay.
void checkTemporaries(const Scratch& s, bool replaced) {
  for (const std::string& name : s.keepers) require(fs::exists(s.folder / name));
  for (const std::string& name : s.leftovers) require(fs::exists(s.folder / name) != replaced);
}

void runOperations(const Scratch& s, const std::uint8_t* ops, int count) {
  const ProfileFile profile(s.profilePath.string());
  const std::set<std::string> laidOut = namesUnder(s.folder);
  bool replaced = false;
  for (int i = 0; i < count; ++i, ops += 4) {
    const Probe probe{pick(kSections, ops[1]), pick(kKeys, ops[2])};
    switch (ops[0] % 3) {
      case 0:
        replaced = checkWrite(profile, s, probe, pick(kTexts, ops[3])) || replaced;
        break;
      case 1:
        checkReads(profile, s, probe, pick(kBufferSizes, ops[3]));
        break;
      default:
        // The rival works on a file in a folder that exists, as the layouts that can be
        // written leave it.
        if (s.writable && fs::is_directory(s.filePath.parent_path())) {
          replaced = checkWriteAfterRival(profile, s, probe, pick(kTexts, ops[3])) || replaced;
        }
        break;
    }
    checkNoStrayFiles(s, laidOut);
    checkTemporaries(s, replaced);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto layout = static_cast<Layout>(data[0] % kLayoutCount);
  const mode_t mode = pick(kModes, data[1]);
  const int count = data[2] % 8 + 1;
  const std::size_t head = 3 + static_cast<std::size_t>(count) * 4;
  if (size < head) return 0;
  const std::string_view content(reinterpret_cast<const char*>(data + head), size - head);

  const int descriptors = openDescriptorCount();
  std::string pattern = (fs::temp_directory_path() / "tibo-profile-fuzz-XXXXXX").string();
  require(::mkdtemp(pattern.data()) != nullptr);
  const fs::path folder(pattern);
  runOperations(lay(folder, layout, content, mode), data + 3, count);
  std::error_code error;
  fs::remove_all(folder, error);
  require(!error);
  require(openDescriptorCount() == descriptors);
  return 0;
}
