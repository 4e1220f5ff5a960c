// The command line of tibo-sim: options with their values checked, and the usage text.
#include "app/sim/options.h"

#include <charconv>
#include <functional>
#include <map>

#include "platform/core/scale_factor.h"

namespace tibo::simtool {

namespace {

// Turns the arguments into a CommandLine that asks for a run, asks for help or describes a
// problem. parseCommandLine walks them once and looks up each option that takes a value in a table
// of readers, which check the text and store it in ToolOptions. Rules that involve several options
// are checked after the walk, so the order of the arguments doesn't matter to them. The first
// problem found ends the parsing.
constexpr int kLargestScreen = 4096;  // coordinates of the program are 16-bit; keep well inside
// One day in milliseconds, 86,400,000, which fits 32 bits; --seconds divides it by 1000 for its
// own limit.
constexpr std::uint32_t kLongestRun = 24u * 60 * 60 * 1000;

// The whole text must be the number: for "12x" from_chars stops at the x, so end differs from last
// and the result is empty. A leading plus sign or space is refused too, as is a number too big for
// long long.
std::optional<long long> wholeNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || end != last || value < low || value > high)
    return std::nullopt;
  return value;
}

// Splits at the first x, so "640x480x2" fails on "480x2". Both sides are checked before either is
// stored.
bool readSize(const std::string& text, ToolOptions& options) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto width = wholeNumber(std::string_view(text).substr(0, x), 64, kLargestScreen);
  const auto height = wholeNumber(std::string_view(text).substr(x + 1), 64, kLargestScreen);
  if (!width || !height) return false;
  options.screenWidth = static_cast<int>(*width);
  options.screenHeight = static_cast<int>(*height);
  return true;
}

// An empty piece is no number, so "5,,6" and "5," both fail. Times are appended as they are read,
// which means a second --at adds to the list.
bool readTimes(const std::string& text, ToolOptions& options) {
  std::string_view rest = text;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const auto time = wholeNumber(rest.substr(0, comma), 0, kLongestRun);
    if (!time) return false;
    options.shotTimes.push_back(static_cast<std::uint32_t>(*time));
    if (comma == std::string_view::npos) return true;
    rest.remove_prefix(comma + 1);
  }
}

// The returned reader keeps the member pointer and the bounds by value, as it outlives this call.
// The bounds must fit Field, because the cast doesn't check.
template <typename Field>
std::function<bool(const std::string&, ToolOptions&)> number(Field ToolOptions::*field,
                                                             long long low, long long high) {
  return [field, low, high](const std::string& text, ToolOptions& options) {
    const auto value = wholeNumber(text, low, high);
    if (value) options.*field = static_cast<Field>(*value);
    return value.has_value();
  };
}

std::function<bool(const std::string&, ToolOptions&)> text(std::string ToolOptions::*field) {
  return [field](const std::string& value, ToolOptions& options) {
    options.*field = value;
    return !value.empty();
  };
}

// The options that take a value, each with what reads it.
const std::map<std::string, std::function<bool(const std::string&, ToolOptions&)>>& valueOptions() {
  // Built on the first call and then shared. parseCommandLine compares find() with end() from
  // separate calls, which is valid only because both return this same map.
  static const std::map<std::string, std::function<bool(const std::string&, ToolOptions&)>> table =
      {
          {"--out", text(&ToolOptions::outDir)},
          {"--profile",
           [](const std::string& value, ToolOptions& options) {
             options.profileFile = value;
             return !value.empty();
           }},
          {"--size", readSize},
          {"--scale", number(&ToolOptions::scale, 1, win::kLargestScale)},
          {"--seconds", number(&ToolOptions::secondsAfter, 0, kLongestRun / 1000)},
          {"--at", readTimes},
          {"--animate", text(&ToolOptions::animationPath)},
          {"--fps", number(&ToolOptions::framesPerSecond, 1, 50)},
          {"--seed-time", number(&ToolOptions::seedTime, 0, 0xFFFFFFFFLL)},
          {"--demo",
           [](const std::string& value, ToolOptions& options) {
             // Sets the same folder as --out, which is why parseCommandLine refuses the two
             // together.
             options.demo = true;
             options.outDir = value;
             return !value.empty();
           }},
      };
  return table;
}

