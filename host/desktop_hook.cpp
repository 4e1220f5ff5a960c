// The first instance's procedure in front of the desktop window's: it notices every desktop
// repaint.
#include "host/desktop_hook.h"

#include "host/main_window.h"
#include "render/save_under.h"

namespace tibo::host {

// Reads previousDesktopProc before SetWindowLong replaces it, because TIBODESKTOPPROC forwards
// through it from its first call on. A false return leaves the desktop's procedure as it was.
bool registerAndHook(Instance& self, win::HINSTANCE instance) {
  if (!registerMainClass(instance)) return false;
  self.previousDesktopProc =
      static_cast<win::FARPROC>(win::GetWindowLong(self.desktopWindow, win::GWL_WNDPROC));
  self.desktopHook = win::MakeProcInstance(TIBODESKTOPPROC, instance);
  if (self.previousDesktopProc == 0 || self.desktopHook == 0) return false;
  win::SetWindowLong(self.desktopWindow, win::GWL_WNDPROC,
                     static_cast<std::int32_t>(self.desktopHook));
  return true;
}

win::LRESULT TIBODESKTOPPROC(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam) {
  Instance& self = currentInstance();
  // In DesktopMode an erase makes the renderer's copy of the desktop stale. The message is passed
  // on either way, so the desktop still paints itself.
  if (message == win::WM_ERASEBKGND && self.world.windowState == WindowState::DesktopMode)
    render::desktopErased(self.renderer);
  return win::CallWindowProc(self.previousDesktopProc, window, message, wParam, lParam);
}

bool desktopStillHooked(const Instance& self) {
  return static_cast<win::FARPROC>(win::GetWindowLong(self.desktopWindow, win::GWL_WNDPROC)) ==
         self.desktopHook;
}

void unhookDesktop(Instance& self) {
  // Zero means that no hook was made or that it is already freed, so a second call does nothing.
  if (self.desktopHook == 0) return;
  // Writing the old procedure back over another program's would cut that program out of the chain.
  if (desktopStillHooked(self))
    win::SetWindowLong(self.desktopWindow, win::GWL_WNDPROC,
                       static_cast<std::int32_t>(self.previousDesktopProc));
  win::FreeProcInstance(self.desktopHook);
  self.desktopHook = 0;
}

}  // namespace tibo::host
