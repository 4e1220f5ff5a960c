// The command line of tibo, read the way X programs read theirs: -display NAME, --help, --version.
#include "app/tibo/command_line.h"

#include <array>
#include <string_view>

namespace tibo::program {

namespace {

// The options that take no value, and what each asks for.
struct Flag {
  std::string_view name;
  CommandLine::Outcome outcome;
};
constexpr std::array<Flag, 5> kFlags = {{
    {"--help", CommandLine::Outcome::Help},
    {"-help", CommandLine::Outcome::Help},
    {"-h", CommandLine::Outcome::Help},
    {"--version", CommandLine::Outcome::Version},
    {"-version", CommandLine::Outcome::Version},
}};

constexpr std::array<std::string_view, 2> kDisplayOptions = {"-display", "--display"};
// The equals sign belongs to the prefix, so the name starts right behind it. Only the form with
// two dashes is accepted this way; -display=:1 is an unknown option.
constexpr std::string_view kDisplayAssignment = "--display=";

bool isDisplayOption(std::string_view name) {
  for (std::string_view option : kDisplayOptions)
    if (name == option) return true;
  return false;
}

// Starts from a fresh result, so a display name read earlier is dropped. The problem reads like:
// unknown option '--foo'.
CommandLine failure(std::string_view what, std::string_view argument) {
  CommandLine result;
  result.outcome = CommandLine::Outcome::Error;
  result.problem.append(what).append(" '").append(argument).append("'");
  return result;
}

}  // namespace

// Reads from left to right and stops at the first error or request for help or version, so --help
// --foo shows the help while --foo --help is an error. When several displays are named, the last
// one counts.
CommandLine parseCommandLine(std::span<char* const> arguments) {
  CommandLine result;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // tibo takes no plain arguments, so after "--" anything more is refused. The test for empty
    // must come before front(), which needs a character.
    if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-")
      return failure("unexpected argument", argument);
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument.starts_with(kDisplayAssignment)) {
      // Points into the argument itself, ten characters in: --display=:1 gives ":1". Nothing is
      // copied, so the result depends on the caller's strings staying alive.
      result.display = arguments[i] + kDisplayAssignment.size();
      continue;
    }
    if (isDisplayOption(argument)) {
      if (i + 1 == arguments.size()) return failure("a display name must follow", argument);
      // The next argument is taken as it stands, even with a dash in front: -display --help names
      // a display called "--help".
      result.display = arguments[++i];
      continue;
    }
    const Flag* flag = nullptr;
    for (const Flag& candidate : kFlags)
      if (candidate.name == argument) flag = &candidate;
    if (flag == nullptr) return failure("unknown option", argument);
    result.outcome = flag->outcome;
    return result;  // help and version are answered at once; the rest is not read
  }
  return result;
}

std::string usageLine(const std::string& problem) {
  std::string line = "tibo: ";
  return line.append(problem).append("; usage: tibo [-display NAME] [--help] [--version]");
}

std::string helpText(const std::string& profilePath) {
  std::string text =
      "Usage: tibo [-display NAME]\n"
      "A small cat that chases the mouse pointer on an X desktop.\n"
      "\n"
      "  -display NAME, --display NAME  the X display to use (default: the one $DISPLAY names)\n"
      "  --help                         show this help and end\n"
      "  --version                      show the version and end\n"
      "\n"
      "Minimise the window to let the cat out onto the desktop; restore it to call the cat back.\n"
      "The settings live in $XDG_CONFIG_HOME/tibo/tibo.ini (~/.config/tibo/tibo.ini when\n"
      "XDG_CONFIG_HOME is not set), section [Tibo]; for you: ";
  // An empty path means that no place for the settings was found; the sentence is then finished
  // with that news.
  if (profilePath.empty()) return text.append("(no home folder found)\n");
  return text.append(profilePath).append("\n");
}

// The std::string in front lets + join the texts.
std::string versionLine() { return std::string("tibo ") + TIBO_VERSION; }

}  // namespace tibo::program
