// The buffered requests handed to the connection through Xlib's own send routine.
#include "platform/x11/tick/send_requests.h"

#include <X11/Xlibint.h>

namespace tibo::x11 {

void sendRequests(Display* display) {
  Display* dpy = display;  // the name Xlib's locking macros use
  LockDisplay(dpy);
  if (!(dpy->flags & XlibDisplayIOError)) _XSend(dpy, nullptr, 0);
  UnlockDisplay(dpy);
}

}  // namespace tibo::x11
