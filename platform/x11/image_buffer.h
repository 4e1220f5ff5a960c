// One image buffer of the screen's format, allocated once, in shared memory where the server can
// reach it: the pixels of a transfer packed into it, or unpacked from it, in bands of rows.
#pragma once

#include <vector>

#include "platform/x11/pixel_format.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace tibo::x11 {

class ImageBuffer {
 public:
  // The buffer holds this many rows of the screen's width: a whole sprite area in one band,
  // and larger areas (a window's background) in a few.
  static constexpr int kBandRows = 128;

  ImageBuffer(Display* display, int screen, const PixelFormat& format, bool trySharedMemory);
  ~ImageBuffer();
  ImageBuffer(const ImageBuffer&) = delete;
  ImageBuffer& operator=(const ImageBuffer&) = delete;

  // Whether there is a buffer at all (an image the server's format allows).
  bool valid() const { return image_ != nullptr; }
  bool shared() const { return shared_; }
  XImage* image() const { return image_; }
  const XShmSegmentInfo& segment() const { return segment_; }
  // Whether pixels can be packed with an alpha channel for a drawable of depth 32: the server
  // keeps pixels of depths 24 and 32 in 32 bits, in our byte order.
  bool carriesAlpha() const { return carriesAlpha_; }

  int bytesPerLine(int width) const;
  // How many rows of `width` go in one band; through the socket, in one request.
  int rowsPerBand(int width) const;
  int socketRowsPerBand(int width) const;
  // The buffer is reused for any size up to its capacity: only the image's header changes.
  void reshape(int width, int height);

  // How the pixels are packed: in the screen's format, or with alpha (every pixel opaque but
  // those of colour `clear`, which are fully transparent).
  struct Packing {
    bool alpha = false;
    Pixel clear = 0;
    int depth(const XImage& image) const { return alpha ? kAlphaDepth : image.depth; }
  };
  // Packs rows into the buffer, or into `data` laid out as the buffer is now.
  void pack(const Pixel* pixels, int stride, int width, int height, const Packing& packing);
  void packInto(char* data, const Pixel* pixels, int stride, int width, int height,
                const Packing& packing);
  // Unpacks the rows from (fromX, fromY) of the buffer.
  void unpack(Pixel* pixels, int stride, int width, int height, int fromX = 0, int fromY = 0) const;

 private:
  bool attachSharedMemory(int screen);
  void detachSharedMemory();

  Display* display_;
  const PixelFormat& format_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  std::vector<char> plainBuffer_;
  int capacityBytes_ = 0;
  bool copyRows_ = false;
  bool carriesAlpha_ = false;
};

}  // namespace tibo::x11
