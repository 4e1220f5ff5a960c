// Moves rectangles of pixels between memory and X drawables, through shared memory when it can.
#pragma once

#include <vector>

#include "platform/x11/pixel_format.h"
#include "platform/x11/tick/second_connection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

namespace tibo::x11 {

// One image buffer of the screen's format, allocated once, that every transfer goes through in
// bands of rows. Areas are in the drawable's coordinates and already clipped to it. Puts go out
// with the program's drawing (SecondConnection); reads, and the icons' pictures, on the program's
// connection.
class ScreenTransfer {
 public:
  ScreenTransfer(Display* display, int screen, const PixelFormat& format, bool trySharedMemory,
                 SecondConnection& link);
  ~ScreenTransfer();
  ScreenTransfer(const ScreenTransfer&) = delete;
  ScreenTransfer& operator=(const ScreenTransfer&) = delete;

  bool usesSharedMemory() const { return shared_; }
  SecondConnection& link() const { return link_; }
  // The request number of the last put whose buffer the server may not have read yet, or 0:
  // the next put waits for it, unless the answer to something sent after it has come by then
  // (a small one goes through the socket instead).
  unsigned putOut() const { return putOut_ ? pendingPut_ : 0; }
  // How many pixels have been put so far, for the program's tools and tests.
  unsigned long long pixelsPut() const { return pixelsPut_; }

  // `gc` is one the drawing's connection may use.
  void put(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
           const Pixel* pixels, int stride);
  // A put with the program's own requests, through the socket: for a pixmap it makes and then
  // hands on (an icon's picture).
  void putWithRequests(Drawable target, GC gc, int x, int y, int width, int height,
                       const Pixel* pixels, int stride);
  // Whether puts with an alpha channel can go out: the server keeps pixels of depths 24 and 32
  // in 32 bits, in our byte order.
  bool carriesAlpha() const { return carriesAlpha_; }
  // A put into a drawable of depth 32 whose visual has the alpha in the top byte: every pixel
  // opaque but those of colour `clear`, which are fully transparent.
  void putWithAlpha(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
                    const Pixel* pixels, int stride, Pixel clear);
  // False when the server refused the read (an unviewable window, for one).
  bool get(Drawable source, int x, int y, int width, int height, Pixel* pixels, int stride);

  // A read asked for without waiting, through shared memory only; false when it cannot be
  // (no shared memory, an area larger than the buffer). Where the server can draw into shared
  // memory it is a copy into a pixmap over the buffer, which has no answer of its own: it is
  // done once the answer to any later request has come. Otherwise its answer comes with a
  // later read of the connection; until then, and after a refusal, nothing has arrived.
  bool prefetch(Drawable source, int x, int y, int width, int height);
  // Both look at what the socket holds when the answer has not come yet.
  bool prefetchArrived();
  bool prefetchAnswered();  // arrived, or refused
  // Copies pixels of the read asked ahead out of the buffer; (x, y) from its corner.
  void copyPrefetched(int x, int y, int width, int height, Pixel* pixels, int stride) const;

 private:
  bool attachSharedMemory(int screen);
  void makeCopyTarget(int screen);
  void detachSharedMemory();
  int bytesPerLine(int width) const;
  int rowsPerBand(int width) const;
  int socketRowsPerBand(int width) const;
  void reshape(int width, int height);
  bool bufferFree();
  void putThroughSocket(xcb_connection_t* connection, Drawable target, xcb_gcontext_t gc, int x,
                        int y, int width, int height, const Pixel* pixels, int stride);
  void waitUntilServerReadBuffer();
  void pack(const Pixel* pixels, int stride, int width, int height);
  void unpack(Pixel* pixels, int stride, int width, int height, int fromX = 0, int fromY = 0) const;

  Display* display_;
  SecondConnection& link_;
  const PixelFormat& format_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  std::vector<char> plainBuffer_;
  std::vector<char> socketBuffer_;  // small images that go through the socket
  int capacityBytes_ = 0;
  bool copyRows_ = false;
  bool carriesAlpha_ = false;
  // While a put with alpha goes out: the colour that packs as transparent.
  bool packAlpha_ = false;
  Pixel clear_ = 0;
  // The server reads a shared-memory put later; the buffer is free once it has processed
  // this request, sent on the drawing's connection.
  unsigned pendingPut_ = 0;
  bool putOut_ = false;
  // The read asked for ahead (through shared memory only).
  unsigned prefetchRequest_ = 0;
  bool prefetchOut_ = false;
  bool prefetchAnswered_ = false;
  bool prefetchArrived_ = false;
  // The pixmap over the start of the buffer that reads ahead copy into, where the server has it.
  Pixmap copyTarget_ = None;
  GC copyGc_ = nullptr;
  int copyWidth_ = 0;
  bool prefetchByCopy_ = false;
  unsigned long long pixelsPut_ = 0;
};

}  // namespace tibo::x11
