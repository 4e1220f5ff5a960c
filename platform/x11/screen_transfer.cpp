// Pixel transfers between memory and X drawables: MIT-SHM images with a plain XPutImage fallback.
#include "platform/x11/screen_transfer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/x11/tick/xcb_replies.h"

#include <xcb/shm.h>

namespace tibo::x11 {

namespace {
// The buffer holds this many rows of the screen's width: a whole sprite area in one band, and
// larger areas (a window's background) in a few.
constexpr int kBandRows = 128;
constexpr int kMinBufferWidth = 256;
// The pixmap for reads ahead is this wide (the area round the cat is about 112 pixels): its
// rows lie close together, in few pages.
constexpr int kCopyWidth = 128;
// An image of at most this many bytes goes through the socket when the server may still be
// reading the buffer: cheaper than waiting for the server (a round trip, a wake-up each side).
constexpr int kSocketImageBytes = 16384;
// The most an image through the socket carries in one request: what every server takes
// without BIG-REQUESTS, less the request's header.
constexpr int kSocketRequestBytes = 65535 * 4 - 64;

int hostByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

constexpr std::uint32_t kOpaque = 0xFF000000;

int bitsPerPixelOfDepth(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

// A row of the screen's 32-bit pixels without their unused top byte.
void copyMasked(const std::uint32_t* __restrict from, Pixel* __restrict to, int width) {
  for (int column = 0; column < width; ++column) to[column] = from[column] & 0xFFFFFF;
}
}  // namespace

ScreenTransfer::ScreenTransfer(Display* display, int screen, const PixelFormat& format,
                               bool trySharedMemory, SecondConnection& link)
    : display_(display), link_(link), format_(format) {
  if (trySharedMemory && XShmQueryExtension(display_)) shared_ = attachSharedMemory(screen);
  if (shared_) {
    // xcb looks the extension up once per connection: now, rather than inside the first put
    // (on the drawing's connection) or the first screen copy (on the program's).
    xcb_get_extension_data(xcbOf(display_), &xcb_shm_id);
    xcb_get_extension_data(link_.connection(), &xcb_shm_id);
    makeCopyTarget(screen);
  }
  if (!shared_) {
    const int width = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
    image_ = XCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                          ZPixmap, 0, nullptr, width, kBandRows, 32, 0);
    plainBuffer_.resize(static_cast<std::size_t>(image_->bytes_per_line) * kBandRows);
    image_->data = plainBuffer_.data();
  }
  // From the buffer's full width: the shared image's header was reshaped by its test read.
  const int fullWidth = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
  capacityBytes_ = bytesPerLine(fullWidth) * kBandRows;
  copyRows_ =
      format_.isPlainRgb() && image_->bits_per_pixel == 32 && image_->byte_order == hostByteOrder();
  carriesAlpha_ = image_->bits_per_pixel == 32 && image_->byte_order == hostByteOrder() &&
                  bitsPerPixelOfDepth(display_, kAlphaDepth) == 32;
}

ScreenTransfer::~ScreenTransfer() {
  if (prefetchOut_ && !prefetchAnswered_ && !prefetchByCopy_)
    xcb_discard_reply(xcbOf(display_), prefetchRequest_);
  if (copyTarget_ != None) {
    XFreeGC(display_, copyGc_);
    XFreePixmap(display_, copyTarget_);
  }
  if (shared_) {
    detachSharedMemory();
  } else if (image_) {
    image_->data = nullptr;  // the vector owns it
    XDestroyImage(image_);
  }
}

bool ScreenTransfer::attachSharedMemory(int screen) {
  const int width = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
  image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                           static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr,
                           &segment_, static_cast<unsigned>(width), kBandRows);
  if (!image_) return false;
  const std::size_t size = static_cast<std::size_t>(image_->bytes_per_line) * kBandRows;
  segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  image_->data = segment_.shmaddr;
  segment_.readOnly = False;
  XShmAttach(display_, &segment_);
  // A server that cannot reach our memory refuses the attach; a one-pixel read tells.
  reshape(1, 1);
  const bool attached =
      XShmGetImage(display_, RootWindow(display_, screen), image_, 0, 0, AllPlanes);
  // Both sides have attached now (or never will): the segment goes once both detach.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    detachSharedMemory();
    image_ = nullptr;
    return false;
  }
  return true;
}

// A pixmap whose pixels are the start of the buffer, laid out as the image at its width, when
// the server offers shared pixmaps of our image format.
void ScreenTransfer::makeCopyTarget(int screen) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display_, &major, &minor, &pixmaps) || !pixmaps ||
      XShmPixmapFormat(display_) != ZPixmap)
    return;
  const int width = kCopyWidth;
  copyTarget_ = XShmCreatePixmap(display_, RootWindow(display_, screen), segment_.shmaddr,
                                 &segment_, static_cast<unsigned>(width), kBandRows,
                                 static_cast<unsigned>(DefaultDepth(display_, screen)));
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the screen as it shows, windows and all
  values.graphics_exposures = False;
  copyGc_ = XCreateGC(display_, copyTarget_, GCSubwindowMode | GCGraphicsExposures, &values);
  copyWidth_ = width;
}

