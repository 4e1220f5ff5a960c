// The profile file on Windows: the same store over LockFileEx and ReplaceFileW, UTF-16 paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/profile_file.h"
#include "platform/os/os.h"

#include <windows.h>

namespace tibo::win {
namespace {

namespace fs = std::filesystem;

class ProfileFileWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tibo-profile-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const {
    return os::utf8Of(folder_ / os::pathFromUtf8(name));
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder_;
};

// A write makes the folder and the file; a second key keeps the first; the temporaries go.
TEST_F(ProfileFileWindows, WritesKeepOtherKeysAndLeaveOnlyTheFiles) {
  const ProfileFile profile(path("Tibo\\tibo.ini"));
  ASSERT_TRUE(profile.writeString("Tibo", "spleen", "20"));
  ASSERT_TRUE(profile.writeString("Tibo", "black", "1"));
  ASSERT_TRUE(profile.writeString("Tibo", "spleen", "30"));
  EXPECT_EQ(read("Tibo\\tibo.ini"), "[Tibo]\nspleen=30\nblack=1\n");
  EXPECT_EQ(profile.getInt("Tibo", "spleen", 0), 30);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "Tibo"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tibo.ini", "tibo.ini.lock"}));
}

// Writers in parallel, each under the lock, lose none of each other's keys.
TEST_F(ProfileFileWindows, ParallelWritersKeepEveryKey) {
  const ProfileFile profile(path("tibo.ini"));
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&profile, w] {
      for (int k = 0; k < 10; ++k)
        profile.writeString("Tibo", "k" + std::to_string(w) + "_" + std::to_string(k), "1");
    });
  for (std::thread& t : writers) t.join();
  for (int w = 0; w < 4; ++w)
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(profile.getInt("Tibo", "k" + std::to_string(w) + "_" + std::to_string(k), 0), 1)
          << w << " " << k;
}

// A profile made read-only stays as it is; a path with letters beyond ASCII works.
TEST_F(ProfileFileWindows, ReadOnlyStaysAndWidePathsWork) {
  const ProfileFile readOnly(path("ro.ini"));
  ASSERT_TRUE(readOnly.writeString("Tibo", "spleen", "5"));
  ASSERT_TRUE(SetFileAttributesW((folder_ / "ro.ini").wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(readOnly.writeString("Tibo", "spleen", "6"));
  EXPECT_EQ(readOnly.getInt("Tibo", "spleen", 0), 5);
  SetFileAttributesW((folder_ / "ro.ini").wstring().c_str(), FILE_ATTRIBUTE_NORMAL);

  const std::string wide = path(
      "Gr\xC3\xBC\xC3\x9F"
      "e\\tibo.ini");  // UTF-8
  const ProfileFile profile(wide);
  ASSERT_TRUE(profile.writeString("Tibo", "egoism", "40"));
  EXPECT_EQ(profile.getInt("Tibo", "egoism", 0), 40);
  EXPECT_TRUE(fs::exists(folder_ / L"Gr\u00fc\u00dfe" / "tibo.ini"));
}

// The profile lives in the roaming application data, in a folder named after the program.
TEST(ProfilePathWindows, IsInAppData) {
  const std::string path = defaultProfilePath("tibo");
  EXPECT_NE(path.find("\\Tibo\\tibo.ini"), std::string::npos) << path;
  EXPECT_TRUE(path.size() > 2 && path[1] == ':') << path;
}

// A process that ended is gone; this one is not.
TEST(ProcessesWindows, EndedProcessIsGone) {
  EXPECT_FALSE(os::processGone(os::currentProcess()));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  wchar_t command[] = L"cmd.exe /c exit 0";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             nullptr, &start, &process));
  WaitForSingleObject(process.hProcess, 10000);
  const long id = static_cast<long>(process.dwProcessId);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_TRUE(os::processGone(id));
}

}  // namespace
}  // namespace tibo::win
