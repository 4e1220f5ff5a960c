// The backend host of the calling thread's system and task (system.h): what backends report goes
// to the core's event functions there.
#pragma once

#include "platform/core/backend_host.h"

namespace tibo::win {

class SystemHost final : public BackendHost {
 public:
  void placementChanged(HWND window, const Placement& placement) override;
  void exposed(HWND window, const RECT& area) override;
  void windowGone(HWND window) override;
  void firstShown(HWND window) override;
  void screenChanged() override;
  void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND desktopWindow() override;
  const IconResource* taskIcon(const std::string& name) override;
  HINSTANCE newForeignInstance() override;
  void releaseForeignInstance(HINSTANCE instance) override;
  void numberHandlesFrom(HANDLE first) override;
};

}  // namespace tibo::win
