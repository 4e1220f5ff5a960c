// The profile calls over the world's INI file.
#include <gtest/gtest.h>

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

// Gives each test an INI file of its own in the temporary directory. A world uses that file only
// when it is built with options(); one built without arguments has no profile at all.
class UserProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the file name, so tests of one run do not read each other's
    // settings.
    path_ =
        std::filesystem::temp_directory_path() /
        ("user_profile_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
    // A file left by a run that broke off would upset the tests that expect defaults. Removing a
    // path that does not exist is no error.
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    // The lock file kept beside the profile has to go as well, or it would stay behind in the
    // temporary directory.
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
    // The result is the number of characters copied without the terminating zero, so "none" gives
    // 4.
    EXPECT_EQ(GetProfileString("Tibo", "position", "none", text, sizeof text), 4);
    EXPECT_STREQ(text, "none");
  });
}

TEST_F(UserProfile, WrittenValuesAreReadBackAndLandInTheFile) {
  sim::Simulation world(options());
  world.call([] {
    EXPECT_EQ(WriteProfileString("Tibo", "state", "4"), TRUE);
    EXPECT_EQ(WriteProfileString("Tibo", "position", "1 2 3 4"), TRUE);
    // The default passed here is 3, so a result of 4 shows that the stored value was read.
    EXPECT_EQ(GetProfileInt("Tibo", "state", 3), 4u);
    char text[16];
    GetProfileString("Tibo", "position", "", text, sizeof text);
    EXPECT_STREQ(text, "1 2 3 4");
  });
  // The world is still alive at this point, so the values must reach the disk with the write
  // itself and not when the simulation ends.
  std::ifstream in(path_);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(contents.find("[Tibo]"), std::string::npos);
  EXPECT_NE(contents.find("state=4"), std::string::npos);
}

TEST_F(UserProfile, NullArgumentsAndAWorldWithoutProfileAreHarmless) {
  sim::Simulation world;  // no profile path
  world.call([] {
    // Without a section the default comes back. The write below it fails for want of a key, and
    // the next one, though complete, fails because this world has no file to write to.
    EXPECT_EQ(GetProfileInt(nullptr, "state", 3), 3u);
    EXPECT_EQ(WriteProfileString("Tibo", nullptr, "x"), FALSE);
    EXPECT_EQ(WriteProfileString("Tibo", "state", "1"), FALSE);
    EXPECT_EQ(GetProfileInt("Tibo", "state", 3), 3u);
    char text[4] = "abc";
    EXPECT_EQ(GetProfileString("Tibo", nullptr, "dd", text, sizeof text), 2);
    EXPECT_STREQ(text, "dd");
  });
}

// A profile that is, or a write would make, larger than the 1 MiB the store keeps to is never
// saved; the user is told so once, in one line naming the file.
TEST_F(UserProfile, AProfileTooLargeToSaveIsSaidOnceOnStandardError) {
  // Two starting sizes are tried. With big twice, the file is already far over the limit. With it
  // once, the file is 93 bytes under the limit, counting the 7 of the section line, and a value of
  // 200 characters carries it over.
  const std::string big(ProfileFile::kMaxFileSize - 100, ';');
  for (const std::string& before : {"[Tibo]\n" + big + big, "[Tibo]\n" + big}) {
    // The stream is a temporary, closed at the end of this statement, so the whole content is on
    // disk before the world is built.
    std::ofstream(path_) << before;
    sim::Simulation world(options());
    ::testing::internal::CaptureStderr();
    world.call([] {
      EXPECT_EQ(WriteProfileString("Tibo", "position", std::string(200, '1').c_str()), FALSE);
      // A second refusal under another key, in the same world. The captured text must still be a
      // single line.
      EXPECT_EQ(WriteProfileString("Tibo", "spleen", std::string(200, '2').c_str()), FALSE);
    });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(programName()) + ": settings are not saved: the profile \"" +
                  path_.string() + "\" would be larger than 1 MiB\n")
        << before.size() << " bytes before";
    // A refused write must leave the file as it was, byte for byte, and not cut short or half
    // written.
    std::ifstream in(path_);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              before);
  }
}

TEST_F(UserProfile, OtherRefusedWritesSayNothing) {
  sim::Simulation world(options());
  ::testing::internal::CaptureStderr();
  world.call([] {
    // The line break in the value would start a new section in the file, so the write is refused.
    // The ordinary write after it succeeds, which shows that one refusal does not block the store.
    EXPECT_EQ(WriteProfileString("Tibo", "state", "1\n[Other]"), FALSE);
    EXPECT_EQ(WriteProfileString("Tibo", "state", "3"), TRUE);
  });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace tibo::testing
