// The profile calls over the world's INI file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/profile_file.h"
#include "platform/core/program_name.h"
#include "platform/sim/simulation.h"

namespace tibo::testing {
namespace {

using namespace tibo::win;

// Runs the profile calls in a simulated world whose profile is a temporary INI file, then compares
// what they return with what is on disk or on standard error. options() hands the path to a
// Simulation, and world.call gives the calls a window system to act on. SetUp and TearDown remove
// the file, so a test of this fixture begins without a profile unless it writes one itself.
class UserProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ =
        std::filesystem::temp_directory_path() /
        ("user_profile_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    std::filesystem::remove(path_.string() + ".lock");
  }
  sim::SimulationOptions options() const {
    sim::SimulationOptions o;
    o.profilePath = path_.string();
    return o;
  }
  std::filesystem::path path_;
};

TEST_F(UserProfile, MissingKeysGiveTheDefaults) {
  sim::Simulation world(options());
  world.call([] {
    EXPECT_EQ(GetProfileInt("Tibo", "spleen", 10), 10u);
    char text[16];
    // The count leaves out the terminating null: 4 for "none".
    EXPECT_EQ(GetProfileString("Tibo", "position", "none", text, sizeof text), 4);
    EXPECT_STREQ(text, "none");
  });
}

TEST_F(UserProfile, WrittenValuesAreReadBackAndLandInTheFile) {
  sim::Simulation world(options());
  world.call([] {
    EXPECT_EQ(WriteProfileString("Tibo", "state", "4"), TRUE);
    EXPECT_EQ(WriteProfileString("Tibo", "position", "1 2 3 4"), TRUE);
    EXPECT_EQ(GetProfileInt("Tibo", "state", 3), 4u);
    char text[16];
    GetProfileString("Tibo", "position", "", text, sizeof text);
    EXPECT_STREQ(text, "1 2 3 4");
  });
  // The world is still alive here, so the values must be in the file without waiting for its
  // destruction.
  std::ifstream in(path_);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(contents.find("[Tibo]"), std::string::npos);
  EXPECT_NE(contents.find("state=4"), std::string::npos);
}

TEST_F(UserProfile, NullArgumentsAndAWorldWithoutProfileAreHarmless) {
  sim::Simulation world;  // no profile path
  world.call([] {
    EXPECT_EQ(GetProfileInt(nullptr, "state", 3), 3u);
    EXPECT_EQ(WriteProfileString("Tibo", nullptr, "x"), FALSE);
    EXPECT_EQ(WriteProfileString("Tibo", "state", "1"), FALSE);
    // The refused write left nothing behind in memory either: the default 3 comes back, not 1.
    EXPECT_EQ(GetProfileInt("Tibo", "state", 3), 3u);
    char text[4] = "abc";
    EXPECT_EQ(GetProfileString("Tibo", nullptr, "dd", text, sizeof text), 2);
    EXPECT_STREQ(text, "dd");
  });
}

// A profile that is, or a write would make, larger than the 1 MiB the store keeps to is never
// saved; the user is told so once, in one line naming the file.
TEST_F(UserProfile, AProfileTooLargeToSaveIsSaidOnceOnStandardError) {
  // With the 7 bytes of the section line, one copy ends 93 bytes below the limit, so a value of
  // 200 characters takes it over; two copies are over it before any write.
  const std::string big(ProfileFile::kMaxFileSize - 100, ';');
  for (const std::string& before : {"[Tibo]\n" + big + big, "[Tibo]\n" + big}) {
    std::ofstream(path_) << before;
    sim::Simulation world(options());
    ::testing::internal::CaptureStderr();
    world.call([] {
      EXPECT_EQ(WriteProfileString("Tibo", "position", std::string(200, '1').c_str()), FALSE);
      EXPECT_EQ(WriteProfileString("Tibo", "spleen", std::string(200, '2').c_str()), FALSE);
    });
    // The whole captured text is compared, so a second line from the second write would fail here.
    // The world is new for each size, and the line is expected in both.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(programName()) + ": settings are not saved: " + path_.string() +
                  ": the file would be larger than 1 MiB\n")
        << before.size() << " bytes before";
    std::ifstream in(path_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              before);
  }
}

