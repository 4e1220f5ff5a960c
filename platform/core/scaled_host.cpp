// The core's reports from a backend that shows the program enlarged: what the backend says in the
// screen's pixels reaches the core in the program's own (see scaled_backend.h).
#include "platform/core/scaled_host.h"

#include "platform/core/scale_factor.h"

namespace tibo::win {

namespace {

// The messages whose lParam is a point in the window's client area.
constexpr UINT kFirstMouseMessage = WM_MOUSEMOVE;
constexpr UINT kLastMouseMessage = 0x0209;

}  // namespace

void ScaledHost::setScale(int scale) {
  if (scale == scale_ || scale < 1) return;
  scale_ = scale;
  pictures_ = std::make_unique<EnlargedPictures>(scale);
}

void ScaledHost::placementChanged(HWND window, const Placement& placement) {
  core_.placementChanged(window,
                         Placement{scaledDown(placement.windowRect, scale_),
                                   scaledDown(placement.clientRect, scale_), placement.sizeType});
}

void ScaledHost::exposed(HWND window, const RECT& area) {
  core_.exposed(window, scaledDown(area, scale_));
}

void ScaledHost::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A mouse message's point, and the screen point the system menu is asked for at.
  const bool atPoint = (message >= kFirstMouseMessage && message <= kLastMouseMessage) ||
                       (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOUSEMENU);
  if (atPoint && scale_ > 1) {
    const POINT at = scaledDown(MAKEPOINT(lParam), scale_);
    lParam = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  }
  core_.post(window, message, wParam, lParam);
}

const IconResource* ScaledHost::taskIcon(const std::string& name) {
  const IconResource* icon = core_.taskIcon(name);
  return icon ? &pictures_->icon(*icon) : nullptr;
}

}  // namespace tibo::win
