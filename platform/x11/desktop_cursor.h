// The cursor the program shows over the desktop, on the root, and taken off again at the end,
// however the program ends.
#pragma once

#include <vector>

#include "platform/x11/root_cursor_watch.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class DesktopCursor {
 public:
  DesktopCursor(Display* display, Window root);

  void show(Cursor cursor);
  // The root's own cursor again, where the program has shown one.
  void takeOff();

 private:
  Display* display_;
  Window root_;
  std::vector<int> pointers_;  // the master pointer devices, which may have cursors of their own
  bool shown_ = false;
  RootCursorWatch watch_;
};

}  // namespace tibo::x11
