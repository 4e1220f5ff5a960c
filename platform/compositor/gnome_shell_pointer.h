// The pointer from GNOME Shell, as Tibo's shell extension reports it: the program asks it to
// listen, and the extension then calls the program's listener while the pointer moves.
#pragma once

#include <memory>

#include "platform/compositor/compositor_pointer.h"
#include "platform/compositor/pointer_listener.h"
#include "platform/compositor/session_bus.h"

namespace tibo::compositor {

class GnomeShellPointer final : public CompositorPointer {
 public:
  // nullptr, after one line on standard error saying why, where the extension does not answer:
  // not installed, not enabled, or unable to run in this shell.
  static std::unique_ptr<GnomeShellPointer> open(std::unique_ptr<SessionBus> bus);

  std::optional<PointerPosition> position() override { return listener_.latest(); }
  void letPointerThrough(std::uint32_t xWindow) override;

 private:
  GnomeShellPointer(std::unique_ptr<SessionBus> bus, const std::string& shell);

  std::unique_ptr<SessionBus> bus_;
  PointerListener listener_;
};

}  // namespace tibo::compositor
