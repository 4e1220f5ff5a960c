// tibo: the cat on an X display, the one -display names or else the one $DISPLAY names.
#include <cstdio>
#include <memory>
#include <span>

#include "app/tibo/command_line.h"
#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/core/profile_file.h"
#include "platform/core/system.h"
#include "platform/x11/x11_backend.h"

namespace {

// Status 2 for a command line that cannot be followed, as other command-line programs use it.
constexpr int kBadCommandLine = 2;

int run(const char* displayName) {
  tibo::x11::SystemLink link;
  std::unique_ptr<tibo::x11::X11Backend> backend = tibo::x11::X11Backend::open(displayName, link);
  if (!backend) {
    std::fprintf(stderr, "%s\n", tibo::x11::cannotOpenDisplayMessage(displayName).c_str());
    return 1;
  }
  tibo::win::System system(*backend, tibo::win::defaultProfilePath());
  const tibo::win::ResourceTable resources = tibo::assets::programResources();
  return system.runTask("tibo", resources, &tibo::host::WinMain);
}

}  // namespace

int main(int argc, char** argv) {
  using tibo::program::CommandLine;
  const CommandLine line =
      tibo::program::parseCommandLine(std::span<char* const>(argv, argc).subspan(argc > 0 ? 1 : 0));
  switch (line.outcome) {
    case CommandLine::Outcome::Help:
      std::fputs(tibo::program::helpText(tibo::win::defaultProfilePath()).c_str(), stdout);
      return 0;
    case CommandLine::Outcome::Version:
      std::printf("%s\n", tibo::program::versionLine().c_str());
      return 0;
    case CommandLine::Outcome::Error:
      std::fprintf(stderr, "%s\n", tibo::program::usageLine(line.problem).c_str());
      return kBadCommandLine;
    case CommandLine::Outcome::Run:
      break;
  }
  return run(line.display);
}
