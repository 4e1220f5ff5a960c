// Tests of the profile file on disk: reads, atomic writes, failures, several writing processes.
#include "platform/core/profile_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/profile_leftovers.h"

namespace tibo::win {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode and stream iterators keep carriage returns and zero bytes as they are. A file that
// cannot be opened reads as an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream's destructor flushes and closes, so the bytes can be
// read by others once this returns. The folder must exist already.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Looks at one level only. The set makes comparisons independent of the order in which the system
// lists the folder.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A fresh folder for each test, removed afterwards.
class ProfileFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the six X characters, so the pattern must be a
    // modifiable string and is only the folder's name after the call.
    std::string pattern = (fs::temp_directory_path() / "tibo-profile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Give back any rights a test took away, so the folder can be removed.
    std::error_code error;
    // A folder gets its rights back in the loop body, before the iterator steps into it.
    for (const auto& entry : fs::recursive_directory_iterator(folder_, error)) {
      // chmod follows links, so links are skipped to keep it from changing a target that may lie
      // outside the folder.
      if (!entry.is_symlink()) ::chmod(entry.path().c_str(), 0700);
    }
    // The error code overload is used so that a failed removal does not throw out of the
    // tear-down.
    fs::remove_all(folder_, error);
  }
  fs::path iniPath() const { return folder_ / "tibo.ini"; }

  fs::path folder_;
};

TEST_F(ProfileFileTest, MissingFileGivesDefaults) {
  // The three paths are a missing file in an existing folder, a file whose folders are missing
  // too, and an empty path. Reading treats them alike.
  for (const fs::path& path : {iniPath(), folder_ / "no" / "such" / "tibo.ini", fs::path()}) {
    const ProfileFile profile(path.string());
    EXPECT_EQ(profile.getInt("Tibo", "state", 1), 1);
    EXPECT_EQ(profile.getInt("Tibo", "spleen", -7), -7);
    EXPECT_EQ(profile.getString("Tibo", "position", "10,100,250,350"), "10,100,250,350");
    char buffer[40];
    // The count leaves out the terminating zero: the default has 14 characters and takes 15 bytes
    // of the buffer.
    EXPECT_EQ(profile.getString("Tibo", "position", "10,100,250,350", buffer, 40), 14);
    EXPECT_STREQ(buffer, "10,100,250,350");
  }
}

TEST_F(ProfileFileTest, WritesCreateFolderFileAndSectionAndReadBack) {
  // Neither config nor tibo exists yet, so the first write has to make both folders.
  const fs::path path = folder_ / "config" / "tibo" / "tibo.ini";
  const ProfileFile profile(path.string());
  ASSERT_TRUE(profile.writeString("Tibo", "state", "3"));
  ASSERT_TRUE(profile.writeString("Tibo", "position", "-50,20,300,260"));
  ASSERT_TRUE(profile.writeString("Tibo", "spleen", "100"));
  ASSERT_TRUE(profile.writeString("Tibo", "egoism", "1"));
  ASSERT_TRUE(profile.writeString("Tibo", "black", "0"));
  // Writing a key again changes its line where it stands, so state stays first in the section
  // while new keys are added at the end.
  ASSERT_TRUE(profile.writeString("Tibo", "state", "4"));

  EXPECT_EQ(readBytes(path),
            "[Tibo]\nstate=4\nposition=-50,20,300,260\nspleen=100\negoism=1\nblack=0\n");
  EXPECT_EQ(profile.getInt("Tibo", "state", 1), 4);
  EXPECT_EQ(profile.getString("Tibo", "position", ""), "-50,20,300,260");
  EXPECT_EQ(profile.getInt("Tibo", "spleen", 10), 100);
  // Only the profile and its lock file remain: no temporary file is left behind.
  EXPECT_EQ(namesIn(path.parent_path()), (std::set<std::string>{"tibo.ini", "tibo.ini.lock"}));
}

