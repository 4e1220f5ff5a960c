// The one place the program picks the window system it runs on, and names itself to it.
#include "app/tibo/window_system.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/scale_factor.h"

#ifdef _WIN32
#include "platform/win32/win32_backend.h"
#else
#include "platform/x11/x11_backend.h"
#endif

namespace tibo::program {

const win::ProgramIdentity& identity() {
  static const win::ProgramIdentity kTibo{"tibo", "Tibo", "TIBO_ICON"};
  return kTibo;
}

#ifdef _WIN32
// Windows has one window system; a display name means nothing there.
std::unique_ptr<win::Backend> openWindowSystem(const char*, win::BackendHost& host,
                                               std::string* problem) {
  std::unique_ptr<win::Backend> backend = win32::Win32Backend::open(host, identity());
  if (!backend && problem) *problem = identity().instanceName + ": Windows refused the windows";
  return backend;
}
#else
std::unique_ptr<win::Backend> openWindowSystem(const char* displayName, win::BackendHost& host,
                                               std::string* problem) {
  std::unique_ptr<win::Backend> backend = x11::X11Backend::open(displayName, host, identity());
  if (backend || !problem) return backend;
  const std::string tried = x11::displayNameFor(displayName);
  *problem = identity().instanceName + ": cannot open display " +
             (tried.empty() ? std::string("(DISPLAY is not set)") : "\"" + tried + "\"");
  return backend;
}
#endif

// GDK_SCALE set is the scale, as GTK takes it: a number it cannot read is 1.
int programScale(int asked, const char* gdkScale, win::Backend& desktop) {
  if (asked > 0) return std::min(asked, win::kLargestScale);
  if (gdkScale && *gdkScale)
    return static_cast<int>(std::clamp(std::atol(gdkScale), 1L, long{win::kLargestScale}));
  return desktop.desktopScale();
}

}  // namespace tibo::program
