// The xcb connection the program's drawing goes out on, and a GC on it: the program's own
// connection, or another one to the same display that the tick pipeline hands it.
#pragma once

#include <cstdint>

#include "platform/win.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class DrawingConnection {
 public:
  // `other`: a connection of the same display to draw on instead (owned by its giver, and
  // outliving this); nullptr: the program's own.
  DrawingConnection(Display* display, xcb_connection_t* other);
  ~DrawingConnection();
  DrawingConnection(const DrawingConnection&) = delete;
  DrawingConnection& operator=(const DrawingConnection&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  // Whether the drawing goes on a connection other than the program's.
  bool onOther() const { return onOther_; }

  // A GC of the screen's depth on this connection, clipped by child windows.
  xcb_gcontext_t gc() const { return gc_; }
  void fill(xcb_drawable_t target, const win::RECT& area, std::uint32_t pixel);
  // `picture` through `mask`, its corner at (x, y); `overWindows` where it goes on the root.
  void copyMasked(xcb_drawable_t target, xcb_pixmap_t picture, xcb_pixmap_t mask, int x, int y,
                  int width, int height, bool overWindows);

  // Something was drawn here.
  void markDrawn() { unsynced_ = true; }
  // Sends what is buffered; on another connection, drops the refusals that came back for
  // drawing into windows that went away meanwhile.
  void send();
  // What the program's connection created (windows, pixmaps) is known to the server before
  // anything drawn here refers to it.
  void syncWithMain(Display* display) const;
  // What was drawn here is done before what the program's connection asks next (a read of a
  // window sees it).
  void syncDrawing();

 private:
  xcb_connection_t* connection_;
  bool onOther_;
  xcb_gcontext_t gc_ = 0;
  std::uint32_t foreground_ = 0;
  bool foregroundSet_ = false;
  bool unsynced_ = false;  // drawn on another connection since the last syncDrawing
};

}  // namespace tibo::x11
