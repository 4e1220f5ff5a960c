// What a tick reads from the window system and hands to the renderer, for one instance.
#include "host/host_surroundings.h"

#include "host/instance.h"
#include "render/compositor.h"

namespace tibo::host {

Point HostSurroundings::pointerIn(WindowRef window) {
  Point p;
  win::GetCursorPos(&p);
  win::ScreenToClient(window, &p);
  return p;
}

std::optional<Rect> HostSurroundings::activeWindowRect() {
  win::HWND active = win::GetActiveWindow();
  if (active == 0) return std::nullopt;
  Rect r;
  win::GetWindowRect(active, &r);
  return r;
}

WindowRef HostSurroundings::desktopWindow() { return instance_.desktopWindow; }

void HostSurroundings::drawCat(WindowRef window, Point pos, FrameId frame) {
  win::HDC dc = win::GetDC(window);
  render::drawCat(instance_.renderer, instance_.world, window, dc, pos, frame);
  win::ReleaseDC(window, dc);
}

}  // namespace tibo::host
