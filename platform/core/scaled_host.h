// The core's reports from a backend that shows the program enlarged: what the backend says in the
// screen's pixels reaches the core in the program's own (see scaled_backend.h).
#pragma once

#include <string>

#include "platform/core/backend_host.h"
#include "platform/core/enlarged_pictures.h"

namespace tibo::win {

class ScaledHost final : public BackendHost {
 public:
  explicit ScaledHost(BackendHost& core) : core_(core) {}

  // Set once the scale is known (the backend may have to be open to know it); 1 until then.
  void setScale(int scale);
  int scale() const { return scale_; }

  void placementChanged(HWND window, const Placement& placement) override;
  void exposed(HWND window, const RECT& area) override;
  void windowGone(HWND window) override { core_.windowGone(window); }
  void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void firstShown(HWND window) override { core_.firstShown(window); }
  void screenChanged() override { core_.screenChanged(); }
  HWND desktopWindow() override { return core_.desktopWindow(); }
  const IconResource* taskIcon(const std::string& name) override;
  HINSTANCE newForeignInstance() override { return core_.newForeignInstance(); }
  void releaseForeignInstance(HINSTANCE instance) override {
    core_.releaseForeignInstance(instance);
  }
  void numberHandlesFrom(HANDLE first) override { core_.numberHandlesFrom(first); }

 private:
  BackendHost& core_;
  int scale_ = 1;
  std::unique_ptr<EnlargedPictures> pictures_ = std::make_unique<EnlargedPictures>(1);
};

}  // namespace tibo::win