// Starts from a fresh CommandLine, so options stored before the problem don't reach the caller.
CommandLine failure(std::string problem) {
  CommandLine result;
  result.problem = std::move(problem);
  return result;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine result;
  ToolOptions& options = result.options;
  bool fpsGiven = false, outGiven = false;
  std::vector<std::string> scripts;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    // Help ends the walk at once and later arguments are not looked at, but a bad option before it
    // is still reported.
    if (name == "--help" || name == "-h") {
      result.outcome = CommandLine::Outcome::Help;
      return result;
    }
    if (name == "--no-pointer") {
      options.drawPointer = false;
      continue;
    }
    // A single dash doesn't make an option: "-x" is taken as a script path, while "--" alone goes
    // on to the lookup and is unknown.
    if (name.size() < 2 || name.compare(0, 2, "--") != 0) {
      scripts.push_back(name);
      continue;
    }
    std::optional<std::string> value;
    // Just the first equals sign splits, so "--out=a=b" gives "a=b". "--out=" gives an empty
    // value, which counts as given and doesn't take the next argument.
    if (const std::size_t equals = name.find('='); equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto option = valueOptions().find(name);
    if (option == valueOptions().end()) return failure("unknown option " + name);
    if (!value) {
      if (i + 1 == arguments.size()) return failure(name + " needs a value");
      // The next argument is taken whatever it looks like, even if it starts with dashes; the
      // increment keeps the loop from reading it again.
      value = arguments[++i];
    }
    if (!option->second(*value, options))
      return failure("bad value for " + name + ": '" + *value + "'");
    // Noted apart because framesPerSecond alone can't tell a given value from the default.
    fpsGiven = fpsGiven || name == "--fps";
    outGiven = outGiven || name == "--out";
  }
  if (options.demo) {
    if (!scripts.empty()) return failure("--demo runs its own script; no SCRIPT with it");
    if (outGiven) return failure("--demo DIR already names the output folder");
    // The demo always has an animation, so --fps is accepted with it even without --animate.
    if (options.animationPath.empty()) options.animationPath = "tibo-demo.png";
  } else {
    if (scripts.size() != 1)
      return failure(scripts.empty() ? "no SCRIPT given" : "more than one SCRIPT given");
    options.scriptPath = scripts.front();
    if (fpsGiven && options.animationPath.empty()) return failure("--fps needs --animate");
  }
  result.outcome = CommandLine::Outcome::Run;
  return result;
}

// The limits and defaults are spelled out as text, so a change to kLargestScreen or to a bound in
// the table has to be repeated here.
std::string usageText() {
  return "usage: tibo-sim [options] SCRIPT\n"
         "       tibo-sim --demo DIR\n"
         "Runs Tibo in a simulated window system from a script and writes pictures of the run.\n"
         "  --out DIR          pictures and the final profile go here (default: .)\n"
         "  --profile FILE     the profile's starting content, copied to DIR/tibo.ini\n"
         "                     (default: an empty profile)\n"
         "  --size WxH         the screen, 64 to 4096 pixels each way (default: 640x480)\n"
         "  --scale N          the desktop's scale, 1 to 4: the program sees a screen N times\n"
         "                     smaller, each of its pixels shown N by N (default: 1); the\n"
         "                     script's points are the program's\n"
         "  --seconds N        how long to run after the script's last event (default: 5)\n"
         "  --at MS[,MS...]    screenshots DIR/shot-MS.png at these times in milliseconds\n"
         "  --animate FILE     an animated PNG of the whole run (relative: under DIR)\n"
         "  --fps N            frames per second of simulated time, 1 to 50 (default: 8)\n"
         "  --no-pointer       leave the pointer out of the pictures\n"
         "  --seed-time N      the calendar time at the start, in seconds (default: 631152000)\n"
         "  --demo DIR         the built-in demo, with its screenshots and DIR/tibo-demo.png\n"
         "The script's own screenshot paths are relative to DIR. At the end DIR/tibo.ini holds\n"
         "the profile as the program left it, and each written file is listed, one a line.\n";
}

}  // namespace tibo::simtool
