// The window system of Windows: the platform core's backend over user32 and gdi32.
//
// Top-level windows are real windows, each with a 32-bit DIB section that keeps its pixels and
// paints it; the desktop is a layered, topmost, click-through window of the program's own that
// shows exactly what the program drew there; the loop waits in MsgWaitForMultipleObjectsEx with
// a high-resolution waitable timer.
//
// This header is all the program sees of the backend: Windows' own headers stay inside its
// sources.
#pragma once

#include <memory>

#include "platform/core/backend.h"
#include "platform/core/backend_host.h"

namespace tibo::win32 {

class Win32Backend : public win::Backend {
 public:
  // Sets up the backend, reporting to `host`; its windows carry the names and the icon
  // `program` gives. nullptr when Windows refuses the set-up (no window class, no timer).
  static std::unique_ptr<Win32Backend> open(win::BackendHost& host,
                                            const win::ProgramIdentity& program);

  // ---- For the program's tests ----
  // The Windows window (its HWND) of a core window, or of the desktop's drawing; null when none.
  virtual void* nativeWindow(win::HWND window) const = 0;
  virtual void* desktopLayerWindow() const = 0;
  // Where the desktop's drawing is shown, in screen coordinates; empty while nothing is drawn.
  virtual win::RECT desktopLayerPlaced() const = 0;
};

}  // namespace tibo::win32
