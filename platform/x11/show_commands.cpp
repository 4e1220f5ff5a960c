// The X11 backend's show commands: each asked of the window manager (or carried out by the
// window itself without one) and waited for until it has taken effect.
#include <algorithm>
#include <chrono>

#include "platform/x11/display_backend.h"
#include "platform/x11/monotonic_clock.h"
#include "platform/x11/top_level.h"

namespace tibo::x11 {

namespace {
// How long a show command waits for the window manager to carry it out, and how quiet the
// window manager is once it has.
constexpr int kSettleMs = 1000;
constexpr int kQuietMs = 40;

}  // namespace

// Runs the event loop until `done(placement)` holds for the window and the window manager has
// gone quiet (it changes the state and the geometry in separate steps), or it has had long
// enough.
template <typename Done>
void DisplayBackend::runUntilPlaced(HWND handle, Done done) {
  XFlush(display());
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    processPendingEvents();
    const TopLevel* window = windows_.find(handle);
    if (!window) return;
    const bool reached = window->reported && done(*window->reported);
    const long left = kSettleMs - millisecondsSince(start);
    if (left <= 0) return;
    if (!waitForEvents(reached ? std::min<int>(kQuietMs, static_cast<int>(left))
                               : static_cast<int>(left))
             .any())
      return;
  }
}

void DisplayBackend::showWindow(HWND handle, int command) {
  TopLevel* window = windows_.find(handle);
  if (!window) return;
  if (window->popup) {
    if (command == win::SW_HIDE) return windows_.hide(*window);
    return windows_.showPopup(*window);
  }
  const bool managed = connection_->windowManagerRunning();
  auto shown = [](const Placement& p) { return p.sizeType != win::SIZEICONIC; };
  switch (command) {
    case win::SW_HIDE:
      windows_.hide(*window);
      return;
    case win::SW_SHOWMINIMIZED:
    case win::SW_MINIMIZE: {
      const auto iconic = [](const Placement& p) { return p.sizeType == win::SIZEICONIC; };
      windows_.minimise(*window, managed);
      runUntilPlaced(handle, iconic);
      // A window manager that leaves the window shown ignores iconify: the program's own icon
      // stands in (after a second look, for a window manager slow to answer).
      window = windows_.find(handle);
      if (!managed || !window || !window->reported || iconic(*window->reported)) return;
      runUntilPlaced(handle, iconic);
      window = windows_.find(handle);
      if (window && window->reported && !iconic(*window->reported) && window->seen.mapped) {
        windows_.iconifyOurselves(*window);
        processPendingEvents();
      }
      return;
    }
    case win::SW_SHOWMAXIMIZED:
      windows_.maximise(*window, managed);
      runUntilPlaced(handle, [](const Placement& p) { return p.sizeType == win::SIZEFULLSCREEN; });
      return;
    case win::SW_RESTORE: {
      // From the icon the window comes back as it was before (maximised, perhaps); a window
      // that is shown goes back to its last normal rectangle.
      const bool iconic = window->withdrawn || window->seen.iconic;
      windows_.restore(*window, managed, iconic);
      if (iconic)
        runUntilPlaced(handle, shown);
      else
        runUntilPlaced(handle, [](const Placement& p) { return p.sizeType == win::SIZENORMAL; });
      return;
    }
    case win::SW_SHOWNORMAL:
      windows_.restore(*window, managed, false);
      runUntilPlaced(handle, [](const Placement& p) { return p.sizeType == win::SIZENORMAL; });
      return;
    default:  // SW_SHOW and the rest: shown as it is
      if (window->withdrawn) {
        windows_.mapAs(*window, NormalState);
        runUntilPlaced(handle, shown);
      }
      return;
  }
}

}  // namespace tibo::x11
