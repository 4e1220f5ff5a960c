// The program's own icon for a minimised window where no window manager shows one.
//
// Windows 3.0 showed a minimised window as an icon on the desktop that a double-click
// restores. Where no window manager runs, or where one ignores the request to iconify, the
// window is withdrawn and this 32 by 32 window at the bottom-left of the screen shows its icon
// instead, cut to the icon's mask, so that the window can always be had back. Under XWayland
// it has an alpha channel instead of the mask: compositors there need not honour a window's
// shape (wlroots does not), and weston shows an unmanaged window without alpha as a blank
// square.
#pragma once

#include "platform/core/backend.h"
#include "platform/x11/icons.h"
#include "platform/x11/placement.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class IconWindow {
 public:
  // Filed under `program`, as the window it stands for is; with `alpha`, its picture has an
  // alpha channel where the screen has such a visual.
  IconWindow(Display* display, int screen, const win::ProgramIdentity& program, bool alpha);
  ~IconWindow();
  IconWindow(const IconWindow&) = delete;
  IconWindow& operator=(const IconWindow&) = delete;

  // Shows `pictures` (the window's icon); called again when the icon changes.
  void show(const IconPictures::Pictures& pictures);
  void hide();
  bool shown() const { return shown_; }
  Window window() const { return window_; }  // the one that takes the clicks
  // Where it is, in screen coordinates.
  RECT place() const { return place_; }
  // Moved, its top-left corner to (`left`, `top`) (the screen has changed).
  void moveTo(int left, int top);
  // Whether `press` (a button press on it) completes a double-click of the left button.
  bool doubleClicked(const XButtonEvent& press);

 private:
  Display* display_;
  Window window_ = None;           // takes the clicks
  Window picture_ = None;          // shows the icon, cut to its mask or with alpha
  Colormap alphaColormap_ = None;  // the picture's, when it has alpha
  RECT place_;
  bool shown_ = false;
  Pixmap showing_ = None;
  bool shaped_ = false;
  Time lastPress_ = 0;
  bool pressedOnce_ = false;
};

}  // namespace tibo::x11
