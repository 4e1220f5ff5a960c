// The second connection to the display, which the event loop does not wait on: the slow looks
// at a pointer at rest go out on it (their answers wait there until a tick takes them), and it
// ends a SYNC hold of the program's connection at once. The drawing goes on the program's
// connection: drawing here, to keep a moving pointer's answer from waking the program between
// two ticks, cost the whole system more than it saved.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class SecondConnection {
 public:
  explicit SecondConnection(Display* display);
  ~SecondConnection();
  SecondConnection(const SecondConnection&) = delete;
  SecondConnection& operator=(const SecondConnection&) = delete;

  // Whether the display accepted the second connection.
  bool open() const { return own_ != nullptr; }
  // The second connection, for questions whose answers wait for the tick; nullptr when
  // the display refused it.
  xcb_connection_t* second() const { return own_; }

  // Sends what is buffered, and drops what comes unasked.
  void send();

 private:
  xcb_connection_t* own_ = nullptr;  // nullptr when the display refused a second connection
};

}  // namespace tibo::x11