TEST_F(ProfileFileTest, WriteReplacesTheFileAndKeepsEveryOtherByte) {
  // A line of 200002 characters shows that no line is cut or split on its way through a read and a
  // write.
  const std::string longLine = "x=" + std::string(200000, 'a');
  // Holds what a careless rewrite would lose: a byte order mark, a comment, CRLF line ends, a zero
  // byte and a byte that is not valid UTF-8. The s suffix is needed, as a plain literal would end
  // at the zero byte.
  const std::string head =
      "\xef\xbb\xbf; shared profile\r\n[Other]\r\nstate=5\r\n\0\xff junk\r\n"s + longLine +
      "\r\n[tibo]\r\n  State = 3 \r\n";
  // A second [Tibo] section and a last line without a line end follow, to show which section is
  // used and how text is added after an unfinished line.
  const std::string tail = "spleen=20\r\n[Tibo]\r\nstate=8\r\n[Last]\r\nz=1";
  writeBytes(iniPath(), head + tail);
  // Someone reading the old file while it is replaced goes on seeing the old file, whole.
  std::ifstream oldReader(iniPath(), std::ios::binary);

  const ProfileFile profile(iniPath().string());
  ASSERT_TRUE(profile.writeString("Tibo", "state", "1"));
  // The 14 bytes cut from head are its last line, two spaces, "State = 3", a space and CRLF. The
  // names match without regard to case, the first matching section wins, and the new line drops
  // the old spacing and takes the caller's spelling.
  EXPECT_EQ(readBytes(iniPath()), head.substr(0, head.size() - 14) + "state=1\r\n" + tail);
  ASSERT_TRUE(profile.writeString("Tibo", "black", "1"));
  ASSERT_TRUE(profile.writeString("Last", "y", "2"));
  // The new key black goes to the end of the first [tibo] section, not the second. In [Last] the
  // line z=1 first gets the line end it lacked, in the file's CRLF style, and then y=2 follows.
  EXPECT_EQ(readBytes(iniPath()), head.substr(0, head.size() - 14) + "state=1\r\n" +
                                      "spleen=20\r\nblack=1\r\n[Tibo]\r\nstate=8\r\n[Last]\r\n" +
                                      "z=1\r\ny=2\r\n");

  // Nothing was read from this stream before the writes, so all its bytes come from the old file,
  // which the open descriptor keeps alive after its name has gone to a new one.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}), head + tail)
      << "the file is replaced by a rename, not rewritten in place";
}

