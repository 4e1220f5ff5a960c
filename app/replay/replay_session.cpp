// A replay run: the scripted world, the commands that change it and one output line per tick.
#include "app/replay/replay_session.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/replay/replay_number.h"
#include "engine/tick.h"

namespace tibo::replay {

namespace {

// Each script line is split at blanks and its first field picks the command; runScript stops at
// the first line that fails. Apart from tick, the commands just store values in the world, the
// random source or the surroundings, where the engine finds them when a later tick line runs. The
// surroundings refer to the session's own world, so drawCat leaves the drawn position there and
// the frame in lastFrame, which printTick reads once the engine's tick has returned.
constexpr WindowRef kHostWindow = 2;
constexpr WindowRef kDesktopWindow = 1;

// A carriage return is not a blank: it stays in its field, so "tick 5" with a carriage return
// after the 5 fails as a malformed number.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a line, separated by runs of blanks.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Parses every field as a number, or names the first that is not one.
bool parseNumbers(std::span<const std::string_view> fields, std::span<ScriptNumber> numbers,
                  std::string& error) {
  // Writes one number per field without checking the room in numbers, so the callers compare the
  // field count first.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::optional<ScriptNumber> number = ScriptNumber::parse(fields[i]);
    if (!number) {
      error = "malformed number '" + std::string(fields[i]) + "'";
      return false;
    }
    numbers[i] = *number;
  }
  return true;
}

// Built by appending: GCC 12 at -O3 warns (-Wrestrict) about a literal put in front of a string.
std::string countError(std::string_view name, std::size_t expected, std::size_t got) {
  std::string message = "'";
  message.append(name).append("' takes ").append(std::to_string(expected));
  message.append(expected == 1 ? " number" : " numbers");
  return message.append(", got ").append(std::to_string(got));
}

// The commands that take only numbers, and how many.
struct NumericCommand {
  std::string_view name;
  std::size_t arity;
};
// No arity may exceed 2, the size of the array that runCommand parses into. A name added here also
// needs a branch there, or its line is accepted and changes nothing.
constexpr std::array<NumericCommand, 9> kNumericCommands = {{
    {"seed", 1},
    {"area", 2},
    {"mode", 1},
    {"spleen", 1},
    {"egoism", 1},
    {"cat", 2},
    {"state", 1},
    {"pointer", 2},
    {"tick", 1},
}};

}  // namespace

WindowRef ScriptedSurroundings::desktopWindow() { return kDesktopWindow; }

void ScriptedSurroundings::drawCat(WindowRef, Point pos, FrameId frame) {
  lastFrame = frame;
  world_.drawnPos = pos;
}

// The fields are views into line, so they last only as long as it does. A '#' starts a comment
// only at the front of the first field: "tick 5 # x" is a tick with three arguments and fails.
bool ReplaySession::runLine(std::string_view line, std::string& error) {
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.empty() || fields[0].front() == '#') return true;  // blank line or comment
  return runCommand(fields[0], Fields(fields).subspan(1), error);
}

// Name, count and numbers are all checked before the first assignment, so a bad line leaves the
// world as it was.
bool ReplaySession::runCommand(std::string_view name, Fields args, std::string& error) {
  if (name == "active") return runActive(args, error);
  const NumericCommand* command = nullptr;
  for (const NumericCommand& candidate : kNumericCommands) {
    if (candidate.name == name) command = &candidate;
  }
  if (command == nullptr) {
    error = "unknown command '" + std::string(name) + "'";
    return false;
  }
  if (args.size() != command->arity) {
    error = countError(name, command->arity, args.size());
    return false;
  }
  std::array<ScriptNumber, 2> n{};
  if (!parseNumbers(args, n, error)) return false;

  if (name == "seed") {
    // The seed wraps: 65536 is the same as 0, and -1 the same as 65535.
    seedRandom(random_, n[0].asModulo65536());
  } else if (name == "area") {
    // The centre is derived here and must follow every change of the area: "area 640 480" puts it
    // at 320,240. Sizes wrap to signed 16 bits, so 40000 becomes -25536.
    world_.playArea = {0, 0, n[0].asInt16(), n[1].asInt16()};
    world_.centre = {wrap16(world_.playArea.right / 2), wrap16(world_.playArea.bottom / 2)};
  } else if (name == "mode") {
    world_.windowState = static_cast<WindowState>(n[0].asInt16());
  } else if (name == "spleen") {
    world_.spleen = n[0].asInt16();
  } else if (name == "egoism") {
    world_.egoism = n[0].asInt16();
  } else if (name == "cat") {
    world_.catPos = {n[0].asInt16(), n[1].asInt16()};
  } else if (name == "state") {
    // There is no range check, so a script can hand the engine a state outside the known ones; the
    // fuzz target requires every printed state to be in range again.
    world_.state = static_cast<BehaviourState>(n[0].asInt16());
  } else if (name == "pointer") {
    surroundings_.pointer = {n[0].asInt16(), n[1].asInt16()};
  } else if (name == "tick") {
    runTicks(n[0].asCount());
  }
  return true;
}

bool ReplaySession::runActive(Fields args, std::string& error) {
  if (args.size() == 1 && args[0] == "none") {
    surroundings_.activeWindow.reset();
    return true;
  }
  if (args.size() != 4) {
    error = "'active' takes 4 numbers or 'none', got " + std::to_string(args.size());
    return false;
  }
  std::array<ScriptNumber, 4> n{};
  if (!parseNumbers(args, n, error)) return false;
  surroundings_.activeWindow = Rect{n[0].asInt16(), n[1].asInt16(), n[2].asInt16(), n[3].asInt16()};
  return true;
}

void ReplaySession::runTicks(std::int64_t count) {
  // With a limit of 400 and 390 ticks done, "tick 50" runs 10 and still succeeds. A negative count
  // or a used-up limit runs none.
  const std::int64_t allowed = std::min(count, tickLimit_ - ticksRun_);
  for (std::int64_t i = 0; i < allowed; ++i) {
    tick(world_, random_, surroundings_, kHostWindow);
    // Counted before printing, so the first line reads t=1.
    ++ticksRun_;
    printTick();
  }
}

// The fuzz target parses this line with a matching pattern, so a change to the fields or their
// order has to be made in both places.
void ReplaySession::printTick() {
  const World& w = world_;
  std::fprintf(out_,
               "t=%lld st=%d tc=%d age=%d pos=%d,%d vel=%d,%d tgt=%d,%d wm=%d goal=%d hd=%d "
               "side=%d frame=%d\n",
               static_cast<long long>(ticksRun_), static_cast<int>(w.state), w.tickCount,
               w.stateAge, w.catPos.x, w.catPos.y, w.velocity.x, w.velocity.y, w.target.x,
               w.target.y, w.wanderMode, w.wanderGoal, w.wanderHeading, w.contactSide,
               static_cast<int>(surroundings_.lastFrame));
}

// One session serves the whole script, so settings carry over from line to line. Blank and comment
// lines count towards the line number in the message.
int runScript(std::istream& in, std::FILE* out, std::FILE* err, std::int64_t tickLimit) {
  ReplaySession session(out, tickLimit);
  std::string line;
  std::string error;
  for (long lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (!session.runLine(line, error)) {
      std::fflush(out);  // what was printed before the bad line stays printed
      std::fprintf(err, "tibo-replay: line %ld: %s\n", lineNumber, error.c_str());
      return 2;
    }
  }
  return 0;
}

}  // namespace tibo::replay
