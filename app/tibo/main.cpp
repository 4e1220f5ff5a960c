// tibo: the cat on an X display, the one -display names or else the one $DISPLAY names, at the
// scale --scale names or else the desktop's.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "app/tibo/command_line.h"
#include "app/tibo/window_system.h"
#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/core/profile_file.h"
#include "platform/core/scaled_backend.h"
#include "platform/core/scaled_host.h"
#include "platform/core/system.h"
#include "platform/core/system_host.h"

namespace {

// Status 2 for a command line that cannot be followed, as other command-line programs use it.
constexpr int kBadCommandLine = 2;

// The window system shown at the scale asked for or the desktop's (scaled_backend.h).
int run(const char* displayName, int scale) {
  tibo::win::SystemHost host;
  tibo::win::ScaledHost scaledHost(host);
  std::string problem;
  std::unique_ptr<tibo::win::Backend> backend =
      tibo::program::openWindowSystem(displayName, scaledHost, &problem);
  if (!backend) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  tibo::win::ScaledBackend scaled(
      *backend, scaledHost, tibo::program::programScale(scale, std::getenv("GDK_SCALE"), *backend));
  tibo::win::System system(scaled,
                           tibo::win::defaultProfilePath(tibo::program::identity().instanceName));
  const tibo::win::ResourceTable resources = tibo::assets::programResources();
  return system.runTask(tibo::program::identity().instanceName, resources, &tibo::host::WinMain);
}

}  // namespace

int main(int argc, char** argv) {
  using tibo::program::CommandLine;
  const CommandLine line =
      tibo::program::parseCommandLine(std::span<char* const>(argv, argc).subspan(argc > 0 ? 1 : 0));
  switch (line.outcome) {
    case CommandLine::Outcome::Help:
      std::fputs(tibo::program::helpText(
                     tibo::win::defaultProfilePath(tibo::program::identity().instanceName))
                     .c_str(),
                 stdout);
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
  return run(line.display, line.scale);
}