TEST_F(ProfileFileTest, WritingTheSameValueLeavesTheFileAlone) {
  writeBytes(iniPath(), "[Tibo]\nstate=3\n");
  struct stat before {};
  ASSERT_EQ(::stat(iniPath().c_str(), &before), 0);
  ASSERT_TRUE(ProfileFile(iniPath().string()).writeString("Tibo", "state", "3"));
  struct stat after {};
  ASSERT_EQ(::stat(iniPath().c_str(), &after), 0);
  // A real write puts a new file in place by a rename, which would show as another inode number.
  // The same number means that no replacement took place.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// One cut of a value or a default into a caller's buffer, with the lengths given as numbers so
// that a case is easy to read.
struct CutCase {
  int valueLength;  // -1: the key is absent and a default of defaultLength characters is used
  int defaultLength;
  // The size told to getString, which may be zero or negative.
  int size;
  // The characters copied without the terminator: the smaller of the text's length and size - 1,
  // and 0 when size is 1 or less.
  int expected;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing case, in place of a
// dump of the struct's bytes.
void PrintTo(const CutCase& c, std::ostream* out) {
  *out << "value " << c.valueLength << ", default " << c.defaultLength << ", size " << c.size;
}

// WithParamInterface adds the parameter to the existing fixture, so each case still gets a fresh
// folder.
class StringCutTest : public ProfileFileTest, public testing::WithParamInterface<CutCase> {};

TEST_P(StringCutTest, CopiesAtMostSizeMinusOneAndTerminates) {
  const CutCase& c = GetParam();
  // The -1 for an absent key must not reach the string constructor, where it would turn into a
  // huge unsigned length.
  const std::string value(c.valueLength < 0 ? 0 : c.valueLength, 'v');
  const std::string fallback(c.defaultLength, 'd');
  writeBytes(iniPath(), c.valueLength < 0 ? "[Tibo]\n" : "[Tibo]\nposition=" + value + "\n");
  // The buffer is longer than the largest size tested, 40, so the byte just past the stated size
  // can be looked at without leaving the vector.
  std::vector<char> buffer(48, '#');
  const int copied = ProfileFile(iniPath().string())
                         .getString("Tibo", "position", fallback, buffer.data(), c.size);
  EXPECT_EQ(copied, c.expected);
  // With a size of 0 or less not even a terminator is written, so the buffer cannot be read as a
  // string.
  if (c.size > 0) {
    const std::string& source = c.valueLength < 0 ? fallback : value;
    EXPECT_EQ(std::string(buffer.data()), source.substr(0, c.expected));
  }
  // For size 40 this looks at index 40, the first byte out of bounds for getString. For size -3 it
  // looks at index 0, which must be untouched as well.
  EXPECT_EQ(buffer[std::max(c.size, 0)], '#') << "nothing is written past the buffer";
}

// Lengths 39 and 40 lie on either side of the limit for size 40: the first just fits with its
// terminator, the second loses a character. The first case shows that a present but empty value
// wins over the default.
INSTANTIATE_TEST_SUITE_P(Lengths, StringCutTest,
                         testing::Values(CutCase{0, 5, 40, 0}, CutCase{14, 5, 40, 14},
                                         CutCase{39, 5, 40, 39}, CutCase{40, 5, 40, 39},
                                         CutCase{100, 5, 40, 39}, CutCase{-1, 14, 40, 14},
                                         CutCase{-1, 50, 40, 39}, CutCase{10, 5, 1, 0},
                                         CutCase{10, 5, 0, 0}, CutCase{10, 5, -3, 0}));

TEST_F(ProfileFileTest, NullBufferCopiesNothing) {
  // A null buffer gives 0 even though the stated size has room for the default.
  EXPECT_EQ(ProfileFile(iniPath().string()).getString("Tibo", "position", "x", nullptr, 40), 0);
}

struct IntCase {
  std::string line;  // the line under [Tibo], empty for none
  // Sixteen bits wide, like the range that getInt's results are wrapped to.
  std::int16_t expected;
};

void PrintTo(const IntCase& c, std::ostream* out) { *out << c.line; }

class IntReadTest : public ProfileFileTest, public testing::WithParamInterface<IntCase> {};

TEST_P(IntReadTest, ReadsTheValueAsSigned16Bits) {
  writeBytes(iniPath(), "[Tibo]\n" + GetParam().line + "\n");
  // The section is asked for as "tibo" while the file says [Tibo], so each case also relies on
  // matching without regard to case. The default is 10.
  EXPECT_EQ(ProfileFile(iniPath().string()).getInt("tibo", "spleen", 10), GetParam().expected)
      << GetParam().line;
}

// A value outside 16 bits wraps: 70000 - 65536 = 4464. Digits are read up to the first other
// character, so 12abc gives 12. A key that is present but has no number gives 0, while a key that
// is missing or commented out gives the default 10.
INSTANTIATE_TEST_SUITE_P(Values, IntReadTest,
                         testing::Values(IntCase{"spleen=12", 12}, IntCase{"spleen=-5", -5},
                                         IntCase{"spleen= 7", 7}, IntCase{"spleen=abc", 0},
                                         IntCase{"spleen=70000", 4464}, IntCase{"spleen=12abc", 12},
                                         IntCase{"spleen=", 0}, IntCase{"SPLEEN = 250 ", 250},
                                         IntCase{"spleen=\"-3\"", -3}, IntCase{"egoism=5", 10},
                                         IntCase{";spleen=5", 10}));

// Since a write puts a new file in the old one's place, mode and owner survive only if they are
// carried over to the new file.
TEST_F(ProfileFileTest, KeepsPermissionBitsAndOwner) {
  writeBytes(iniPath(), "[Tibo]\nstate=3\n");
  ASSERT_EQ(::chmod(iniPath().c_str(), 0640), 0);
  // Only root may give a file to another user, so the owner is checked only when the tests run as
  // root.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(iniPath().c_str(), 4321, 4322), 0);
  }
  ASSERT_TRUE(ProfileFile(iniPath().string()).writeString("Tibo", "state", "1"));
  struct stat info {};
  ASSERT_EQ(::stat(iniPath().c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
  }
}

TEST_F(ProfileFileTest, NewFileTakesTheModeTheUmaskLeaves) {
  // The umask belongs to the whole process, so it is put back before the first assertion that
  // could leave the test early.
  const mode_t previous = ::umask(027);
  const bool written = ProfileFile(iniPath().string()).writeString("Tibo", "state", "1");
  ::umask(previous);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(::stat(iniPath().c_str(), &info), 0);
  // A new file starts from 0666, and a umask of 027 takes away group write and all rights of
  // others: 0640.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileFileTest, WritesThroughASymbolicLink) {
  fs::create_directory(folder_ / "dotfiles");
  const fs::path target = folder_ / "dotfiles" / "tibo.ini";
  writeBytes(target, "[Tibo]\nstate=3\n");
  fs::create_symlink(target, iniPath());
  ASSERT_TRUE(ProfileFile(iniPath().string()).writeString("Tibo", "state", "1"));
  // A rename onto the link's own path would have put a plain file in the link's place. The path
  // has to be resolved first, so that the target is what gets replaced.
  EXPECT_TRUE(fs::is_symlink(iniPath()));
  EXPECT_EQ(readBytes(target), "[Tibo]\nstate=1\n");
}

// Where a failure case runs: here, or in a child process set up so that the case can happen.
enum class Run {
  Here,
  // As a user whom permission bits stop: root drops to nobody first.
  Unprivileged,
  // In a mount namespace of its own, where the case mounts a small file system on the folder.
  OwnMounts,
};

// The number Linux systems usually give to the user nobody. It serves as the group number too.
constexpr uid_t kNobody = 65534;
// The exit status by which a child says its set-up failed. It differs from the 0 and 1 that report
// the case's own result, so runAs can tell a skip from a failure.
constexpr int kCannotSetUp = 77;

// Writes one line to a file of /proc, as the set-up of a user namespace needs.
bool writeProcFile(const char* path, const std::string& line) {
  std::ofstream out(path);
  out << line;
  // The line sits in the stream's buffer until the close, so a refusal by the kernel shows only
  // afterwards. Testing the stream before the close would miss it.
  out.close();
  return out.good();
}

// Turns this (child) process into what `run` asks for.
bool setUpChild(Run run) {
  if (run == Run::Unprivileged) {
    // A user other than root is already bound by permission bits, so nothing needs changing.
    if (::geteuid() != 0) return true;
    // The order matters: once the user is no longer root, the process may not change its groups.
    // Clearing the extra groups keeps root's memberships from granting access.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
  }
  if (::geteuid() == 0) {
    // Root may mount already and needs only a mount namespace of its own.
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    // A user namespace lets an unprivileged user mount; the user stays itself inside.
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    // Both numbers are read before the unshare, because afterwards they are unmapped until the
    // maps are written. The kernel accepts a gid map from an unprivileged process only once
    // setgroups is denied, hence the order. Each map line gives the number inside, the number
    // outside and a count of one.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !writeProcFile("/proc/self/setgroups", "deny") ||
        !writeProcFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !writeProcFile("/proc/self/gid_map", gid + " " + gid + " 1"))
      return false;
  }
  // Mounts made here stay here.
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs body as `run` says, in a child process unless Here. The child's failures are printed as
// they happen and fail the test; a child that cannot be set up skips it.
void runAs(Run run, const fs::path& folder, const std::function<void()>& body) {
  if (run == Run::Here) return body();
  if (run == Run::Unprivileged && ::geteuid() == 0) {
    // The test's folder belongs to root with mode 0700, so a child that has dropped to nobody
    // could not even enter it. The parent gives it away before the fork, while it still has the
    // right to.
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Leaving by _exit skips destructors and exit handlers and never returns into GoogleTest, so
    // the child neither runs the tear-down on the parent's folder nor goes on with the remaining
    // tests.
    if (!setUpChild(run)) ::_exit(kCannotSetUp);
    // A fatal assertion in the body returns only from the body, so the child still reaches its
    // exit and reports the failure by its status.
    body();
    // _exit does not flush stdio, so without this the child's failure messages could be lost.
    std::fflush(stdout);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status, so it fails here and the lines below may rely on
  // one.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotSetUp) GTEST_SKIP() << "no mount namespace of our own here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed in its child process, as said above";
}

// Mounts a file system of `kilobytes` in memory on folder (in a mount namespace of our own).
void mountInMemory(const fs::path& folder, int kilobytes) {
  // The size is given as tmpfs expects it: 64 becomes "size=64k".
  const std::string options = "size=" + std::to_string(kilobytes) + "k";
  // Nothing unmounts this: the mount goes away with the child's namespace, and the parent never
  // sees it.
  ASSERT_EQ(::mount("tibo-test", folder.c_str(), "tmpfs", 0, options.c_str()), 0);
}

// Each case builds a profile path that cannot be written, and gives the reason a write says.
struct FailureCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique.
  std::string name;
  Run run;
  // A plain function pointer is enough, as the lambdas below capture nothing. It returns the path
  // to write to.
  std::string (*prepare)(const fs::path& folder);
  std::string reason;  // empty: nothing the user could mend
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class WriteFailureTest : public ProfileFileTest, public testing::WithParamInterface<FailureCase> {};

// A snapshot of every file under a folder, with its content.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (name.ends_with(".lock")) continue;  // a lock file may appear; it holds nothing
    // Only regular files are read: opening a FIFO that has no writer would block. The link test
    // comes first because is_regular_file follows links. Other entries get a placeholder, so their
    // appearing or vanishing still shows.
    const bool regular = !entry.is_symlink() && entry.is_regular_file();
    files.emplace_back(name, regular ? readBytes(entry.path()) : "<" + name + ">");
  }
  // The order of a directory listing is unspecified, so two snapshots can be compared only once
  // sorted.
  std::sort(files.begin(), files.end());
  return files;
}

// The s suffix keeps the zero byte and what follows it, so the comparison covers bytes that a C
// string would drop.
const std::string kOldProfile = "[Tibo]\r\nstate=3\r\njunk\0\r\n"s;

TEST_P(WriteFailureTest, ReturnsFalseSaysWhyAndLeavesEverythingAsItWas) {
  // The preparation runs inside the body, and so in the child, because the files must belong to
  // the dropped user and the mounts must be made in the child's own namespace.
  runAs(GetParam().run, folder_, [this] {
    const std::string path = GetParam().prepare(folder_);
    const auto before = snapshot(folder_);
    // Starting from a word no case expects shows that a failed write sets the reason even when it
    // sets it to empty.
    std::string reason = "unset";
    EXPECT_FALSE(ProfileFile(path).writeString("Tibo", "state", "1", &reason));
    EXPECT_EQ(reason, GetParam().reason);
    // Temporary files count as a difference here, so a failed write must also clean up after
    // itself.
    EXPECT_EQ(snapshot(folder_), before);
  });
}

// Most reasons are the system's own error texts, such as "Permission denied" for EACCES. "Not a
// regular file" and the one about 1 MiB are the profile code's own words.
INSTANTIATE_TEST_SUITE_P(
    Paths, WriteFailureTest,
    testing::Values(
        FailureCase{"EmptyPath", Run::Here, [](const fs::path&) { return std::string(); }, ""},
        FailureCase{"PathEndsInSlash", Run::Here,
                    [](const fs::path& folder) { return (folder / "tibo").string() + "/"; }, ""},
        // As when XDG_CONFIG_HOME names a file.
        FailureCase{"ParentIsAFile", Run::Here,
                    [](const fs::path& folder) {
                      writeBytes(folder / "config", kOldProfile);
                      return (folder / "config" / "tibo" / "tibo.ini").string();
                    },
                    "Not a directory"},
        FailureCase{"FileIsAFolder", Run::Here,
                    [](const fs::path& folder) {
                      // The inner folder appears in the snapshot, so emptying or replacing the
                      // folder would be noticed.
                      fs::create_directories(folder / "tibo.ini" / "inside");
                      return (folder / "tibo.ini").string();
                    },
                    "Is a directory"},
        FailureCase{"FileIsAFifo", Run::Here,
                    [](const fs::path& folder) {
                      ::mkfifo((folder / "tibo.ini").c_str(), 0600);
                      // Opening a FIFO to read blocks until a writer comes, so the write must find
                      // out the file's type without waiting on such an open.
                      return (folder / "tibo.ini").string();
                    },
                    "Not a regular file"},
        FailureCase{"DanglingLink", Run::Here,
                    [](const fs::path& folder) {
                      // The folder gone is missing as well. Missing parents of a plain path are
                      // created, but those of a link's target are not.
                      fs::create_symlink(folder / "gone" / "tibo.ini", folder / "tibo.ini");
                      return (folder / "tibo.ini").string();
                    },
                    "No such file or directory"},
        FailureCase{"LoopingLink", Run::Here,
                    [](const fs::path& folder) {
                      // The link points to itself, so resolving it can never end at a file.
                      fs::create_symlink(folder / "tibo.ini", folder / "tibo.ini");
                      return (folder / "tibo.ini").string();
                    },
                    "Too many levels of symbolic links"},
        FailureCase{"FileOverTheCap", Run::Here,
                    [](const fs::path& folder) {
                      // The file is 15 bytes over the cap before the write. Changing 3 to 1 would
                      // not lengthen it, so the refusal comes from the size it already has.
                      writeBytes(folder / "tibo.ini",
                                 "[Tibo]\nstate=3\n" + std::string(ProfileFile::kMaxFileSize, ';'));
                      return (folder / "tibo.ini").string();
                    },
                    "the file would be larger than 1 MiB"},
        FailureCase{"UnwritableFolder", Run::Unprivileged,
                    [](const fs::path& folder) {
                      fs::create_directory(folder / "ro");
                      // The file's own mode would allow writing. The write fails because the
                      // folder, made read-only next, admits no temporary file for the rename.
                      writeBytes(folder / "ro" / "tibo.ini", kOldProfile);
                      ::chmod((folder / "ro").c_str(), 0500);
                      return (folder / "ro" / "tibo.ini").string();
                    },
                    "Permission denied"},
        FailureCase{"ReadOnlyFile", Run::Unprivileged,
                    [](const fs::path& folder) {
                      // A rename needs rights on the folder alone and would replace a read-only
                      // file without complaint, so the refusal has to come from a look at the
                      // file's own rights.
                      writeBytes(folder / "tibo.ini", kOldProfile);
                      ::chmod((folder / "tibo.ini").c_str(), 0444);
                      return (folder / "tibo.ini").string();
                    },
                    "Permission denied"},
        FailureCase{"UnreadableFile", Run::Unprivileged,
                    [](const fs::path& folder) {
                      // The file may be written but not read. Its other lines could not be carried
                      // over into a replacement, so the write must be refused.
                      writeBytes(folder / "tibo.ini", kOldProfile);
                      ::chmod((folder / "tibo.ini").c_str(), 0200);
                      return (folder / "tibo.ini").string();
                    },
                    "Permission denied"},
        FailureCase{"FullDisk", Run::OwnMounts,
                    [](const fs::path& folder) {
                      // A small size lets the filler below use up the space quickly, and the real
                      // disk is not touched.
                      mountInMemory(folder, 64);
                      // The profile is written before the filler, while there is still room for
                      // it.
                      writeBytes(folder / "tibo.ini", kOldProfile);
                      // Whatever room is left, a filler takes.
                      std::ofstream filler(folder / "filler", std::ios::binary);
                      const std::string block(4096, 'f');
                      // The body is empty on purpose: the stream turns false at the first write
                      // that finds no room, and that ends the loop.
                      while (filler.write(block.data(), block.size())) {
                      }
                      return (folder / "tibo.ini").string();
                    },
                    "No space left on device"},
        FailureCase{"ReadOnlyMount", Run::OwnMounts,
                    [](const fs::path& folder) {
                      mountInMemory(folder, 64);
                      // This must come before the remount below, after which nothing can be
                      // created.
                      writeBytes(folder / "tibo.ini", kOldProfile);
                      // A remount changes only the flags, so it needs no source or type. EXPECT is
                      // used because a fatal assertion cannot return from a function that returns
                      // a value.
                      EXPECT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                                        nullptr),
                                0);
                      return (folder / "tibo.ini").string();
                    },
                    "Read-only file system"}),
    [](const testing::TestParamInfo<FailureCase>& test) { return test.param.name; });

