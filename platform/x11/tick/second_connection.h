// The second connection to the display, which the program's drawing goes out on: what it draws
// into its windows and the desktop's window, and the tick's pointer question after it.
//
// The event loop does not wait on it: the answer
// to the pointer question (which also tells that the images before it are done) waits there
// until the next tick takes it, so a moving pointer wakes the program once per tick, and the
// tick's drawing and question reach the server in one write. Where the display refuses a
// second connection, or the desktop is drawn on the root (whose reads ahead are held in the
// server with the program's own requests), the drawing goes on the program's connection; the
// second connection then still takes the slow looks at a pointer at rest.
#pragma once

#include "platform/win.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class SecondConnection {
 public:
  // `drawHere`: the drawing goes on the second connection, where the display allows one.
  SecondConnection(Display* display, bool drawHere);
  ~SecondConnection();
  SecondConnection(const SecondConnection&) = delete;
  SecondConnection& operator=(const SecondConnection&) = delete;

  // The connection the drawing goes on.
  xcb_connection_t* connection() const { return drawsHere_ ? own_ : main_; }
  // Whether that is the second connection, whose answers do not wake the event loop.
  bool drawsOnSecond() const { return drawsHere_; }
  // The second connection, for questions whose answers wait for the tick; nullptr when
  // the display refused it.
  xcb_connection_t* second() const { return own_; }

  // A GC of the screen's depth on this connection, clipped by child windows.
  xcb_gcontext_t gc() const { return gc_; }
  void fill(xcb_drawable_t target, const win::RECT& area, std::uint32_t pixel);
  // `picture` through `mask`, its corner at (x, y); `overWindows` where it goes on the root.
  void copyMasked(xcb_drawable_t target, xcb_pixmap_t picture, xcb_pixmap_t mask, int x, int y,
                  int width, int height, bool overWindows);

  // Something was drawn here.
  void markDrawn() { unsynced_ = true; }
  // Sends what is buffered, and drops the refusals that came back for drawing into windows
  // that went away meanwhile.
  void send();
  // What the program's connection created (windows, pixmaps) is known to the server before
  // anything drawn here refers to it.
  void syncWithMain(Display* display) const;
  // What was drawn here is done before what the program's connection asks next (a read of a
  // window sees it).
  void syncDrawing();

 private:
  xcb_connection_t* main_;
  xcb_connection_t* own_ = nullptr;  // nullptr when the display refused a second connection
  bool drawsHere_ = false;
  xcb_gcontext_t gc_ = 0;
  std::uint32_t foreground_ = 0;
  bool foregroundSet_ = false;
  bool unsynced_ = false;  // drawn since the last syncDrawing
};

}  // namespace tibo::x11
