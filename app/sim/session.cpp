// One run of tibo-sim: the real program in a simulated world, driven by a script, with its
// pictures.
#include "app/sim/session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "app/sim/apng_writer.h"
#include "app/sim/demo_script.h"
#include "app/sim/pointer_overlay.h"
#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/png/png_writer.h"
#include "platform/sim/simulation.h"

namespace tibo::simtool {

namespace {

namespace fs = std::filesystem;
using win::DWORD;

// One hour in milliseconds; a run of exactly this length is still accepted. At 8 frames a second
// that is 28801 frames, counting the one at 0.
constexpr DWORD kLongestAnimation =
    60 * 60 * 1000;  // every frame is a copy of the screen to compare

// An empty file gives an empty string; only a file that cannot be opened gives nullopt. Binary
// mode leaves line ends as they are.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeWholeFile(const fs::path& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Buffered text may fail to reach the disk only now, so the stream is closed before its state is
  // tested. A failed open also ends as false here.
  file.close();
  return static_cast<bool>(file);
}

// What is due at one moment besides the script's events: an --at shot, an animation frame.
struct Stop {
  // Both may be set for one moment, and then a single picture serves both.
  bool shot = false;
  bool frame = false;
};

class Session {
 public:
  Session(const ToolOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}

  int run() {
    sim::Script script;
    // Each step prints its own problem and returns a status, so run() only passes it on. The
    // script and the animation's length are checked before anything is written to disk.
    if (const int status = readScript(script); status != kDone) return status;
    const DWORD end = endTime(script);
    if (!options_.animationPath.empty() && end > kLongestAnimation)
      return fail(kBadInput, scriptName() + ": the run lasts " + std::to_string(end / 1000) +
                                 " s; an animation can cover at most " +
                                 std::to_string(kLongestAnimation / 1000) + " s");
    const fs::path profilePath = inOutDir("tibo.ini");
    if (const int status = writeStartingProfile(profilePath); status != kDone) return status;
    if (const int status = play(script, end, profilePath); status != kDone) return status;
    out_ << profilePath.string() << "\n";
    return kDone;
  }

 private:
  std::string scriptName() const { return options_.demo ? "demo" : options_.scriptPath; }

  // The script's events, sorted by time (a later line may go back in time).
  int readScript(sim::Script& script) {
    std::string text;
    if (options_.demo) {
      text = demoScript();
    } else if (auto file = readWholeFile(options_.scriptPath)) {
      text = *file;
    } else {
      return fail(kBadInput, "cannot read " + options_.scriptPath);
    }
    std::string error;
    if (!sim::parseScript(text, &script, &error))
      return fail(kBadInput, scriptName() + ": " + error);
    // endTime() takes the last event as the latest, and play() moves only forward, so both need
    // this order. The sort is stable because events at the same time must keep the script's order:
    // a screenshot placed before another event shows the screen without it.
    std::stable_sort(
        script.events.begin(), script.events.end(),
        [](const sim::ScriptEvent& a, const sim::ScriptEvent& b) { return a.time < b.time; });
    return kDone;
  }

  // The output folder, and in it the profile the world starts from.
  int writeStartingProfile(const fs::path& profilePath) {
    // With neither the demo nor a profile file this stays empty, and the file is still written,
    // replacing a profile left in the folder by an earlier run. A given profile is read before the
    // folder is made, so an unreadable one leaves no new folder behind.
    std::string profile;
    if (options_.demo) {
      profile = demoProfile();
    } else if (options_.profileFile) {
      auto file = readWholeFile(*options_.profileFile);
      if (!file) return fail(kBadInput, "cannot read " + *options_.profileFile);
      profile = *file;
    }
    std::error_code made;
    fs::create_directories(options_.outDir, made);
    if (made || !fs::is_directory(options_.outDir))
      return fail(kCannotWrite, "cannot make the folder " + options_.outDir);
    if (!writeWholeFile(profilePath, profile))
      return fail(kCannotWrite, "cannot write " + profilePath.string());
    return kDone;
  }

  fs::path inOutDir(const std::string& path) const {
    const fs::path p(path);
    // An absolute path ignores the output folder. Normalising works on the text alone: "." and
    // "tibo.ini" give "tibo.ini", which is also the form listed on `out`.
    return (p.is_absolute() ? p : fs::path(options_.outDir) / p).lexically_normal();
  }

  int fail(int status, const std::string& message) {
    err_ << "tibo-sim: " << message << "\n";
    return status;
  }