// A profile linked to something that is no regular file is not written, and nothing is made
// beside the link's target: a link to /dev/null made no /dev/null.lock.
TEST_F(ProfileFileTest, ALinkToNoRegularFileMakesNothingBesideItsTarget) {
  const fs::path elsewhere = folder_ / "elsewhere";
  fs::create_directory(elsewhere);
  ASSERT_EQ(::mkfifo((elsewhere / "fifo").c_str(), 0600), 0);
  fs::create_directory(elsewhere / "folder");
  std::vector<std::pair<fs::path, std::string>> targets = {
      {elsewhere / "fifo", "Not a regular file"}, {elsewhere / "folder", "Is a directory"}};
  // Only root may make a device; anyone may link to /dev/null.
  if (::mknod((elsewhere / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
    targets.emplace_back(elsewhere / "null", "Not a regular file");
  // Remembers whether the lock file was on the machine beforehand, so that the test neither blames
  // the write for it nor deletes it.
  const bool devNullLockWasThere = fs::exists("/dev/null.lock");
  targets.emplace_back("/dev/null", "Not a regular file");
  // Taken after all the targets have been made, so a name that appears later can only come from a
  // write.
  const auto namesBefore = namesIn(elsewhere);

  for (const auto& [target, reason] : targets) {
    fs::create_symlink(target, iniPath());
    std::string why;
    EXPECT_FALSE(ProfileFile(iniPath().string()).writeString("Tibo", "state", "1", &why)) << target;
    EXPECT_EQ(why, reason) << target;
    EXPECT_EQ(namesIn(elsewhere), namesBefore) << target;
    // The link's own folder must stay clean too, without a lock or a temporary file beside the
    // link.
    EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"elsewhere", "tibo.ini"})) << target;
    // This removes the link and not its target, which frees the name for the next round.
    fs::remove(iniPath());
  }
  if (!devNullLockWasThere && fs::exists("/dev/null.lock")) {
    fs::remove("/dev/null.lock");
    ADD_FAILURE() << "a write made /dev/null.lock";
  }
}

