// The pointer in a Wayland session: there the X server is XWayland, which knows the pointer only
// while it is over an X window, so the compositor's own source is chosen once at the start,
// where the session has one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/compositor/compositor_pointer.h"
#include "platform/win.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class Connection;

class WaylandPointer {
 public:
  // Under XWayland, opens the compositor's source (or says on standard error that there is
  // none); elsewhere X's own pointer serves and this stays idle.
  explicit WaylandPointer(const Connection& connection);
  ~WaylandPointer();
  WaylandPointer(const WaylandPointer&) = delete;
  WaylandPointer& operator=(const WaylandPointer&) = delete;

  // Whether the pointer is known anywhere on the screen: off XWayland, or from the compositor.
  bool global() const { return !xwayland_ || source_; }
  // Whether the compositor tells where the pointer is (X's answers then do not count).
  bool fromCompositor() const { return source_ != nullptr; }
  // Whether the compositor gives an X window every click in its rectangle, whatever its input
  // shape (KWin).
  bool clicksStopAtWindows() const { return compositor_ == compositor::Compositor::KWin; }
  // Has the compositor let the pointer pass through `window` where it would stop at it although
  // its input shape is empty (GNOME Shell); nothing elsewhere.
  void letPointerThrough(Window window) {
    if (source_) source_->letPointerThrough(static_cast<std::uint32_t>(window));
  }
  // Where the compositor last said the pointer is, in the screen; nothing before it has said
  // and where it tells nothing.
  std::optional<win::POINT> position();

 private:
  const Connection& connection_;
  bool xwayland_;
  compositor::Compositor compositor_ = compositor::Compositor::Other;
  std::unique_ptr<compositor::CompositorPointer> source_;
};

}  // namespace tibo::x11