  // Plays the script's events, sorted by time, until `end`.
  int play(const sim::Script& script, DWORD end, const fs::path& profilePath) {
    const std::map<DWORD, Stop> stops = stopsUntil(end);

    // Declared before the world, so that on an early return the world is destroyed while the
    // resources still exist.
    const win::ResourceTable resources = assets::programResources();
    sim::SimulationOptions worldOptions;
    worldOptions.screenWidth = options_.screenWidth;
    worldOptions.screenHeight = options_.screenHeight;
    worldOptions.scale = options_.scale;
    worldOptions.profilePath = profilePath.string();
    worldOptions.calendarStart = options_.seedTime;
    auto world = std::make_unique<sim::Simulation>(worldOptions);
    world->logAccesses(false);  // a long run keeps only the totals
    // The frame delay uses the same whole division as stopsUntil(), and the two must agree or the
    // animation plays at a different speed from the run: 8 frames a second give 125 ms in both.
    if (!options_.animationPath.empty())
      animation_ = std::make_unique<ApngWriter>(options_.screenWidth, options_.screenHeight,
                                                1000 / options_.framesPerSecond);
    world->start("tibo", resources, host::WinMain);

    // The script's events go to the world in order; a stop is taken once every event up to
    // its time is in, and a script's screenshot once the events before it are.
    auto stop = stops.begin();
    // `stop` is shared by all calls and only moves forward, so each stop is taken once. With
    // `including` false, a stop at 1000 waits until the events at 1000 are scheduled; it is taken
    // at the first later event or after the loop.
    const auto takeStopsBefore = [&](DWORD time, bool including) {
      for (; stop != stops.end() && (stop->first < time || (including && stop->first == time));
           ++stop)
        if (!takeStop(*world, stop->first, stop->second)) return false;
      return true;
    };
    for (const sim::ScriptEvent& event : script.events) {
      // writeShot() has already reported the problem, so only the status is returned here.
      if (!takeStopsBefore(event.time, false)) return kCannotWrite;
      if (event.command != sim::Command::Screenshot) {
        world->schedule(event);
        continue;
      }
      // Events further down the script with this same time are not scheduled yet, so the picture
      // does not show them.
      world->runUntil(event.time);
      if (!writeShot(picture(*world), inOutDir(event.text))) return kCannotWrite;
    }
    // Stops at `end` itself count too, such as a last frame at 6000 in a run of 6000 ms.
    if (!takeStopsBefore(end, true)) return kCannotWrite;
    // Needed when no stop falls on `end`: the program still runs its full time before its profile
    // is final.
    world->runUntil(end);
    // The records belong to the world, so they are read before it is destroyed.
    reportMessageBoxes(*world);
    world.reset();  // the tasks end here; the profile is as the program left it

    if (animation_) {
      const fs::path path = inOutDir(options_.animationPath);
      if (!animation_->write(path.string()))
        return fail(kCannotWrite, "cannot write " + path.string());
      out_ << path.string() << "\n";
    }
    return kDone;
  }

  DWORD endTime(const sim::Script& script) const {
    const std::uint64_t lastEvent = script.events.empty() ? 0 : script.events.back().time;
    // The sum is made in 64 bits and capped, so a long `secondsAfter` cannot wrap round. With the
    // last event at 6000 and 5 seconds after it, the end is 11000; a shot at 20000 moves it to
    // 20000.
    std::uint64_t end = lastEvent + std::uint64_t{options_.secondsAfter} * 1000;
    for (DWORD at : options_.shotTimes) end = std::max<std::uint64_t>(end, at);
    return static_cast<DWORD>(std::min<std::uint64_t>(end, 0xFFFFFFF0u));
  }

  std::map<DWORD, Stop> stopsUntil(DWORD end) const {
    std::map<DWORD, Stop> stops;
    // The map sorts the times and merges repeated ones, so a time given twice makes one shot.
    for (DWORD at : options_.shotTimes) stops[at].shot = true;
    if (!options_.animationPath.empty()) {
      // The rate must lie between 1 and 1000, so that the interval is at least 1 ms and the loop
      // advances. At 5 frames a second and an end of 6000, frames fall at 0, 200 and so on to
      // 6000, 31 in all.
      const DWORD interval = static_cast<DWORD>(1000 / options_.framesPerSecond);
      for (std::uint64_t t = 0; t <= end; t += interval) stops[static_cast<DWORD>(t)].frame = true;
    }
    return stops;
  }

  bool takeStop(sim::Simulation& world, DWORD time, const Stop& stop) {
    world.runUntil(time);
    const Picture now = picture(world);
    // `frame` is set only when an animation path is given, the same condition under which play()
    // makes `animation_`, so the pointer is not null here.
    if (stop.frame) animation_->addPicture(now.pixels);
    return !stop.shot || writeShot(now, inOutDir("shot-" + std::to_string(time) + ".png"));
  }

  Picture picture(sim::Simulation& world) const {
    Picture p = screenPicture(world);
    if (options_.drawPointer) {
      const win::POINT at = world.backend().cursorPos();
      drawCursor(p, cursorAt(world, at), at);
    }
    return p;
  }

  bool writeShot(const Picture& p, const fs::path& path) {
    std::error_code ignored;
    // An error here is left to writePng(), which then fails and is reported with the picture's
    // full path.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    if (!platform::writePng(path.string(), p.width, p.height, p.pixels.data())) {
      fail(kCannotWrite, "cannot write " + path.string());
      return false;
    }
    out_ << path.string() << "\n";
    return true;
  }

  // A message box in a run is worth knowing of: the program has something to say.
  void reportMessageBoxes(sim::Simulation& world) {
    // Message boxes go to `err` but do not change the exit status.
    for (const sim::MessageBoxRecord& box : world.messageBoxes()) {
      std::string text = box.text;
      // Each line break becomes a backslash and an n, keeping the report on one line. The search
      // can resume at the same place because the replacement holds no line break.
      for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, "\\n");
      err_ << "tibo-sim: at " << box.time << " ms a message box \"" << box.caption << "\" said \""
           << text << "\"\n";
    }
  }

  const ToolOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<ApngWriter> animation_;
};

}  // namespace

int runSession(const ToolOptions& options, std::ostream& out, std::ostream& err) {
  return Session(options, out, err).run();
}

int runTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const CommandLine line = parseCommandLine(arguments);
  switch (line.outcome) {
    case CommandLine::Outcome::Help:
      out << usageText();
      return kDone;
    case CommandLine::Outcome::Error:
      err << "tibo-sim: " << line.problem << "\n" << usageText();
      return kBadInput;
    case CommandLine::Outcome::Run:
      break;
  }
  return runSession(line.options, out, err);
}

}  // namespace tibo::simtool