TEST_F(ProfileFileTest, RefusedTextLeavesTheFileAlone) {
  writeBytes(iniPath(), kOldProfile);
  const ProfileFile profile(iniPath().string());
  // Written as it is, this value would end its line and begin a section of its own. It is refused
  // whole, not shortened, and the single line end below is refused as well.
  EXPECT_FALSE(profile.writeString("Tibo", "state", "1\r\n[Evil]\r\nx=1"));
  EXPECT_FALSE(profile.writeString("Tibo", "state", "1\n"));
  EXPECT_EQ(readBytes(iniPath()), kOldProfile);
}

TEST_F(ProfileFileTest, FileOverTheCapIsReadUpToTheCap) {
  writeBytes(iniPath(),
             "[Tibo]\nstate=3\n" + std::string(ProfileFile::kMaxFileSize, ';') + "\nspleen=5\n");
  const ProfileFile profile(iniPath().string());
  EXPECT_EQ(profile.getInt("Tibo", "state", 1), 3);
  // The spleen line starts after 15 bytes and a whole cap's worth of semicolons, so it lies beyond
  // the part that is read and the default comes back.
  EXPECT_EQ(profile.getInt("Tibo", "spleen", 10), 10);
}

TEST_F(ProfileFileTest, WriteThatWouldPassTheCapIsRefused) {
  // The old file is 11 bytes under the cap: 8 bytes of head, the cap less 20, and a line end. The
  // new line "k=" with 30 characters and its line end takes 33 bytes, which would go 22 over.
  const std::string old = "[Tibo]\n;" + std::string(ProfileFile::kMaxFileSize - 20, ';') + "\n";
  writeBytes(iniPath(), old);
  std::string why;
  EXPECT_FALSE(
      ProfileFile(iniPath().string()).writeString("Tibo", "k", std::string(30, 'v'), &why));
  EXPECT_EQ(why, "the file would be larger than 1 MiB");
  EXPECT_EQ(readBytes(iniPath()), old);
}

