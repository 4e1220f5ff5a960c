// The second connection to the display: opened, sent on, closed.
#include "platform/x11/tick/second_connection.h"

#include <cstdlib>

namespace tibo::x11 {

SecondConnection::SecondConnection(Display* display, bool drawHere) {
  own_ = xcb_connect(DisplayString(display), nullptr);
  if (xcb_connection_has_error(own_)) {
    xcb_disconnect(own_);
    own_ = nullptr;
  }
  drawsHere_ = drawHere && own_;
}

SecondConnection::~SecondConnection() {
  if (own_) xcb_disconnect(own_);
}

void SecondConnection::send() {
  if (!own_) return;
  xcb_flush(own_);
  // Nothing is selected here: all that comes unasked is a refusal, of drawing into a window
  // that went away between the program's knowing it and the server's reading the request.
  while (xcb_generic_event_t* refusal = xcb_poll_for_queued_event(own_)) std::free(refusal);
}

}  // namespace tibo::x11
