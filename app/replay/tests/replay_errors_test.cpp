// tibo-replay's bad lines: the run stops at the first with status 2 and one message naming the
// line; what the lines before it printed stays printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/replay/replay_session.h"

namespace tibo::replay {
namespace {

// Runs short scripts that each hold one bad line and compares the status, the printed ticks and
// the message with exact expected text. Each ErrorCase feeds the one parameterised test, which
// gives runScript two ScratchFile streams and reads them back once the run has stopped. The
// scripts open with a # line that counts in the numbering, so the line named in a message is one
// more than the command's place among the commands.
struct ErrorCase {
  const char* name;
  const char* script;
  const char* out;  // what the run printed before it stopped
  const char* err;
};

// GoogleTest finds this by its name and argument type when it prints a parameter, so a failure
// shows the case's name instead of the struct's raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// A FILE* to write to (a temporary file, on any system); text() is what was written so far.
class ScratchFile {
 public:
  // tmpfile returns null when it can't create a file, so get() may be null and the test has to
  // check it before the run.
  ScratchFile() : file_(std::tmpfile()) {}
  ~ScratchFile() {
    if (file_) std::fclose(file_);
  }
  // A copy would hold the same FILE* and close it a second time.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  std::FILE* get() const { return file_; }
  std::string text() {
    std::string written;
    if (!file_) return written;
    // The stream was last written to, and C requires a flush or a repositioning before it may be
    // read.
    std::fflush(file_);
    std::rewind(file_);
    char chunk[256];
    // fread adds no terminator, so just the bytes it returned are appended. A short last chunk is
    // kept, and a return of 0 ends the loop.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      written.append(chunk, got);
    return written;
  }

 private:
  std::FILE* file_;
};

class ReplayErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReplayErrorTest, StopsAtTheBadLineAndSaysWhy) {
  std::istringstream script(GetParam().script);
  ScratchFile out;
  ScratchFile err;
  // ASSERT rather than EXPECT: it leaves the test at once, before runScript could be given a null
  // stream.
  ASSERT_NE(out.get(), nullptr);
  ASSERT_NE(err.get(), nullptr);
  EXPECT_EQ(runScript(script, out.get(), err.get()), 2);
  EXPECT_EQ(out.text(), GetParam().out);
  EXPECT_EQ(err.text(), GetParam().err);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ReplayErrorTest,
    ::testing::Values(
        ErrorCase{"ActiveFields",
                  "# active takes four numbers or the word none.\n"
                  "active 10 20 30\n",
                  "", "tibo-replay: line 2: 'active' takes 4 numbers or 'none', got 3\n"},
        ErrorCase{"ActiveWord",
                  "# The word is none, in lower case.\n"
                  "mode 1\n"
                  "active None\n"
                  "tick 1\n",
                  "", "tibo-replay: line 3: 'active' takes 4 numbers or 'none', got 1\n"},
        ErrorCase{"FieldCount",
                  "# Each command takes exactly its number of fields.\n"
                  "seed 7\n"
                  "tick 1 2\n",
                  "", "tibo-replay: line 3: 'tick' takes 1 number, got 2\n"},
        ErrorCase{"LoneMinus",
                  "# A minus sign alone is no number.\n"
                  "area 640 480\n"
                  "pointer - 5\n",
                  "", "tibo-replay: line 3: malformed number '-'\n"},
        ErrorCase{
            "MalformedNumber",
            "# A number with a letter in it is malformed.\n"
            "area 640 480\n"
            "tick 1\n"
            "cat 10 x1\n"
            "tick 1\n",
            "t=1 st=0 tc=1 age=0 pos=0,0 vel=-7,-14 tgt=0,0 wm=0 goal=0 hd=0 side=0 frame=1\n",
            "tibo-replay: line 4: malformed number 'x1'\n"},
        ErrorCase{"PlusSign",
                  "# A number may start with - but not with +.\n"
                  "tick +3\n",
                  "", "tibo-replay: line 2: malformed number '+3'\n"},
        ErrorCase{"UnknownCommand",
                  "# An unknown command stops the replay; the lines already printed stay.\n"
                  "area 640 480\n"
                  "cat 100 100\n"
                  "tick 2\n"
                  "jump 3\n"
                  "tick 5\n",
                  "t=1 st=0 tc=1 age=0 pos=100,100 vel=-10,-12 tgt=0,0 wm=0 goal=0 hd=0 side=0 "
                  "frame=1\n"
                  "t=2 st=0 tc=2 age=1 pos=100,100 vel=-10,-12 tgt=0,0 wm=0 goal=0 hd=0 side=0 "
                  "frame=1\n",
                  "tibo-replay: line 5: unknown command 'jump'\n"}),
    [](const ::testing::TestParamInfo<ErrorCase>& test) { return test.param.name; });

}  // namespace
}  // namespace tibo::replay
