// The pointer from GNOME Shell, as Tibo's shell extension reports it.

#include "platform/compositor/gnome_shell_pointer.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/core/program_name.h"

namespace tibo::compositor {

namespace {
constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kExtensionInterface = "org.example.Tibo.Pointer";

// The shell's state of an extension (its ExtensionState), as GetExtensionInfo reports it.
enum class ExtensionState { NotInstalled, Enabled, Disabled, CannotRun, Unknown };

ExtensionState readState(sd_bus_message* info) {
  if (sd_bus_message_enter_container(info, 'a', "{sv}") < 0) return ExtensionState::Unknown;
  bool any = false;  // an empty answer: the shell has no such extension
  std::optional<double> state;
  while (sd_bus_message_enter_container(info, 'e', "sv") > 0) {
    any = true;
    const char* key = nullptr;
    if (sd_bus_message_read(info, "s", &key) < 0) return ExtensionState::Unknown;
    double value = 0;
    if (std::string_view(key) == "state" && sd_bus_message_read(info, "v", "d", &value) >= 0)
      state = value;
    else if (sd_bus_message_skip(info, "v") < 0)
      return ExtensionState::Unknown;
    sd_bus_message_exit_container(info);
  }
  if (!any) return ExtensionState::NotInstalled;
  if (!state) return ExtensionState::Unknown;
  if (*state == 1) return ExtensionState::Enabled;
  // Disabled, or found and never enabled (INITIALIZED).
  if (*state == 2 || *state == 6) return ExtensionState::Disabled;
  return ExtensionState::CannotRun;
}

ExtensionState extensionState(const SessionBus& bus) {
  BusReply reply;
  if (!bus.call(&reply, kShell, "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                "GetExtensionInfo", "s", kGnomeExtensionUuid))
    return ExtensionState::Unknown;
  return readState(reply.message());
}

void sayWhy(ExtensionState state) {
  const char* name = win::programName();
  switch (state) {
    case ExtensionState::Disabled:
      std::fprintf(stderr,
                   "%s: the GNOME Shell extension %s that tells the cat where the pointer is "
                   "is not enabled; enable it with \"gnome-extensions enable %s\" and start "
                   "%s again. Until then the cat follows the pointer over %s's own windows "
                   "only.\n",
                   name, kGnomeExtensionUuid, kGnomeExtensionUuid, name, name);
      return;
    case ExtensionState::NotInstalled:
      std::fprintf(stderr,
                   "%s: the GNOME Shell extension %s that tells the cat where the pointer is "
                   "is not installed (the package installs it; log in again after installing "
                   "it); the cat follows the pointer over %s's own windows only.\n",
                   name, kGnomeExtensionUuid, name);
      return;
    default:
      std::fprintf(stderr,
                   "%s: the GNOME Shell extension %s that tells the cat where the pointer is "
                   "does not answer (\"gnome-extensions info %s\" says why); the cat follows "
                   "the pointer over %s's own windows only.\n",
                   name, kGnomeExtensionUuid, kGnomeExtensionUuid, name);
      return;
  }
}

// Asks the extension to report to this program, and where the pointer is now.
bool listen(const SessionBus& bus, PointerListener& listener) {
  if (!bus.call(nullptr, kShell, kListenerPath, kExtensionInterface, "Listen", "")) return false;
  BusReply reply;
  int x = 0, y = 0;
  if (bus.call(&reply, kShell, kListenerPath, kExtensionInterface, "Position", "") &&
      sd_bus_message_read(reply.message(), "ii", &x, &y) >= 0)
    listener.know({x, y});
  return true;
}
}  // namespace

std::unique_ptr<GnomeShellPointer> GnomeShellPointer::open(std::unique_ptr<SessionBus> bus) {
  const std::string shell = bus->ownerOf(kShell);
  if (shell.empty()) return nullptr;
  std::unique_ptr<GnomeShellPointer> source(new GnomeShellPointer(std::move(bus), shell));
  if (source->listener_.listening() && listen(*source->bus_, source->listener_)) return source;
  sayWhy(extensionState(*source->bus_));
  return nullptr;
}

// Not waited for: the window is made inside a tick. An extension too old to know the call
// drops it, and clicks then stop at the window.
void GnomeShellPointer::letPointerThrough(std::uint32_t xWindow) {
  bus_->send(kShell, kListenerPath, kExtensionInterface, "LetPointerThrough", "u", xWindow);
}

GnomeShellPointer::GnomeShellPointer(std::unique_ptr<SessionBus> bus, const std::string& shell)
    : bus_(std::move(bus)), listener_(bus_->bus(), shell) {}

}  // namespace tibo::compositor
