// The second connection to the display, which the event loop does not wait on: the program's
// drawing goes out on it where the desktop has a window of its own, and the tick's pointer
// question after the drawing.
//
// The answer to the pointer question (which also tells that the images before it are done)
// waits there until the next tick takes it, so a moving pointer wakes the program once per
// tick, and the tick's drawing and question reach the server in one write. Where the desktop
// is drawn on the root (whose reads ahead are held in the server with the program's own
// requests), the drawing goes on the program's connection; the second connection then still
// takes the slow looks at a pointer at rest.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class SecondConnection {
 public:
  // `drawHere`: the drawing goes on the second connection.
  SecondConnection(Display* display, bool drawHere);
  ~SecondConnection();
  SecondConnection(const SecondConnection&) = delete;
  SecondConnection& operator=(const SecondConnection&) = delete;

  // Whether the display accepted the second connection.
  bool open() const { return own_ != nullptr; }
  // The connection to draw on, when the drawing goes here; nullptr when it goes on the
  // program's connection.
  xcb_connection_t* drawing() const { return drawsHere_ ? own_ : nullptr; }
  // Whether the drawing goes here, whose answers do not wake the event loop.
  bool drawsOnSecond() const { return drawsHere_; }
  // The second connection, for questions whose answers wait for the tick; nullptr when
  // the display refused it.
  xcb_connection_t* second() const { return own_; }

  // Sends what is buffered, and drops the refusals that came back for drawing into windows
  // that went away meanwhile.
  void send();

 private:
  xcb_connection_t* own_ = nullptr;  // nullptr when the display refused a second connection
  bool drawsHere_ = false;
};

}  // namespace tibo::x11
