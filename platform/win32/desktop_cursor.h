// The mouse shape the program shows over the desktop: a small layered, topmost, click-through
// window with the cursor's picture, moved with the pointer by a low-level mouse hook (and at
// every turn of the event loop: Wine calls the hook only for input over its own windows).
//
// Windows' own cursor stays as it is over other programs' windows: SetSystemCursor would
// change it for every program and outlive a crash of this one. The window and the hook end with
// the process, however it ends. Over the program's own windows the picture hides: they show the
// cursor themselves.
#pragma once

#include "platform/win32/dib_surface.h"
#include "platform/win32/native.h"

namespace tibo::win32 {

class DesktopCursor {
 public:
  explicit DesktopCursor(HINSTANCE instance);
  ~DesktopCursor();
  DesktopCursor(const DesktopCursor&) = delete;
  DesktopCursor& operator=(const DesktopCursor&) = delete;

  // nullptr: no shape of the program's over the desktop (Windows' arrow alone).
  void show(const win::CursorResource* cursor);
  // Puts the picture where the pointer is now, or hides it over the program's own windows.
  void follow(POINT at);

 private:
  static LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HHOOK hook_ = nullptr;
  DibSurface picture_;
  const win::CursorResource* cursor_ = nullptr;
  bool shown_ = false;
};

}  // namespace tibo::win32