// A profile the file system will not let be written: each case makes one in a folder and
// gives the reason the line says.
struct UnsavedCase {
  const char* what;
  // Gets the empty folder, sets up the trouble in it and returns
  std::string (*spoil)(const std::filesystem::path& folder);  // the profile's path
  const char* reason;
};

// Works in a folder of its own instead of on a single file. SetUp and TearDown do not call those
// of UserProfile, so path_ stays empty here and options() is not used; the test takes its path
// from spoil.
class UnsavedSettings : public UserProfile, public ::testing::WithParamInterface<UnsavedCase> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tibo-unsaved-XXXXXX").string();
    // mkdtemp writes the folder's name over the six X's, so it needs the string's own buffer. On
    // failure the ASSERT leaves SetUp before folder_ is set, and the test body does not run.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

// The user is told once a run, in one line naming the file and the reason, that the settings
// are not saved; a write that works once the trouble is mended, or one that fails again for
// another reason, says nothing more.
TEST_P(UnsavedSettings, AreSaidOnceARunInOneLine) {
  sim::SimulationOptions o;
  o.profilePath = GetParam().spoil(folder_);
  sim::Simulation world(o);
  ::testing::internal::CaptureStderr();
  world.call([] {
    EXPECT_EQ(GetProfileInt("Tibo", "state", 3), 3u);
    EXPECT_EQ(WriteProfileString("Tibo", "state", "1"), FALSE);
    EXPECT_EQ(WriteProfileString("Tibo", "spleen", "20"), FALSE);
  });
  // Mends the trouble: whatever stood in the way goes with the folder, and the parent is made anew
  // so that the next write can create the file.
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(std::filesystem::path(o.profilePath).parent_path());
  world.call([] { EXPECT_EQ(WriteProfileString("Tibo", "state", "1"), TRUE); });
  std::filesystem::remove(o.profilePath);
  // A link to a target that does not exist makes a second, different trouble; the comparison below
  // still expects the first reason only.
  std::filesystem::create_symlink(folder_ / "gone", o.profilePath);
  world.call([] { EXPECT_EQ(WriteProfileString("Tibo", "state", "4"), FALSE); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(programName()) + ": settings are not saved: " + o.profilePath + ": " +
                GetParam().reason + "\n");
}

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const UnsavedCase& c, std::ostream* out) { *out << c.what; }

INSTANTIATE_TEST_SUITE_P(
    Profiles, UnsavedSettings,
    ::testing::Values(UnsavedCase{"a folder",
                                  [](const std::filesystem::path& folder) {
                                    std::filesystem::create_directories(folder / "tibo" /
                                                                        "tibo.ini");
                                    return (folder / "tibo" / "tibo.ini").string();
                                  },
                                  "Is a directory"},
                      UnsavedCase{"a FIFO, which must not block",
                                  [](const std::filesystem::path& folder) {
                                    // mkfifo does not make parent folders. Nobody holds the other
                                    // end of the FIFO, so a plain blocking open would hang the
                                    // test.
                                    std::filesystem::create_directories(folder / "tibo");
                                    ::mkfifo((folder / "tibo" / "tibo.ini").c_str(), 0600);
                                    return (folder / "tibo" / "tibo.ini").string();
                                  },
                                  "Not a regular file"},
                      UnsavedCase{"XDG_CONFIG_HOME naming a file",
                                  [](const std::filesystem::path& folder) {
                                    // A regular file stands where the path needs a folder.
                                    std::ofstream(folder / "config") << "[Tibo]\n";
                                    return profilePathFor((folder / "config").c_str(), "/home/u",
                                                          "tibo");
                                  },
                                  "Not a directory"}));

TEST_F(UserProfile, OtherRefusedWritesSayNothing) {
  sim::Simulation world(options());
  ::testing::internal::CaptureStderr();
  world.call([] {
    // The line break would put [Other] on a line of its own, where it reads as a section heading;
    // the next write shows that the refusal does not stop later ones.
    EXPECT_EQ(WriteProfileString("Tibo", "state", "1\n[Other]"), FALSE);
    EXPECT_EQ(WriteProfileString("Tibo", "state", "3"), TRUE);
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tibo::testing
