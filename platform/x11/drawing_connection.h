// The program's drawing through xcb on its own connection, and a GC for it.
#pragma once

#include <cstdint>

#include "platform/win.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

class DrawingConnection {
 public:
  explicit DrawingConnection(Display* display);
  ~DrawingConnection();
  DrawingConnection(const DrawingConnection&) = delete;
  DrawingConnection& operator=(const DrawingConnection&) = delete;

  xcb_connection_t* connection() const { return connection_; }

  // A GC of the screen's depth, clipped by child windows.
  xcb_gcontext_t gc() const { return gc_; }
  void fill(xcb_drawable_t target, const win::RECT& area, std::uint32_t pixel);
  // `picture` through `mask`, its corner at (x, y); `overWindows` where it goes on the root.
  void copyMasked(xcb_drawable_t target, xcb_pixmap_t picture, xcb_pixmap_t mask, int x, int y,
                  int width, int height, bool overWindows);

  // Sends what xcb holds of the drawing.
  void send() { xcb_flush(connection_); }

 private:
  xcb_connection_t* connection_;
  xcb_gcontext_t gc_ = 0;
  std::uint32_t foreground_ = 0;
  bool foregroundSet_ = false;
};

}  // namespace tibo::x11
