// A backend host that records what a backend reports, for a backend's tests without a system.
#pragma once

#include <string>
#include <vector>

#include "platform/core/backend_host.h"

namespace tibo::win {

// Stands in for the core on a backend's far side: each report is appended to the vector of its
// kind, in order of arrival, and nothing is acted on. A test drives the backend, then reads the
// vectors. Rectangles are copied, so a record stays valid after the call that brought it. Posted
// messages are kept, not delivered.
struct RecordingHost : win::BackendHost {
  struct Placed {
    HWND window;
    RECT windowRect;
    RECT clientRect;
    int sizeType;
  };
  struct Exposed {
    HWND window;
    RECT area;
  };
  struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  void placementChanged(HWND window, const win::Placement& placement) override {
    placements.push_back({window, placement.windowRect, placement.clientRect, placement.sizeType});
  }
  void exposed(HWND window, const RECT& area) override { exposures.push_back({window, area}); }
  void windowGone(HWND window) override { gone.push_back(window); }
  void firstShown(HWND window) override { shown.push_back(window); }
  void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    posts.push_back({window, message, wParam, lParam});
  }
  HWND desktopWindow() override { return kDesktop; }
  const win::IconResource* taskIcon(const std::string& name) override {
    // Null with no icon set or another name; the icon stays the test's own and must outlive its
    // use.
    return icon && name == icon->name ? icon : nullptr;
  }
  // Counts up from 500 (500, 501 and so on); a released number is recorded but not handed out
  // again.
  HINSTANCE newForeignInstance() override { return nextInstance++; }
  void releaseForeignInstance(HINSTANCE instance) override { released.push_back(instance); }

  static constexpr HWND kDesktop = 1;
  const win::IconResource* icon = nullptr;
  HINSTANCE nextInstance = 500;
  std::vector<Placed> placements;
  std::vector<Exposed> exposures;
  std::vector<HWND> gone;
  std::vector<HWND> shown;  // first shown
  std::vector<Posted> posts;
  std::vector<HINSTANCE> released;
};

}  // namespace tibo::win
