// The text form of scripted input: every command, times, comments, and the errors with their line
// numbers.
#include <gtest/gtest.h>

#include "platform/sim/script.h"

namespace tibo::sim {
namespace {

// Feeds script text to parseScript and checks the events or the error that come out, then checks
// the key-name lookups on their own. A successful parse yields one event per command line, in
// order, with its time, arguments and source line number. A failed one returns false with a
// message naming the line, and leaves the caller's script as it was. Key names are checked during
// parsing but stay in the event as text; virtualKey and keyChord turn such names into codes.
TEST(SimScript, ReadsEveryCommandWithItsArguments) {
  const char* text =
      "# a scripted user\n"
      "at 0 pointer 10 20\n"
      "at 500 path 10 20 300 200 1000   # along a line\n"
      "click 5 6\n"
      "at 1000 key return\n"
      "at 1200 minimise \"Tibo 2\"\n"
      "restore 1\n"
      "maximise Tibo\n"
      "move 2 -30 40\n"
      "close 1\n"
      "activate \"Tibo\"\n"
      "menu 1 16\n"
      "\r\n"
      "at 3000 repaint-desktop 0 0 640 480\n"
      "replace-desktop-proc\n"
      "restore-desktop-proc\n"
      "start\n"
      "messagebox-answer 2\n"
      "screenshot \"shots/a b.png\"";
  Script script;
  std::string error;
  ASSERT_TRUE(parseScript(text, &script, &error)) << error;
  ASSERT_EQ(script.events.size(), 17u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].command, Command::Pointer);
  EXPECT_EQ(e[0].x, 10);
  EXPECT_EQ(e[0].y, 20);
  EXPECT_EQ(e[1].command, Command::Path);
  EXPECT_EQ(e[1].time, 500u);
  EXPECT_EQ(e[1].x2, 300);
  EXPECT_EQ(e[1].y2, 200);
  EXPECT_EQ(e[1].duration, 1000u);
  EXPECT_EQ(e[2].command, Command::Click);
  EXPECT_EQ(e[2].time, 500u);  // no time: that of the line before
  EXPECT_EQ(e[3].command, Command::Key);
  EXPECT_EQ(e[3].text, "return");
  // A quoted title keeps its blank. A bare number is taken as an instance and a bare word as a
  // title, as the next two window references show.
  EXPECT_EQ(e[4].window, WindowRef::titled("Tibo 2"));
  EXPECT_EQ(e[5].command, Command::Restore);
  EXPECT_EQ(e[5].window, WindowRef::instance(1));
  EXPECT_EQ(e[6].command, Command::Maximise);
  EXPECT_EQ(e[6].window, WindowRef::titled("Tibo"));
  EXPECT_EQ(e[7].command, Command::Move);
  EXPECT_EQ(e[7].x, -30);
  EXPECT_EQ(e[8].command, Command::Close);
  EXPECT_EQ(e[9].command, Command::Activate);
  EXPECT_EQ(e[10].command, Command::Menu);
  EXPECT_EQ(e[10].number, 16);
  EXPECT_EQ(e[11].command, Command::RepaintDesktop);
  EXPECT_EQ(e[11].x2, 640);
  EXPECT_EQ(e[11].y2, 480);
  EXPECT_EQ(e[11].line, 14);
  EXPECT_EQ(e[12].command, Command::ReplaceDesktopProc);
  EXPECT_EQ(e[13].command, Command::RestoreDesktopProc);
  EXPECT_EQ(e[14].command, Command::Start);
  EXPECT_EQ(e[15].number, 2);
  EXPECT_EQ(e[16].command, Command::Screenshot);
  EXPECT_EQ(e[16].text, "shots/a b.png");
  // The time set by repaint-desktop carries over all five lines after it, none of which has its
  // own.
  EXPECT_EQ(e[16].time, 3000u);
}

// A script that must be refused, with the exact message expected for it.
struct BadLine {
  const char* text;
  const char* error;
};

class SimScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(SimScriptErrors, NameTheLineAndTheFault) {
  Script script;
  // One event is put in beforehand so that a parser which cleared or appended to the script before
  // failing would be noticed.
  script.events.resize(1);
  std::string error;
  EXPECT_FALSE(parseScript(GetParam().text, &script, &error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(script.events.size(), 1u);  // untouched
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SimScriptErrors,
    ::testing::Values(BadLine{"jump 1 2", "line 1: unknown command 'jump'"},
                      BadLine{"# fine\npointer 1", "line 2: missing y"},
                      BadLine{"pointer 1 2 3", "line 1: unexpected '3'"},
                      BadLine{"pointer x 2", "line 1: bad x 'x'"},
                      BadLine{"at", "line 1: missing time after 'at'"},
                      BadLine{"at -5 start", "line 1: bad time '-5'"},
                      BadLine{"at 10", "line 1: missing command after the time"},
                      BadLine{"\n\nkey WHATEVER", "line 3: unknown key 'WHATEVER'"},
                      BadLine{"minimise", "line 1: missing window (instance number or title)"},
                      BadLine{"minimise 0", "line 1: bad instance number '0'"},
                      BadLine{"close \"Tibo", "line 1: unclosed quote"},
                      BadLine{"menu 1 70000", "line 1: bad menu id '70000'"},
                      BadLine{"path 1 2 3 4 -1", "line 1: bad duration '-1'"},
                      BadLine{"screenshot", "line 1: missing path"},
                      BadLine{"\"start\"", "line 1: unknown command 'start'"}));

// Letters and digits map to their upper-case character codes. F1 to F12 run on from 0x70, so F12
// is 0x70 + 11 = 0x7B, and a name outside the set gives nullopt, not a zero code.
TEST(SimScript, KnowsTheKeyNames) {
  EXPECT_EQ(virtualKey("a"), 'A');
  EXPECT_EQ(virtualKey("7"), '7');
  EXPECT_EQ(virtualKey("Escape"), 0x1Bu);
  EXPECT_EQ(virtualKey("F1"), 0x70u);
  EXPECT_EQ(virtualKey("F12"), 0x7Bu);
  EXPECT_EQ(virtualKey("F13"), std::nullopt);
  EXPECT_EQ(virtualKey(""), std::nullopt);
}

// Arguments of type and clipboard stay text even when they look like numbers: "-5 x" keeps its
// sign and blank, and 123 arrives as a string. The chord is stored as written, yet an unknown
// modifier already fails at parse time.
TEST(SimScript, ReadsTheCommandsOfADialogsUser) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      parseScript("type \"-5 x\"\ndrag 1 2 30 4\nclipboard 123\nkey shift+END\n", &script, &error))
      << error;
  ASSERT_EQ(script.events.size(), 4u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].command, Command::Type);
  EXPECT_EQ(e[0].text, "-5 x");
  EXPECT_EQ(e[1].command, Command::Drag);
  EXPECT_EQ(e[1].x2, 30);
  EXPECT_EQ(e[2].command, Command::Clipboard);
  EXPECT_EQ(e[2].text, "123");
  EXPECT_EQ(e[3].text, "shift+END");
  EXPECT_FALSE(parseScript("key hyper+A", &script, &error));
  EXPECT_EQ(error, "line 1: unknown key 'hyper+A'");
}