// A disk that fills up in the middle of the write: the file size limit makes the temporary
// file's write fail, in a child process so that the limit stays there.
TEST_F(ProfileFileTest, DiskErrorLeavesTheOldFileAndNoTemporary) {
  writeBytes(iniPath(), kOldProfile);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // A write beyond 1000 bytes now fails with an error. That holds only because SIGXFSZ is
    // ignored, as the signal would otherwise end the child.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The value alone is 2000 characters, twice the limit. The exit status is turned round: the
    // child succeeds when the write reports failure.
    const bool written =
        ProfileFile(iniPath().string()).writeString("Tibo", "position", std::string(2000, '9'));
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
  EXPECT_EQ(readBytes(iniPath()), kOldProfile);
  // The lock file stays after a failure, as it does after a success, but the unfinished temporary
  // file must be gone.
  EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"tibo.ini", "tibo.ini.lock"}));
}

// Several processes write their own keys at once; none of their last values is lost, and a
// reader never sees a half-written file.
TEST_F(ProfileFileTest, ConcurrentWritersLoseNoKey) {
  // Each write reads the whole file and replaces it. Without a lock around both steps, two writers
  // could start from the same text, and the later rename would drop the other's key.
  constexpr int kWriters = 6;
  constexpr int kRounds = 30;
  writeBytes(iniPath(), "; kept\n[Tibo]\nsentinel=here\n");
  const std::string path = iniPath().string();

  std::vector<pid_t> children;
  // The reader starts before the writers, so that it is likely to be reading while files are being
  // replaced.
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // Reads until every writer is done (or for long enough), checking each file seen is whole.
    const ProfileFile profile(path);
    // The bound makes the reader end even if a writer fails and its key never reaches the last
    // round. That failure is reported by the writer's own exit status.
    for (int i = 0; i < 200000; ++i) {
      // The sentinel is there from the start and no writer touches it, so a read without it means
      // that the file was missing or incomplete at that moment.
      if (profile.getString("Tibo", "sentinel", "") != "here") ::_exit(1);
      // Looking at every writer's key takes up to six more reads, so it is done on one pass in 16.
      if (i % 16 == 0) {
        bool allDone = true;
        for (int writer = 0; writer < kWriters; ++writer) {
          // A key not written yet reads as 0, which never equals the last round's 30.
          allDone = allDone && profile.getInt("Tibo", "key" + std::to_string(writer), 0) == kRounds;
        }
        if (allDone) ::_exit(0);
      }
    }
    ::_exit(0);
  }
  children.push_back(reader);
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const ProfileFile profile(path);
      const std::string key = "key" + std::to_string(writer);
      for (int round = 1; round <= kRounds; ++round) {
        if (!profile.writeString("Tibo", key, std::to_string(round))) ::_exit(2);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  // The parent waits for every child before it looks at the file, so the checks below see the
  // final state.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (child == reader ? "reader" : "writer") << " failed";
  }
  const ProfileFile profile(path);
  for (int writer = 0; writer < kWriters; ++writer) {
    EXPECT_EQ(profile.getInt("Tibo", "key" + std::to_string(writer), 0), kRounds) << writer;
  }
  const std::string content = readBytes(iniPath());
  // Only the beginning is compared, because the order of the keys after it depends on which writer
  // came first.
  EXPECT_TRUE(content.starts_with("; kept\n[Tibo]\nsentinel=here\n")) << content;
  EXPECT_EQ(namesIn(folder_), (std::set<std::string>{"tibo.ini", "tibo.ini.lock"}));
}