void ScreenTransfer::detachSharedMemory() {
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  image_->data = nullptr;
  XDestroyImage(image_);
  shmdt(segment_.shmaddr);
}

int ScreenTransfer::bytesPerLine(int width) const {
  const int pad = image_->bitmap_pad;
  return ((width * image_->bits_per_pixel + pad - 1) / pad) * (pad / 8);
}

int ScreenTransfer::rowsPerBand(int width) const {
  return std::max(1, std::min(kBandRows, capacityBytes_ / bytesPerLine(width)));
}

int ScreenTransfer::socketRowsPerBand(int width) const {
  return std::max(1, std::min(rowsPerBand(width), kSocketRequestBytes / bytesPerLine(width)));
}

// The buffer is reused for any size up to its capacity: only the header changes.
void ScreenTransfer::reshape(int width, int height) {
  image_->width = width;
  image_->height = height;
  image_->bytes_per_line = bytesPerLine(width);
}

bool ScreenTransfer::bufferFree() {
  if (putOut_ && requestDone(link_.connection(), pendingPut_)) putOut_ = false;
  return !putOut_;
}

// Packed into a buffer of its own, which the request copies: the shared one stays untouched.
void ScreenTransfer::putThroughSocket(xcb_connection_t* connection, Drawable target,
                                      xcb_gcontext_t gc, int x, int y, int width, int height,
                                      const Pixel* pixels, int stride) {
  char* shared = image_->data;
  reshape(width, height);
  const std::size_t bytes = static_cast<std::size_t>(image_->bytes_per_line) * height;
  if (socketBuffer_.size() < bytes) socketBuffer_.resize(bytes);
  image_->data = socketBuffer_.data();
  pack(pixels, stride, width, height);
  image_->data = shared;
  xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(target), gc,
                static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0,
                static_cast<std::uint8_t>(image_->depth), static_cast<std::uint32_t>(bytes),
                reinterpret_cast<const std::uint8_t*>(socketBuffer_.data()));
}

void ScreenTransfer::putWithRequests(Drawable target, GC gc, int x, int y, int width, int height,
                                     const Pixel* pixels, int stride) {
  if (width <= 0 || height <= 0 || !image_) return;
  XFlushGC(display_, gc);
  const int rows = socketRowsPerBand(width);
  for (int done = 0; done < height; done += rows)
    putThroughSocket(xcbOf(display_), target, static_cast<xcb_gcontext_t>(XGContextFromGC(gc)), x,
                     y + done, width, std::min(rows, height - done),
                     pixels + static_cast<std::ptrdiff_t>(done) * stride, stride);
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
  if (width <= 0 || height <= 0 || !image_) return;
  pixelsPut_ += static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
  link_.markDrawn();
  xcb_connection_t* connection = link_.connection();
  const int rows = shared_ ? rowsPerBand(width) : socketRowsPerBand(width);
  for (int done = 0; done < height; done += rows) {
    const int band = std::min(rows, height - done);
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(done) * stride;
    if (!shared_ || (bytesPerLine(width) * band <= kSocketImageBytes && !bufferFree())) {
      putThroughSocket(connection, target, gc, x, y + done, width, band, from, stride);
      continue;
    }
    waitUntilServerReadBuffer();
    reshape(width, band);
    pack(from, stride, width, band);
    pendingPut_ =
        xcb_shm_put_image(connection, static_cast<xcb_drawable_t>(target), gc,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(band), 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(band),
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + done),
                          static_cast<std::uint8_t>(image_->depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          static_cast<xcb_shm_seg_t>(segment_.shmseg), 0)
            .sequence;
    putOut_ = true;
  }
}

// The same bands as a put of the screen's pixels, sent as depth 32 with the alpha packed in.
void ScreenTransfer::putWithAlpha(Drawable target, xcb_gcontext_t gc, int x, int y, int width,
                                  int height, const Pixel* pixels, int stride, Pixel clear) {
  if (!carriesAlpha_) return;
  const int screenDepth = image_->depth;
  image_->depth = kAlphaDepth;
  packAlpha_ = true;
  clear_ = clear;
  put(target, gc, x, y, width, height, pixels, stride);
  packAlpha_ = false;
  image_->depth = screenDepth;
}

