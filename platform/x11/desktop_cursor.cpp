// The cursor the program shows over the desktop.
#include "platform/x11/desktop_cursor.h"

#include "platform/x11/cursors.h"

namespace tibo::x11 {

DesktopCursor::DesktopCursor(Display* display, Window root)
    : display_(display), root_(root), pointers_(masterPointers(display)) {}

void DesktopCursor::show(Cursor cursor) {
  watch_.start(DisplayString(display_));
  defineRootCursor(display_, root_, pointers_, cursor);
  shown_ = true;
}

void DesktopCursor::takeOff() {
  if (!shown_) return;
  undefineRootCursor(display_, root_, pointers_);
  XSync(display_, False);  // off before the watch goes
  watch_.goodbye();
}

}  // namespace tibo::x11
