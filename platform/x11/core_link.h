// What the X11 backend tells the platform core and asks of it, behind one small interface.
//
// The backend reports window-system events and reaches the running task (its
// resources, its handle table, its message queue) only through a CoreLink, so
// that its own tests can watch the reports without a whole window system.
#pragma once

#include "platform/core/backend.h"

namespace tibo::x11 {

using win::HINSTANCE;
using win::HWND;
using win::LPARAM;
using win::RECT;
using win::UINT;
using win::WPARAM;

class CoreLink {
 public:
  virtual ~CoreLink() = default;

  // ---- Events ----
  virtual void placementChanged(HWND window, const RECT& windowRect, const RECT& clientRect,
                                int sizeType) = 0;
  virtual void exposed(HWND window, const RECT& area) = 0;
  virtual void windowGone(HWND window) = 0;
  virtual void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The window is on the screen for the first time (its first placement report).
  virtual void firstShown(HWND /*window*/) {}

  // ---- Questions ----
  virtual HWND desktopWindow() = 0;
  // The calling task's program icon (TIBO_ICON), or nullptr.
  virtual const win::IconResource* programIcon() = 0;
  // An instance handle for an instance that runs in another process; 0 when none is free.
  virtual HINSTANCE newForeignInstance() = 0;
  virtual void releaseForeignInstance(HINSTANCE instance) = 0;
  // The task's next handles are numbered from `first` on.
  virtual void numberHandlesFrom(win::HANDLE /*first*/) {}
};

// The link to the window system of the calling thread's task (system.h).
class SystemLink final : public CoreLink {
 public:
  void placementChanged(HWND window, const RECT& windowRect, const RECT& clientRect,
                        int sizeType) override;
  void exposed(HWND window, const RECT& area) override;
  void windowGone(HWND window) override;
  void firstShown(HWND window) override;
  void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  HWND desktopWindow() override;
  const win::IconResource* programIcon() override;
  HINSTANCE newForeignInstance() override;
  void releaseForeignInstance(HINSTANCE instance) override;
  void numberHandlesFrom(win::HANDLE first) override;
};

}  // namespace tibo::x11
