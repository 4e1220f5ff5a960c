// tibo: the cat on the X display that $DISPLAY names.
#include <cstdio>
#include <memory>

#include "assets/program_resources.h"
#include "host/winmain.h"
#include "platform/core/profile_file.h"
#include "platform/core/system.h"
#include "platform/x11/x11_backend.h"

int main() {
  tibo::x11::SystemLink link;
  std::unique_ptr<tibo::x11::X11Backend> backend = tibo::x11::X11Backend::open(nullptr, link);
  if (!backend) {
    std::fprintf(stderr, "%s\n", tibo::x11::cannotOpenDisplayMessage(nullptr).c_str());
    return 1;
  }
  tibo::win::System system(*backend, tibo::win::defaultProfilePath());
  const tibo::win::ResourceTable resources = tibo::assets::programResources();
  return system.runTask("tibo", resources, &tibo::host::WinMain);
}
