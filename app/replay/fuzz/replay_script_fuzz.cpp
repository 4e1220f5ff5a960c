// Fuzz target of tibo-replay's script reading: any bytes as the script, run with a bounded
// number of ticks.
//
// Checked: the run ends with status 0 and nothing on stderr, or with status 2 and one line on
// stderr naming a line of the script; stdout holds one well-formed line per tick, numbered from
// 1, every state and frame in range; a second run prints the same; and a run of the lines
// before a bad line prints what the failed run printed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/replay/replay_session.h"
#include "engine/animation.h"

namespace {

// Enough ticks to reach wandering, sleep and the repairs of bad states, few enough to keep
// every run short.
constexpr std::int64_t kTickLimit = 400;

void require(bool condition) {
  if (!condition) std::abort();
}

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
  bool operator==(const RunResult&) const = default;
};

// What a stream in memory collected, the stream closed.
std::string closeCollected(std::FILE* stream, char*& buffer, std::size_t& size) {
  require(std::fclose(stream) == 0);
  std::string collected(buffer, size);
  std::free(buffer);
  return collected;
}

RunResult run(std::string_view script) {
  char* outBuffer = nullptr;
  char* errBuffer = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  std::FILE* out = open_memstream(&outBuffer, &outSize);
  std::FILE* err = open_memstream(&errBuffer, &errSize);
  require(out != nullptr && err != nullptr);
  std::istringstream in{std::string(script)};
  RunResult result;
  result.status = tibo::replay::runScript(in, out, err, kTickLimit);
  result.out = closeCollected(out, outBuffer, outSize);
  result.err = closeCollected(err, errBuffer, errSize);
  return result;
}

// One tick's line: "t=<n> st=<state> ... frame=<frame>", the state and frame in range.
void requireTickLine(std::string_view line, long number) {
  int tick = 0;
  int state = 0;
  int frame = 0;
  char end = 0;
  const std::string text(line);
  const int fields =
      std::sscanf(text.c_str(),
                  "t=%d st=%d tc=%*d age=%*d pos=%*d,%*d vel=%*d,%*d tgt=%*d,%*d wm=%*d "
                  "goal=%*d hd=%*d side=%*d frame=%d%c",
                  &tick, &state, &frame, &end);
  require(fields == 3);
  require(tick == number);
  require(state >= 0 && state < tibo::kStateCount);
  require(frame >= 0 && frame < tibo::kFrameCount);
  require(line.find("  ") == std::string_view::npos && line.back() != ' ');
}

// Checks the printed ticks and returns how many there are.
long requireTickLines(std::string_view out) {
  long count = 0;
  while (!out.empty()) {
    const std::size_t end = out.find('\n');
    require(end != std::string_view::npos);
    requireTickLine(out.substr(0, end), ++count);
    out.remove_prefix(end + 1);
  }
  return count;
}

// The number of the bad line named by a failed run's message.
long badLineOf(const std::string& err) {
  long line = 0;
  int consumed = 0;
  require(std::sscanf(err.c_str(), "tibo-replay: line %ld: %n", &line, &consumed) == 1);
  require(consumed > 0 && err.size() > static_cast<std::size_t>(consumed) + 1);
  require(err.back() == '\n' && err.find('\n') == err.size() - 1);
  return line;
}

// The script's first `count` lines, each with its line end.
std::string_view firstLines(std::string_view script, long count) {
  std::size_t end = 0;
  for (long i = 0; i < count; ++i) end = script.find('\n', end) + 1;
  return script.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const RunResult result = run(script);
  require(result.status == 0 || result.status == 2);
  require(requireTickLines(result.out) <= kTickLimit);
  require(run(script) == result);
  if (result.status == 0) {
    require(result.err.empty());
    return 0;
  }
  const long badLine = badLineOf(result.err);
  const long scriptLines = static_cast<long>(std::count(script.begin(), script.end(), '\n')) +
                           (script.empty() || script.back() == '\n' ? 0 : 1);
  require(badLine >= 1 && badLine <= scriptLines);
  const RunResult before = run(firstLines(script, badLine - 1));
  require(before.status == 0 && before.out == result.out);
  return 0;
}
