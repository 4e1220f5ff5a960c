// What a tick reads from the window system and hands to the renderer, for one instance.
#include "host/host_surroundings.h"

#include "host/instance.h"
#include "render/compositor.h"

namespace tibo::host {

Point HostSurroundings::pointerIn(WindowRef window) {
  win::GetCursorPos(&lastPointer_);
  Point p = lastPointer_;
  win::ScreenToClient(window, &p);
  return p;
}

std::optional<Rect> HostSurroundings::activeWindowRect() {
  win::HWND active = win::GetActiveWindow();
  lastActiveWindow_.reset();
  if (active == 0) return std::nullopt;
  Rect r;
  win::GetWindowRect(active, &r);
  lastActiveWindow_ = r;
  return r;
}

WindowRef HostSurroundings::desktopWindow() { return instance_.desktopWindow; }

void HostSurroundings::drawCat(WindowRef window, Point pos, FrameId frame) {
  win::HDC dc = win::GetDC(window);
  render::drawCat(instance_.renderer, instance_.world, window, dc, pos, frame);
  win::ReleaseDC(window, dc);
}

}  // namespace tibo::host
