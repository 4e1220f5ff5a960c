// What a tick reads from the window system and hands to the renderer, for one instance.
#include "host/host_surroundings.h"

#include "host/instance.h"
#include "render/compositor.h"

namespace tibo::host {

Point HostSurroundings::pointerIn(WindowRef window) {
  win::POINT p;
  win::GetCursorPos(&p);
  win::ScreenToClient(window, &p);
  return {p.x, p.y};
}

std::optional<Rect> HostSurroundings::activeWindowRect() {
  win::HWND active = win::GetActiveWindow();
  if (active == 0) return std::nullopt;
  win::RECT r;
  win::GetWindowRect(active, &r);
  return Rect{r.left, r.top, r.right, r.bottom};
}

WindowRef HostSurroundings::desktopWindow() { return instance_.desktopWindow; }

void HostSurroundings::drawCat(WindowRef window, Point pos, FrameId frame) {
  win::HDC dc = win::GetDC(window);
  render::drawCat(instance_.renderer, instance_.world, window, dc, pos, frame);
  win::ReleaseDC(window, dc);
}

}  // namespace tibo::host
