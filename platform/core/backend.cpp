// The harmless defaults of the backend calls that have more to do than nothing.
#include "platform/core/backend.h"

#include <ctime>

namespace tibo::win {

void Backend::readPixels(HWND, const RECT& area, Pixel* pixels, int stride) {
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) pixels[y * stride + x] = 0;
}

bool Backend::createWindow(NativeWindow& window) {
  window.windowRect = window.requested;
  window.clientRect = window.requested;
  return true;
}

DWORD Backend::calendarSeconds() { return static_cast<DWORD>(std::time(nullptr)); }

}  // namespace tibo::win
