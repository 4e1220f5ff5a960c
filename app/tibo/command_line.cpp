// The command line of tibo, read the way X programs read theirs: -display NAME, --scale N,
// --help, --version.
#include "app/tibo/command_line.h"

#include <array>
#include <charconv>
#include <string_view>

#include "platform/core/scale_factor.h"

namespace tibo::program {

namespace {

// The options that take no value, and what each asks for.
struct Flag {
  std::string_view name;
  CommandLine::Outcome outcome;
};
// Names are compared whole, so "--help=x" matches no row and ends as an unknown option.
constexpr std::array<Flag, 5> kFlags = {{
    {"--help", CommandLine::Outcome::Help},
    {"-help", CommandLine::Outcome::Help},
    {"-h", CommandLine::Outcome::Help},
    {"--version", CommandLine::Outcome::Version},
    {"-version", CommandLine::Outcome::Version},
}};

constexpr std::array<std::string_view, 2> kDisplayOptions = {"-display", "--display"};
// Only the two-dash spelling has an "=" form; "-display=:1" is refused as an unknown option.
constexpr std::string_view kDisplayAssignment = "--display=";
constexpr std::string_view kScaleOption = "--scale";
constexpr std::string_view kScaleAssignment = "--scale=";

// A scale from 1 to the largest, or 0 for anything else.
int scaleFrom(std::string_view text) {
  int value = 0;
  // from_chars skips no blanks and takes no plus sign, so " 2" and "+2" fail; a number too big for
  // int sets the error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "2x" parses as 2 but stops at the x, so the result is 0.
  const bool whole = !text.empty() && error == std::errc() && end == text.data() + text.size();
  return whole && value >= 1 && value <= win::kLargestScale ? value : 0;
}

bool isDisplayOption(std::string_view name) {
  for (std::string_view option : kDisplayOptions)
    if (name == option) return true;
  return false;
}

// Starts from a fresh CommandLine, so a display or scale read earlier is dropped. An unknown "-x"
// gives the problem "unknown option '-x'".
CommandLine failure(std::string_view what, std::string_view argument) {
  CommandLine result;
  result.outcome = CommandLine::Outcome::Error;
  result.problem.append(what).append(" '").append(argument).append("'");
  return result;
}

}  // namespace

CommandLine parseCommandLine(std::span<char* const> arguments) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The empty test must come before front(), which is undefined on an empty view. No positional
    // arguments are taken, so after "--" whatever follows is refused, even a second "--".
    if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-")
      return failure("unexpected argument", argument);
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument.starts_with(kDisplayAssignment)) {
      // Points into the argument's own characters, so it stays null-terminated but is valid only
      // as long as the argument array's strings. "--display=" gives an empty string, not nullptr.
      result.display = arguments[i] + kDisplayAssignment.size();
      continue;
    }
    if (argument == kScaleOption || argument.starts_with(kScaleAssignment)) {
      const bool inline_ = argument != kScaleOption;
      // Must be checked before the ++i below, which would otherwise read past the last argument.
      if (!inline_ && i + 1 == arguments.size())
        return failure("a scale from 1 to 4 must follow", argument);
      // "--scale=3" yields "3" from the same argument; "--scale 3" consumes the next one, whatever
      // it looks like, so "--scale --help" is a bad scale and not a request for help.
      const std::string_view value =
          inline_ ? argument.substr(kScaleAssignment.size()) : std::string_view(arguments[++i]);
      result.scale = scaleFrom(value);
      // A scale of 0 in the result means the desktop's own, so an explicit "--scale 0" has to fail
      // here instead of passing as the default.
      if (result.scale == 0) return failure("the scale is a whole number from 1 to 4, not", value);
      continue;
    }
    if (isDisplayOption(argument)) {
      if (i + 1 == arguments.size()) return failure("a display name must follow", argument);
      // A repeated option overwrites the earlier value, so the last display named wins.
      result.display = arguments[++i];
      continue;
    }
    const Flag* flag = nullptr;
    for (const Flag& candidate : kFlags)
      if (candidate.name == argument) flag = &candidate;
    if (flag == nullptr) return failure("unknown option", argument);
    // Arguments are judged in order: "--help bogus" gives the help, "bogus --help" an error.
    result.outcome = flag->outcome;
    return result;  // help and version are answered at once; the rest is not read
  }
  return result;
}

// The line has no newline at its end; the caller adds it. The help text below brings its own.
std::string usageLine(const std::string& problem) {
  std::string line = "tibo: ";
  return line.append(problem).append(
      "; usage: tibo [-display NAME] [--scale N] [--help] [--version]");
}

std::string helpText(const std::string& profilePath) {
  std::string text =
      "Usage: tibo [-display NAME] [--scale N]\n"
      "A small cat that chases the mouse pointer on an X desktop.\n"
      "\n"
      "  -display NAME, --display NAME  the X display to use (default: the one $DISPLAY names)\n"
      "  --scale N                      show the cat and its window N times as large, 1 to 4,\n"
      "                                 each of its pixels N by N (default: the desktop's own\n"
      "                                 scale: GDK_SCALE, else the X resource Xft.dpi in\n"
      "                                 steps of 96 dpi, else 1)\n"
      "  --help                         show this help and end\n"
      "  --version                      show the version and end\n"
      "\n"
      "Minimise the window to let the cat out onto the desktop; restore it to call the cat back.\n"
      "The settings live in $XDG_CONFIG_HOME/tibo/tibo.ini (~/.config/tibo/tibo.ini when\n"
      "XDG_CONFIG_HOME is not set), section [Tibo]; for you: ";
  if (profilePath.empty()) return text.append("(no home folder found)\n");
  return text.append(profilePath).append("\n");
}

// TIBO_VERSION is a macro and must expand to something a std::string can append, such as a string
// literal.
std::string versionLine() { return std::string("tibo ") + TIBO_VERSION; }

}  // namespace tibo::program
