// Tests of the profile's INI rules: lookups, one-key edits that keep every other byte, numbers.
#include "platform/core/profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tibo::win::ini {
namespace {

using namespace std::string_literals;

// Test values as they appear in test names: control and non-ASCII bytes as \xNN.
std::string escaped(std::string_view text) {
  static const char* const digits = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // A plain char may be signed, and 0xff would then be -1, which would make the shift below a
    // negative index into digits.
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII runs from 0x20 to 0x7e. The backslash and the quote are escaped too, so that
    // a literal \x in the text cannot pass for an escape.
    if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '"') {
      out += c;
    } else {
      out += "\\x";
      out += digits[byte >> 4];
      out += digits[byte & 15];
    }
  }
  return out + "\"";
}

// An expected value of nullopt means that the key must not be found, while "" means that it is
// found with nothing after the equals sign.
struct LookupCase {
  std::string name;
  std::string content;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Printing the name keeps NULs and non-ASCII bytes of the content out of the parameter's
// printout.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class FindValueTest : public testing::TestWithParam<LookupCase> {};

TEST_P(FindValueTest, FindsTheValueByTheReadingRules) {
  const LookupCase& c = GetParam();
  const std::optional<std::string_view> found = findValue(c.content, c.section, c.key);
  // Stops the test on a mismatch, so that expected is known to be full before it is dereferenced
  // below.
  ASSERT_EQ(found.has_value(), c.expected.has_value());
  if (found) {
    EXPECT_EQ(std::string(*found), *c.expected);
  }
}

// Names match without regard to case or to the blanks around them, in the file and in the query
// alike. The first equals sign splits a line, so k=a=b gives a=b. One pair of quotes is taken off
// after trimming; a lone quote is no pair and stays. The search ends with the first section of
// that name, so a state line under a second [Tibo] is not found. The s suffix on JunkAndNuls keeps
// its NULs, where a plain literal would be cut short.
INSTANTIATE_TEST_SUITE_P(
    Lines, FindValueTest,
    testing::Values(
        LookupCase{"Plain", "[Tibo]\nstate=3\n", "Tibo", "state", "3"},
        LookupCase{"CaseOfNames", "[tIBO]\nSTATE=3\n", "Tibo", "state", "3"},
        LookupCase{"BlanksAroundEverything", "  [ Tibo ]  \n \t state \t= \t3 \t\n", "Tibo",
                   "state", "3"},
        LookupCase{"BlanksInQuery", "[Tibo]\nstate=3\n", " Tibo ", " state ", "3"},
        LookupCase{"ByteOrderMark", "\xef\xbb\xbf[Tibo]\nstate=3\n", "Tibo", "state", "3"},
        LookupCase{"Crlf", "[Tibo]\r\nstate=3\r\n", "Tibo", "state", "3"},
        LookupCase{"NoFinalNewline", "[Tibo]\nstate=3", "Tibo", "state", "3"},
        LookupCase{"EmptyValue", "[Tibo]\nstate=\n", "Tibo", "state", ""},
        LookupCase{"EqualsInValue", "[Tibo]\nk=a=b\n", "Tibo", "k", "a=b"},
        LookupCase{"QuotedValueKeepsItsBlanks", "[Tibo]\nk= \" a \" \n", "Tibo", "k", " a "},
        LookupCase{"LoneQuoteStays", "[Tibo]\nk=\"\n", "Tibo", "k", "\""},
        LookupCase{"AbsentKey", "[Tibo]\nspleen=3\n", "Tibo", "state", std::nullopt},
        LookupCase{"AbsentSection", "[Other]\nstate=3\n", "Tibo", "state", std::nullopt},
        LookupCase{"EmptyFile", "", "Tibo", "state", std::nullopt},
        LookupCase{"KeyBeforeAnySection", "state=1\n[Tibo]\n", "Tibo", "state", std::nullopt},
        LookupCase{"KeyOfTheNextSection", "[Tibo]\n[Other]\nstate=1\n", "Tibo", "state",
                   std::nullopt},
        LookupCase{"Comments", "[Tibo]\n;state=1\n  # state=2\nstate=3\n", "Tibo", "state", "3"},
        LookupCase{"CommentedHeaderKeepsSection", "[Tibo]\n; [Other]\nstate=3\n", "Tibo", "state",
                   "3"},
        LookupCase{"TextAfterHeader", "[Tibo] ; mine\nstate=3\n", "Tibo", "state", "3"},
        LookupCase{"BracketWithoutCloseIsJunk", "[Tibo]\n[junk\nstate=3\n", "Tibo", "state", "3"},
        LookupCase{"JunkAndNuls", "\xff\xfe\0\n[Tibo]\n\0\0junk\nstate=3\n"s, "Tibo", "state", "3"},
        LookupCase{"FirstOfRepeatedKey", "[Tibo]\nstate=1\nSTATE=2\n", "Tibo", "state", "1"},
        LookupCase{"OnlyFirstOfRepeatedSection", "[Tibo]\nspleen=1\n[Tibo]\nstate=2\n", "Tibo",
                   "state", std::nullopt},
        LookupCase{"FirstSectionOfRepeated", "[Tibo]\nspleen=1\n[Tibo]\nspleen=2\n", "Tibo",
                   "spleen", "1"}),
    [](const testing::TestParamInfo<LookupCase>& test) { return test.param.name; });

struct EditCase {
  std::string name;
  std::string before;
  std::string section;
  std::string key;
  std::string text;
  std::string after;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class WithValueTest : public testing::TestWithParam<EditCase> {};

TEST_P(WithValueTest, ChangesOnlyTheKeysLine) {
  const EditCase& c = GetParam();
  const std::optional<std::string> edited = withValue(c.before, c.section, c.key, c.text);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(*edited, c.after);
}

// A replaced line is written anew with the caller's spelling and no blanks, so "  State = 3  "
// becomes state=1, but its line ending, or the lack of one, stays. A new line goes after the last
// non-blank line of the first matching section, ahead of any blank lines before the next header,
// and follows the file's CRLF. Text with blanks at its ends or already in quotes gets an extra
// pair of quotes, because reading trims blanks and strips one pair.
INSTANTIATE_TEST_SUITE_P(
    Edits, WithValueTest,
    testing::Values(
        EditCase{"EmptyFile", "", "Tibo", "state", "1", "[Tibo]\nstate=1\n"},
        EditCase{"Replace", "[Tibo]\nstate=3\nx=1\n", "Tibo", "state", "1",
                 "[Tibo]\nstate=1\nx=1\n"},
        EditCase{"ReplaceWholeLine", "[Tibo]\n  State = 3  \n", "tibo", "state", "1",
                 "[Tibo]\nstate=1\n"},
        EditCase{"ReplaceKeepsCrlf", "[Tibo]\r\nstate=3\r\nx=1\r\n", "Tibo", "state", "1",
                 "[Tibo]\r\nstate=1\r\nx=1\r\n"},
        EditCase{"ReplaceLastLineWithoutNewline", "[Tibo]\nstate=3", "Tibo", "state", "1",
                 "[Tibo]\nstate=1"},
        EditCase{"ReplaceFirstOfRepeated", "[Tibo]\nstate=3\nstate=4\n", "Tibo", "state", "1",
                 "[Tibo]\nstate=1\nstate=4\n"},
        EditCase{"AddAtSectionEnd", "[Tibo]\nx=1\n", "Tibo", "state", "1",
                 "[Tibo]\nx=1\nstate=1\n"},
        EditCase{"AddWithCrlf", "[Tibo]\r\nx=1\r\n", "Tibo", "state", "1",
                 "[Tibo]\r\nx=1\r\nstate=1\r\n"},
        EditCase{"AddAfterLastFilledLine", "[Tibo]\nx=1\n\n \n[Other]\ny=2\n", "Tibo", "state", "1",
                 "[Tibo]\nx=1\nstate=1\n\n \n[Other]\ny=2\n"},
        EditCase{"AddToEmptySection", "[Tibo]\n[Other]\n", "Tibo", "state", "1",
                 "[Tibo]\nstate=1\n[Other]\n"},
        EditCase{"AddWithoutFinalNewline", "[Tibo]\nx=1", "Tibo", "state", "1",
                 "[Tibo]\nx=1\nstate=1\n"},
        EditCase{"AddToFirstOfRepeatedSection", "[Tibo]\nx=1\n[Tibo]\nstate=9\n", "Tibo", "state",
                 "1", "[Tibo]\nx=1\nstate=1\n[Tibo]\nstate=9\n"},
        EditCase{"NewSectionAtEnd", "[Other]\nstate=5\n", "Tibo", "state", "1",
                 "[Other]\nstate=5\n[Tibo]\nstate=1\n"},
        EditCase{"NewSectionWithoutFinalNewline", "[Other]\r\nx=5", "Tibo", "state", "1",
                 "[Other]\r\nx=5\r\n[Tibo]\r\nstate=1\r\n"},
        EditCase{"NewSectionTrimsName", "", " Tibo ", " state ", "1", "[Tibo]\nstate=1\n"},
        EditCase{"KeyBeforeAnySectionUntouched", "state=7\n", "Tibo", "state", "1",
                 "state=7\n[Tibo]\nstate=1\n"},
        EditCase{"JunkSurvives", "\xff\0junk\r\n[Tibo]\r\n\0=\0\r\nstate=3\r\n[x\r\n"s, "Tibo",
                 "state", "-1", "\xff\0junk\r\n[Tibo]\r\n\0=\0\r\nstate=-1\r\n[x\r\n"s},
        EditCase{"QuotesBlanksAtEnds", "", "Tibo", "k", " a ", "[Tibo]\nk=\" a \"\n"},
        EditCase{"QuotesAQuotedText", "", "Tibo", "k", "\"a\"", "[Tibo]\nk=\"\"a\"\"\n"},
        EditCase{"ByteOrderMarkKept", "\xef\xbb\xbf[Tibo]\r\nx=1\r\n", "Tibo", "state", "1",
                 "\xef\xbb\xbf[Tibo]\r\nx=1\r\nstate=1\r\n"},
        EditCase{"EmptyText", "[Tibo]\nk=1\n", "Tibo", "k", "", "[Tibo]\nk=\n"}),
    [](const testing::TestParamInfo<EditCase>& test) { return test.param.name; });

// The parameterised suite is registered as Edits/WithValueTest, so the plain tests under this name
// form a suite of their own.
TEST(WithValueTest, KeepsAVeryLongLineWhole) {
  // The line has 300004 characters; a reader with a smaller fixed line buffer would split or cut
  // it and lose bytes or miss the state line behind it.
  const std::string longLine = "junk" + std::string(300000, 'x');
  const std::string before = "[Tibo]\n" + longLine + "\nstate=3\n";
  EXPECT_EQ(withValue(before, "Tibo", "state", "1"), "[Tibo]\n" + longLine + "\nstate=1\n");
}

struct RefusedCase {
  std::string name;
  std::string section;
  std::string key;
  std::string text;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedWriteTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedWriteTest, CannotBeStored) {
  const RefusedCase& c = GetParam();
  // Both functions have to agree: canStore answers without a file, and withValue answers with
  // nullopt. The file is an ordinary one, so the refusal comes from the arguments.
  EXPECT_FALSE(canStore(c.section, c.key, c.text));
  EXPECT_FALSE(withValue("[Tibo]\nstate=1\n", c.section, c.key, c.text).has_value());
}

// Such names and texts would change meaning when read back. A line break would start another line;
// key a=b with text 1 would give a=b=1, read as key a with value b=1; section Ti]bo would give
// [Ti]bo], read as Ti with text after the header. The key in EmptyKey is a single space, which
// trims to nothing.
INSTANTIATE_TEST_SUITE_P(Names, RefusedWriteTest,
                         testing::Values(RefusedCase{"NewlineInText", "Tibo", "state", "1\n[Evil]"},
                                         RefusedCase{"CrInText", "Tibo", "state", "1\rx=2"},
                                         RefusedCase{"NulInText", "Tibo", "state", "1\0"s},
                                         RefusedCase{"NewlineInKey", "Tibo", "a\nb", "1"},
                                         RefusedCase{"NewlineInSection", "Ti\nbo", "state", "1"},
                                         RefusedCase{"EqualsInKey", "Tibo", "a=b", "1"},
                                         RefusedCase{"EmptyKey", "Tibo", " ", "1"},
                                         RefusedCase{"EmptySection", "", "state", "1"},
                                         RefusedCase{"BracketInSection", "Ti]bo", "state", "1"},
                                         RefusedCase{"KeyLikeHeader", "Tibo", "[x]", "1"},
                                         RefusedCase{"KeyLikeComment", "Tibo", ";x", "1"},
                                         RefusedCase{"KeyLikeHashComment", "Tibo", "#x", "1"}),
                         [](const testing::TestParamInfo<RefusedCase>& test) {
                           return test.param.name;
                         });

// Every text that can be stored reads back as written, from any starting file, and writing it
// again changes nothing.
TEST(WithValueTest, EveryStoredTextReadsBack) {
  // The space after \xfe is needed: a hex escape takes in the hex digits that follow it, so the b
  // of bytes would join it.
  const std::vector<std::string> texts = {
      "",   "0",    "-32768", "10,100,250,350",  " lead", "trail\t", "\"quoted\"",
      "\"", "\"\"", "a=b",    "; not a comment", "[not]", " \" ",    "\xff\xfe bytes"};
  // The files lead to different edits: a new section in an empty file, after junk without a
  // newline, or after another section with its own k; a replaced CRLF line; and a repeated section
  // whose first copy differs in case.
  const std::vector<std::string> files = {"", "[Tibo]\r\nk=old\r\n", "[tibo]\nK=\n[Tibo]\nk=2",
                                          "junk\0"s, "[Other]\nk=1\n"};
  for (const std::string& file : files) {
    for (const std::string& text : texts) {
      SCOPED_TRACE("file \"" + file + "\", text \"" + text + "\"");
      const std::optional<std::string> edited = withValue(file, "Tibo", "k", text);
      ASSERT_TRUE(edited.has_value());
      const std::optional<std::string_view> found = findValue(*edited, "Tibo", "k");
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(std::string(*found), text);
      // Quoted text must not gain a second pair of quotes: " lead" is stored as k=" lead" both
      // times.
      EXPECT_EQ(withValue(*edited, "Tibo", "k", text), *edited);
    }
  }
}

struct NumberCase {
  std::string text;
  std::int16_t expected;
};

// No name generator is given below, so GoogleTest numbers the cases and this printout tells which
// text failed. The tab in "\t-12" shows as \x09.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << escaped(c.text); }

class ParseIntTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ParseIntTest, ReadsDecimalSixteenBits) {
  EXPECT_EQ(parseInt(GetParam().text), GetParam().expected) << "text \"" << GetParam().text << "\"";
}

// Leading blanks and one minus sign are accepted, a plus sign is not, and reading stops at the
// first character that is no digit. The value wraps modulo 65536: 70000 - 65536 = 4464, and 123456
// - 131072 = -7616. The twenty nines exceed 64 bits, yet the rule still holds: 10^20 is a multiple
// of 65536, so one less gives -1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseIntTest,
    testing::Values(NumberCase{"12", 12}, NumberCase{"-5", -5}, NumberCase{" 7", 7},
                    NumberCase{"\t-12", -12}, NumberCase{"007", 7}, NumberCase{"abc", 0},
                    NumberCase{"", 0}, NumberCase{"-", 0}, NumberCase{"+5", 0},
                    NumberCase{"--5", 0}, NumberCase{"- 5", 0}, NumberCase{"12abc", 12},
                    NumberCase{"1,2", 1}, NumberCase{"32767", 32767}, NumberCase{"32768", -32768},
                    NumberCase{"-32768", -32768}, NumberCase{"65535", -1},
                    NumberCase{"70000", 4464}, NumberCase{"-70000", -4464},
                    NumberCase{"123456", -7616}, NumberCase{"99999999999999999999", -1}));

}  // namespace
}  // namespace tibo::win::ini
