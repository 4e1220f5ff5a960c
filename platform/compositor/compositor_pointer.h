// The pointer as a Wayland compositor tells it: under XWayland the X server knows it only over
// X windows, the compositor everywhere. GNOME Shell tells it through Tibo's shell extension,
// KWin through a script Tibo loads; both report over the session bus.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace tibo::compositor {

// A position in the compositor's logical pixels, which are the X screen's under XWayland.
struct PointerPosition {
  int x = 0;
  int y = 0;
  bool operator==(const PointerPosition&) const = default;
};

// The Wayland compositors Tibo tells apart.
enum class Compositor { GnomeShell, KWin, Other };

// Which compositor runs the session: the one that owns its name on the session bus.
Compositor sessionCompositor();

// The uuid of Tibo's GNOME Shell extension.
inline constexpr const char* kGnomeExtensionUuid = "tibo-pointer@example.org";

class CompositorPointer {
 public:
  virtual ~CompositorPointer() = default;

  // The source of the running Wayland session's compositor, or nullptr where it has none (or it
  // cannot be reached); then one line on standard error says why and what follows.
  static std::unique_ptr<CompositorPointer> open(Compositor compositor);

  // The last position the compositor reported, once it has reported one. Takes what it has
  // sent since the last look, without waiting.
  virtual std::optional<PointerPosition> position() = 0;

  // Asks the compositor to let the pointer pass through an X window of the program's (the
  // desktop cat's), where its input shape alone does not (GNOME Shell); nothing elsewhere.
  virtual void letPointerThrough(std::uint32_t /*xWindow*/) {}
};

}  // namespace tibo::compositor
