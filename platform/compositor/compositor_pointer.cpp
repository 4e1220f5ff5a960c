// Which compositor runs the session, and its source of the pointer.

#include "platform/compositor/compositor_pointer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/compositor/gnome_shell_pointer.h"
#include "platform/compositor/kwin_pointer_script.h"
#include "platform/compositor/session_bus.h"
#include "platform/core/program_name.h"

namespace tibo::compositor {

namespace {
void sayNoSource() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  const char* name = win::programName();
  std::fprintf(stderr,
               "%s: this Wayland session (%s) does not tell programs where the pointer is; the "
               "cat follows it over %s's own windows only.\n",
               name, desktop && *desktop ? desktop : "its compositor", name);
}
}  // namespace

// XDG_CURRENT_DESKTOP may name one that cannot be reached (a bus of another session): the bus
// decides.
Compositor sessionCompositor() {
  const SessionBus bus;
  if (!bus.ownerOf("org.gnome.Shell").empty()) return Compositor::GnomeShell;
  if (!bus.ownerOf("org.kde.KWin").empty()) return Compositor::KWin;
  return Compositor::Other;
}

std::unique_ptr<CompositorPointer> CompositorPointer::open(Compositor compositor) {
  auto bus = std::make_unique<SessionBus>();
  switch (bus->connected() ? compositor : Compositor::Other) {
    case Compositor::GnomeShell:
      return GnomeShellPointer::open(std::move(bus));  // which says why when it cannot
    case Compositor::KWin:
      return KWinPointerScript::open(std::move(bus));
    case Compositor::Other:
      break;
  }
  sayNoSource();
  return nullptr;
}

}  // namespace tibo::compositor
