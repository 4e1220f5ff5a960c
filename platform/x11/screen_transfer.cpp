// Pixel transfers between memory and X drawables: MIT-SHM images with a plain PutImage fallback.
#include "platform/x11/screen_transfer.h"

#include <algorithm>
#include <cstdlib>

#include "platform/x11/tick/xcb_replies.h"

#include <xcb/shm.h>

namespace tibo::x11 {

namespace {
// An image of at most this many bytes goes through the socket when the server may still be
// reading the buffer: cheaper than waiting for the server (a round trip, a wake-up each side).
constexpr int kSocketImageBytes = 16384;
}  // namespace

ScreenTransfer::ScreenTransfer(Display* display, int screen, const PixelFormat& format,
                               bool trySharedMemory, DrawingConnection& link)
    : display_(display), link_(link), buffer_(display, screen, format, trySharedMemory) {
  if (buffer_.shared()) {
    // xcb looks the extension up once per connection: now, rather than inside the first put
    // (on the drawing's connection) or the first read (on the program's).
    xcb_get_extension_data(xcbOf(display_), &xcb_shm_id);
    xcb_get_extension_data(link_.connection(), &xcb_shm_id);
  }
}

bool ScreenTransfer::bufferFree() {
  if (putOut_ && requestDone(link_.connection(), pendingPut_)) putOut_ = false;
  return !putOut_;
}

// Packed into a buffer of its own, which the request copies: the shared one stays untouched.
void ScreenTransfer::putThroughSocket(xcb_connection_t* connection, Drawable target,
                                      xcb_gcontext_t gc, int x, int y, int width, int height,
                                      const Pixel* pixels, int stride, const Packing& packing) {
  buffer_.reshape(width, height);
  XImage& image = *buffer_.image();
  const std::size_t bytes = static_cast<std::size_t>(image.bytes_per_line) * height;
  if (socketBuffer_.size() < bytes) socketBuffer_.resize(bytes);
  buffer_.packInto(socketBuffer_.data(), pixels, stride, width, height, packing);
  xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(target), gc,
                static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0,
                static_cast<std::uint8_t>(packing.depth(image)), static_cast<std::uint32_t>(bytes),
                reinterpret_cast<const std::uint8_t*>(socketBuffer_.data()));
}

void ScreenTransfer::putWithRequests(Drawable target, GC gc, int x, int y, int width, int height,
                                     const Pixel* pixels, int stride) {
  if (width <= 0 || height <= 0 || !buffer_.valid()) return;
  XFlushGC(display_, gc);
  const int rows = buffer_.socketRowsPerBand(width);
  for (int done = 0; done < height; done += rows)
    putThroughSocket(xcbOf(display_), target, static_cast<xcb_gcontext_t>(XGContextFromGC(gc)), x,
                     y + done, width, std::min(rows, height - done),
                     pixels + static_cast<std::ptrdiff_t>(done) * stride, stride, Packing{});
}

void ScreenTransfer::waitUntilServerReadBuffer() {
  if (!putOut_) return;
  xcb_connection_t* connection = link_.connection();
  if (!requestDone(connection, pendingPut_))
    std::free(xcb_request_check(connection, {pendingPut_}));
  putOut_ = false;
}

void ScreenTransfer::put(Drawable target, xcb_gcontext_t gc, int x, int y, int width, int height,
                         const Pixel* pixels, int stride) {
  putPacked(target, gc, x, y, width, height, pixels, stride, Packing{});
}

// The same bands as a put of the screen's pixels, sent as depth 32 with the alpha packed in.
void ScreenTransfer::putWithAlpha(Drawable target, xcb_gcontext_t gc, int x, int y, int width,
                                  int height, const Pixel* pixels, int stride, Pixel clear) {
  if (buffer_.carriesAlpha())
    putPacked(target, gc, x, y, width, height, pixels, stride, Packing{true, clear});
}

void ScreenTransfer::putPacked(Drawable target, xcb_gcontext_t gc, int x, int y, int width,
                               int height, const Pixel* pixels, int stride,
                               const Packing& packing) {
  if (width <= 0 || height <= 0 || !buffer_.valid()) return;
  pixelsPut_ += static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
  link_.markDrawn();
  xcb_connection_t* connection = link_.connection();
  const bool shared = buffer_.shared();
  const int rows = shared ? buffer_.rowsPerBand(width) : buffer_.socketRowsPerBand(width);
  for (int done = 0; done < height; done += rows) {
    const int band = std::min(rows, height - done);
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(done) * stride;
    if (!shared || (buffer_.bytesPerLine(width) * band <= kSocketImageBytes && !bufferFree())) {
      putThroughSocket(connection, target, gc, x, y + done, width, band, from, stride, packing);
      continue;
    }
    waitUntilServerReadBuffer();
    buffer_.reshape(width, band);
    buffer_.pack(from, stride, width, band, packing);
    pendingPut_ =
        xcb_shm_put_image(connection, static_cast<xcb_drawable_t>(target), gc,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(band), 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(band),
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + done),
                          static_cast<std::uint8_t>(packing.depth(*buffer_.image())),
                          XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          static_cast<xcb_shm_seg_t>(buffer_.segment().shmseg), 0)
            .sequence;
    putOut_ = true;
  }
}

bool ScreenTransfer::get(Drawable source, int x, int y, int width, int height, Pixel* pixels,
                         int stride) {
  if (width <= 0 || height <= 0 || !buffer_.valid()) return false;
  XImage* image = buffer_.image();
  const int rows = buffer_.rowsPerBand(width);
  for (int done = 0; done < height; done += rows) {
    const int band = std::min(rows, height - done);
    buffer_.reshape(width, band);
    bool read = false;
    if (buffer_.shared()) {
      // A put on the drawing's own connection may not have been read yet; on this one the
      // server handles requests in order, and an earlier put has read the buffer before this
      // read writes it.
      if (link_.onOther()) waitUntilServerReadBuffer();
      read = XShmGetImage(display_, source, image, x, y + done, AllPlanes);
      putOut_ = false;
    } else {
      read = XGetSubImage(display_, source, x, y + done, static_cast<unsigned>(width),
                          static_cast<unsigned>(band), AllPlanes, ZPixmap, image, 0, 0) != nullptr;
    }
    if (!read) return false;
    buffer_.unpack(pixels + static_cast<std::ptrdiff_t>(done) * stride, stride, width, band);
  }
  return true;
}

}  // namespace tibo::x11
