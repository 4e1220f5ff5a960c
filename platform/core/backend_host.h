// The platform core as a backend sees it: where the backend reports what happens to its windows,
// and what it asks of the running task.
//
// Every backend reports through one of these, from inside wait() or from inside the call that
// caused the event, so that a backend's own tests can watch the reports without a whole system.
#pragma once

#include <string>

#include "platform/core/backend.h"
#include "platform/resources.h"
#include "platform/win.h"

namespace tibo::win {

class BackendHost {
 public:
  virtual ~BackendHost() = default;

  // ---- Events ----
  // The window system moved, resized, minimised, maximised or restored a window.
  virtual void placementChanged(HWND window, const Placement& placement) = 0;
  // Part of a window (`area` in its client coordinates) needs painting again.
  virtual void exposed(HWND window, const RECT& area) = 0;
  // The window system destroyed or lost a native window.
  virtual void windowGone(HWND window) = 0;
  virtual void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The window is on the screen for the first time (its first placement report).
  virtual void firstShown(HWND /*window*/) {}
  // The screen has changed its size.
  virtual void screenChanged() {}

  // ---- Questions ----
  virtual HWND desktopWindow() = 0;
  // Whether `window` is the desktop's; no window (0) never is.
  bool isDesktop(HWND window) { return window != 0 && window == desktopWindow(); }
  // The calling task's icon resource of that name, or nullptr.
  virtual const IconResource* taskIcon(const std::string& name) = 0;
  // An instance handle for an instance that runs in another process; 0 when none is free.
  virtual HINSTANCE newForeignInstance() = 0;
  virtual void releaseForeignInstance(HINSTANCE instance) = 0;
  // The task's next handles are numbered from `first` on.
  virtual void numberHandlesFrom(HANDLE /*first*/) {}
};

}  // namespace tibo::win
