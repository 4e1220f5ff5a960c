// Moves rectangles of pixels between memory and X drawables, through shared memory when it can.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "platform/x11/pixel_format.h"

namespace tibo::x11 {

// One image buffer of the screen's format, allocated once, that every transfer goes through in
// bands of rows. Areas are in the drawable's coordinates and already clipped to it.
class ScreenTransfer {
 public:
  ScreenTransfer(Display* display, int screen, const PixelFormat& format, bool trySharedMemory);
  ~ScreenTransfer();
  ScreenTransfer(const ScreenTransfer&) = delete;
  ScreenTransfer& operator=(const ScreenTransfer&) = delete;

  bool usesSharedMemory() const { return shared_; }

  void put(Drawable target, GC gc, int x, int y, int width, int height, const Pixel* pixels,
           int stride);
  // False when the server refused the read (an unviewable window, for one).
  bool get(Drawable source, int x, int y, int width, int height, Pixel* pixels, int stride);

 private:
  bool attachSharedMemory(int screen);
  void detachSharedMemory();
  int bytesPerLine(int width) const;
  int rowsPerBand(int width) const;
  void reshape(int width, int height);
  void waitUntilServerReadBuffer();
  void pack(const Pixel* pixels, int stride, int width, int height);
  void unpack(Pixel* pixels, int stride, int width, int height) const;

  Display* display_;
  const PixelFormat& format_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  std::vector<char> plainBuffer_;
  int capacityBytes_ = 0;
  bool copyRows_ = false;
  // The server reads a shared-memory put later; the buffer is free once it has processed
  // this request.
  unsigned long pendingPut_ = 0;
};

}  // namespace tibo::x11