bool ScreenTransfer::get(Drawable source, int x, int y, int width, int height, Pixel* pixels,
                         int stride) {
  if (width <= 0 || height <= 0 || !image_) return false;
  const int rows = rowsPerBand(width);
  for (int done = 0; done < height; done += rows) {
    const int band = std::min(rows, height - done);
    reshape(width, band);
    bool read = false;
    if (shared_) {
      // A put on the drawing's own connection may not have been read yet; on this one the
      // server handles requests in order, and an earlier put has read the buffer before this
      // read writes it.
      if (link_.drawsOnSecond()) waitUntilServerReadBuffer();
      read = XShmGetImage(display_, source, image_, x, y + done, AllPlanes);
      putOut_ = false;
    } else {
      read = XGetSubImage(display_, source, x, y + done, static_cast<unsigned>(width),
                          static_cast<unsigned>(band), AllPlanes, ZPixmap, image_, 0, 0) != nullptr;
    }
    if (!read) return false;
    unpack(pixels + static_cast<std::ptrdiff_t>(done) * stride, stride, width, band);
  }
  return true;
}

bool ScreenTransfer::prefetch(Drawable source, int x, int y, int width, int height) {
  if (!shared_ || width <= 0 || height <= 0 || height > rowsPerBand(width)) return false;
  xcb_connection_t* connection = xcbOf(display_);
  if (prefetchOut_ && !prefetchAnswered_ && !prefetchByCopy_)
    xcb_discard_reply(connection, prefetchRequest_);
  prefetchOut_ = true;
  prefetchAnswered_ = prefetchArrived_ = false;
  prefetchByCopy_ = copyTarget_ != None && width <= copyWidth_;
  if (prefetchByCopy_) {
    reshape(copyWidth_, kBandRows);  // the pixmap's layout
    prefetchRequest_ =
        xcb_copy_area(connection, static_cast<xcb_drawable_t>(source),
                      static_cast<xcb_drawable_t>(copyTarget_),
                      static_cast<xcb_gcontext_t>(XGContextFromGC(copyGc_)),
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height))
            .sequence;
    return true;
  }
  reshape(width, height);
  prefetchRequest_ =
      xcb_shm_get_image(connection, static_cast<xcb_drawable_t>(source),
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                        0xFFFFFFFF, XCB_IMAGE_FORMAT_Z_PIXMAP,
                        static_cast<xcb_shm_seg_t>(segment_.shmseg), 0)
          .sequence;
  return true;
}

// The pixels are in the shared memory by the time the server answers.
bool ScreenTransfer::prefetchAnswered() {
  if (!prefetchOut_ || prefetchAnswered_) return prefetchAnswered_;
  if (prefetchByCopy_) {
    prefetchAnswered_ = prefetchArrived_ = requestDone(xcbOf(display_), prefetchRequest_);
    return prefetchAnswered_;
  }
  void* reply = nullptr;
  if (!takeReply(xcbOf(display_), prefetchRequest_, &reply)) return false;
  prefetchAnswered_ = true;
  prefetchArrived_ = reply != nullptr;
  std::free(reply);
  return true;
}

bool ScreenTransfer::prefetchArrived() { return prefetchAnswered() && prefetchArrived_; }

void ScreenTransfer::copyPrefetched(int x, int y, int width, int height, Pixel* pixels,
                                    int stride) const {
  unpack(pixels, stride, width, height, x, y);
}

void ScreenTransfer::pack(const Pixel* pixels, int stride, int width, int height) {
  for (int row = 0; row < height; ++row) {
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    if (packAlpha_) {
      auto* to = reinterpret_cast<std::uint32_t*>(image_->data + static_cast<std::ptrdiff_t>(row) *
                                                                     image_->bytes_per_line);
      for (int column = 0; column < width; ++column)
        to[column] = from[column] == clear_ ? 0 : (from[column] & 0xFFFFFF) | kOpaque;
      continue;
    }
    if (copyRows_) {
      std::memcpy(image_->data + static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line, from,
                  static_cast<std::size_t>(width) * sizeof(Pixel));
      continue;
    }
    for (int column = 0; column < width; ++column)
      XPutPixel(image_, column, row, format_.encode(from[column]));
  }
}

void ScreenTransfer::unpack(Pixel* pixels, int stride, int width, int height, int fromX,
                            int fromY) const {
  for (int row = 0; row < height; ++row) {
    Pixel* to = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    if (copyRows_) {
      const char* from = image_->data +
                         static_cast<std::ptrdiff_t>(row + fromY) * image_->bytes_per_line +
                         static_cast<std::ptrdiff_t>(fromX) * 4;
      copyMasked(reinterpret_cast<const std::uint32_t*>(from), to, width);
      continue;
    }
    for (int column = 0; column < width; ++column)
      to[column] = format_.decode(XGetPixel(image_, column + fromX, row + fromY));
  }
}

}  // namespace tibo::x11