// The chord's fields are key, shift and control in that order. Modifiers combine, but one without
// a key after it, or an unknown one, makes the whole name invalid.
TEST(SimScript, KeyChordsHoldTheirModifiers) {
  struct Case {
    const char* name;
    std::optional<KeyChord> chord;
  };
  const Case cases[] = {
      {"LEFT", KeyChord{0x25, false, false}},
      {"shift+Home", KeyChord{0x24, true, false}},
      {"ctrl+v", KeyChord{'V', false, true}},
      {"shift+ctrl+END", KeyChord{0x23, true, true}},
      {"shift+", std::nullopt},
      {"alt+A", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = keyChord(c.name);
    // Stops the test on a mismatch, so that once got holds a value the expected chord below can be
    // dereferenced too.
    ASSERT_EQ(got.has_value(), c.chord.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->key, c.chord->key) << c.name;
    EXPECT_EQ(got->shift, c.chord->shift) << c.name;
    EXPECT_EQ(got->control, c.chord->control) << c.name;
  }
}

TEST(SimScript, AnEmptyTextIsAnEmptyScript) {
  Script script;
  std::string error;
  EXPECT_TRUE(parseScript("", &script, &error));
  EXPECT_TRUE(parseScript("\n# nothing\n   \n", &script, &error));
  EXPECT_TRUE(script.events.empty());
}

}  // namespace
}  // namespace tibo::sim