// A process that has ended: the number of a writer killed mid-write.
pid_t endedProcess() {
  // The child is also waited for: until then an ended process keeps its number and would still
  // look like a running one.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Sets the file's (or the link's own) times `age` seconds back.
void age(const fs::path& path, std::time_t seconds) {
  const std::time_t then = std::time(nullptr) - seconds;
  // Sets both the access and the modification time. An age of 0 means now.
  const timespec times[2] = {{then, 0}, {then, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Writers killed mid-write leave their temporary files; a later write removes those whose
// writers are known to be gone, and nothing else.
TEST_F(ProfileFileTest, AWriteRemovesTheTemporaryFilesOfGoneWritersOnly) {
  enum class Kind { File, Link, Folder, OthersFile };
  struct Leftover {
    const char* what;
    std::string name;
    // How many seconds ago the entry was last touched.
    std::time_t age;
    Kind kind;
    // Whether the next write is expected to delete it.
    bool removed;
  };
  const std::string host = temporaryHost();
  // With an empty host, the names for this host would be the same as those for no host, and the
  // cases below would overwrite one another.
  ASSERT_FALSE(host.empty());
  const pid_t gone = endedProcess();
  // The parent of the test process serves as a writer that is still running and is not this
  // process itself.
  const pid_t running = ::getppid();
  // One minute past the limit, so the time the test takes cannot matter.
  const std::time_t old = kAbandonedAfterSeconds + 60;
  // The attempt number keeps the names apart when host and writer are the same.
  const auto ours = [](const std::string& writerHost, pid_t writer, int attempt) {
    return temporaryName("tibo.ini", writerHost, writer, attempt);
  };
  // Two rules decide. A process number means something only on its own host, so a fresh file goes
  // at once only if this host knows its writer has ended. Past the age limit a file goes whatever
  // its host or writer. Both need an exact temporary name for this profile and a regular file.
  std::vector<Leftover> leftovers = {
      {"an ended writer of this host", ours(host, gone, 0), 0, Kind::File, true},
      {"its second try", ours(host, gone, 1), 0, Kind::File, true},
      {"a running process of this host", ours(host, running, 0), 0, Kind::File, false},
      {"a running process of this host, untouched for long (a number taken again)",
       ours(host, running, 1), old, Kind::File, true},
      {"a writer of another host", ours("elsewhere.example", gone, 0), 0, Kind::File, false},
      {"a writer of another host, untouched for long", ours("elsewhere.example", gone, 1), old,
       Kind::File, true},
      {"a name without a host", ours("", gone, 0), 0, Kind::File, false},
      {"a name without a host, untouched for long", ours("", gone, 1), old, Kind::File, true},
      {"another profile's", temporaryName("other.ini", host, gone, 0), old, Kind::File, false},
      {"a name that is not a temporary one", ".tibo.ini.x.0.tmp", old, Kind::File, false},
      {"another name that is not", "tibo.ini.tmp", old, Kind::File, false},
      {"a symbolic link", ours(host, gone, 2), old, Kind::Link, false},
      {"a folder", ours(host, gone, 3), old, Kind::Folder, false},
  };
  // Name, writer and age all speak for removal here, and only the owner speaks against it. Setting
  // this up takes root, who alone may give files away.
  if (::geteuid() == 0)
    leftovers.push_back({"another user's file", ours(host, gone, 4), old, Kind::OthersFile, false});

  writeBytes(iniPath(), kOldProfile);
  writeBytes(folder_ / "elsewhere", "linked");
  for (const Leftover& leftover : leftovers) {
    const fs::path path = folder_ / leftover.name;
    switch (leftover.kind) {
      case Kind::File:
      case Kind::OthersFile:
        writeBytes(path, "[Tibo]\nhalf");
        if (leftover.kind == Kind::OthersFile) {
          ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        break;
      case Kind::Link:
        fs::create_symlink(folder_ / "elsewhere", path);
        break;
      case Kind::Folder:
        fs::create_directory(path);
        break;
    }
    // The times are set last, because writing the content would bring them back to now.
    age(path, leftover.age);
  }

  // One ordinary write does the cleaning; there is no separate call for it.
  ASSERT_TRUE(ProfileFile(iniPath().string()).writeString("Tibo", "state", "1"));
  for (const Leftover& leftover : leftovers) {
    // symlink_status looks at the entry itself, so a link counts as present whatever its target
    // is.
    EXPECT_EQ(!fs::exists(fs::symlink_status(folder_ / leftover.name)), leftover.removed)
        << leftover.what << ": " << leftover.name;
  }
  // The link's target must be neither deleted nor changed through the link.
  EXPECT_EQ(readBytes(folder_ / "elsewhere"), "linked");
  EXPECT_EQ(ProfileFile(iniPath().string()).getInt("Tibo", "state", 0), 1);
}

// The two environment values, where null stands for an unset variable, and the path they should
// give.
struct PathCase {
  const char* xdg;
  const char* home;
  std::string expected;
};

// Null is replaced by a word, because streaming a null character pointer is undefined.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << "xdg " << (c.xdg ? c.xdg : "unset") << ", home " << (c.home ? c.home : "unset");
}

class ProfilePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ProfilePathTest, FollowsTheConfigFolderRules) {
  EXPECT_EQ(profilePathFor(GetParam().xdg, GetParam().home, "tibo"), GetParam().expected);
}

// XDG_CONFIG_HOME counts only when it is an absolute path; unset, empty or relative, it gives way
// to .config under the home folder. Trailing slashes are dropped. Without an absolute home the
// path is empty, for which reads give defaults and writes fail.
INSTANTIATE_TEST_SUITE_P(
    Environments, ProfilePathTest,
    testing::Values(PathCase{"/x/conf", "/home/u", "/x/conf/tibo/tibo.ini"},
                    PathCase{"/x/conf//", "/home/u", "/x/conf/tibo/tibo.ini"},
                    PathCase{"/", "/home/u", "/tibo/tibo.ini"},
                    PathCase{nullptr, "/home/u", "/home/u/.config/tibo/tibo.ini"},
                    PathCase{"", "/home/u/", "/home/u/.config/tibo/tibo.ini"},
                    PathCase{"relative/conf", "/home/u", "/home/u/.config/tibo/tibo.ini"},
                    PathCase{nullptr, nullptr, ""}, PathCase{nullptr, "relative", ""}));

// Sets or unsets an environment variable for one test and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because changing the environment may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Runs also when a fatal assertion leaves the test early, so later tests find the environment as
  // it was.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  // Empty when the variable was not set, which is different from set to an empty string, so the
  // destructor knows whether to set or unset it.
  std::optional<std::string> old_;
};

TEST(DefaultProfilePathTest, ReadsTheEnvironment) {
  {
    // Each block puts both variables back at its end, so the cases do not affect one another.
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    const ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(defaultProfilePath("tibo"), "/cfg/tibo/tibo.ini");
  }
  {
    const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(defaultProfilePath("tibo"), "/home/u/.config/tibo/tibo.ini");
  }
  {
    const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    const ScopedEnv home("HOME", nullptr);
    // With neither variable set, the home folder is expected to come from the user database entry
    // of the real user.
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(defaultProfilePath("tibo"), profilePathFor(nullptr, entry->pw_dir, "tibo"));
  }
}

}  // namespace
}  // namespace tibo::win
