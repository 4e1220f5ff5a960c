// Moves rectangles of pixels between memory and X drawables, through shared memory when it can.
#pragma once

#include <vector>

#include "platform/x11/drawing_connection.h"
#include "platform/x11/image_buffer.h"
#include "platform/x11/pixel_format.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

// Every transfer goes through one image buffer in bands of rows. Areas are in the drawable's
// coordinates and already clipped to it. Puts go out with the program's drawing
// (DrawingConnection); reads, and the icons' pictures, on the program's connection.
class ScreenTransfer {
 public:
  ScreenTransfer(Display* display, int screen, const PixelFormat& format, bool trySharedMemory,
                 DrawingConnection& link);
  ScreenTransfer(const ScreenTransfer&) = delete;
  ScreenTransfer& operator=(const ScreenTransfer&) = delete;

  bool usesSharedMemory() const { return buffer_.shared(); }
  DrawingConnection& link() const { return link_; }
  // How many pixels have been put so far, for the program's tools and tests.
  unsigned long long pixelsPut() const { return pixelsPut_; }

  // `gc` is one the drawing's connection may use.
  void put(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
           const Pixel* pixels, int stride);
  // A put with the program's own requests, through the socket: for a pixmap it makes and then
  // hands on (an icon's picture).
  void putWithRequests(Drawable target, GC gc, int x, int y, int width, int height,
                       const Pixel* pixels, int stride);
  // Whether puts with an alpha channel can go out (ImageBuffer::carriesAlpha).
  bool carriesAlpha() const { return buffer_.carriesAlpha(); }
  // A put into a drawable of depth 32 whose visual has the alpha in the top byte: every pixel
  // opaque but those of colour `clear`, which are fully transparent.
  void putWithAlpha(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
                    const Pixel* pixels, int stride, Pixel clear);
  // False when the server refused the read (an unviewable window, for one).
  bool get(Drawable source, int x, int y, int width, int height, Pixel* pixels, int stride);

 private:
  using Packing = ImageBuffer::Packing;
  void putPacked(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
                 const Pixel* pixels, int stride, const Packing& packing);
  bool bufferFree();
  void putThroughSocket(xcb_connection_t* connection, Drawable target, xcb_gcontext_t gc, int x,
                        int y, int width, int height, const Pixel* pixels, int stride,
                        const Packing& packing);
  void waitUntilServerReadBuffer();

  Display* display_;
  DrawingConnection& link_;
  ImageBuffer buffer_;
  std::vector<char> socketBuffer_;  // small images that go through the socket
  // The server reads a shared-memory put later; the buffer is free once it has processed
  // this request, sent on the drawing's connection.
  unsigned pendingPut_ = 0;
  bool putOut_ = false;
  unsigned long long pixelsPut_ = 0;
};

}  // namespace tibo::x11
