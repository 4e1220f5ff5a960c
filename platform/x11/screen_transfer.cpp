// Pixel transfers between memory and X drawables: MIT-SHM images with a plain XPutImage fallback.
#include "platform/x11/screen_transfer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

// Xlib's internals, for a read whose answer is taken when it comes; they define min and max.
#include <X11/Xlibint.h>
#include <X11/extensions/shmproto.h>
#undef min
#undef max

namespace tibo::x11 {

namespace {
// The buffer holds this many rows of the screen's width: a whole sprite area in one band, and
// larger areas (a window's background) in a few.
constexpr int kBandRows = 128;
constexpr int kMinBufferWidth = 256;

int hostByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

// A row of the screen's 32-bit pixels without their unused top byte.
void copyMasked(const std::uint32_t* __restrict from, Pixel* __restrict to, int width) {
  for (int column = 0; column < width; ++column) to[column] = from[column] & 0xFFFFFF;
}
}  // namespace

struct ScreenTransfer::Ahead {
  Display* display = nullptr;
  _XAsyncHandler handler{};
  unsigned long sequence = 0;
  bool handlerIn = false;  // still in Xlib's list of reply handlers
  bool answered = false;
  bool arrived = false;

  void leaveHandlers() {
    if (!handlerIn) return;
    DeqAsyncHandler(display, &handler);
    handlerIn = false;
  }
};

namespace {
// Xlib calls this with every reply nobody waits for: it takes the one to our read. The pixels
// are in the shared memory by the time the server answers.
Bool takeReadReply(Display* display, xReply* reply, char* buffer, int length, XPointer data) {
  auto* ahead = reinterpret_cast<ScreenTransfer::Ahead*>(data);
  if (X_DPY_GET_LAST_REQUEST_READ(display) != ahead->sequence) return False;
  ahead->leaveHandlers();
  ahead->answered = true;
  if (reply->generic.type == X_Error) return False;  // Xlib reports it as usual
  xShmGetImageReply space;
  _XGetAsyncReply(display, reinterpret_cast<char*>(&space), reply, buffer, length,
                  (SIZEOF(xShmGetImageReply) - SIZEOF(xReply)) >> 2, True);
  ahead->arrived = true;
  return True;
}
}  // namespace

ScreenTransfer::ScreenTransfer(Display* display, int screen, const PixelFormat& format,
                               bool trySharedMemory)
    : display_(display), format_(format) {
  int firstEvent = 0, firstError = 0;
  if (trySharedMemory &&
      XQueryExtension(display_, "MIT-SHM", &sharedMemoryOpcode_, &firstEvent, &firstError))
    shared_ = attachSharedMemory(screen);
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
}

ScreenTransfer::~ScreenTransfer() {
  if (ahead_) ahead_->leaveHandlers();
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

// The buffer is reused for any size up to its capacity: only the header changes.
void ScreenTransfer::reshape(int width, int height) {
  image_->width = width;
  image_->height = height;
  image_->bytes_per_line = bytesPerLine(width);
}

void ScreenTransfer::waitUntilServerReadBuffer() {
  if (pendingPut_ != 0 && LastKnownRequestProcessed(display_) < pendingPut_) XSync(display_, False);
  pendingPut_ = 0;
}

void ScreenTransfer::put(Drawable target, GC gc, int x, int y, int width, int height,
                         const Pixel* pixels, int stride) {
  if (width <= 0 || height <= 0 || !image_) return;
  const int rows = rowsPerBand(width);
  for (int done = 0; done < height; done += rows) {
    const int band = std::min(rows, height - done);
    waitUntilServerReadBuffer();
    reshape(width, band);
    pack(pixels + static_cast<std::ptrdiff_t>(done) * stride, stride, width, band);
    if (shared_) {
      pendingPut_ = NextRequest(display_);
      XShmPutImage(display_, target, gc, image_, 0, 0, x, y + done, static_cast<unsigned>(width),
                   static_cast<unsigned>(band), False);
    } else {
      XPutImage(display_, target, gc, image_, 0, 0, x, y + done, static_cast<unsigned>(width),
                static_cast<unsigned>(band));
    }
  }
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
      // The server handles requests in order: an earlier put has read the buffer before
      // this read writes it.
      read = XShmGetImage(display_, source, image_, x, y + done, AllPlanes);
      pendingPut_ = 0;
    } else {
      read = XGetSubImage(display_, source, x, y + done, static_cast<unsigned>(width),
                          static_cast<unsigned>(band), AllPlanes, ZPixmap, image_, 0, 0) != nullptr;
    }
    if (!read) return false;
    unpack(pixels + static_cast<std::ptrdiff_t>(done) * stride, stride, width, band);
  }
  return true;
}

bool ScreenTransfer::getAhead(Drawable source, int x, int y, int width, int height) {
  if (!shared_ || width <= 0 || height <= 0 || height > rowsPerBand(width)) return false;
  if (ahead_) ahead_->leaveHandlers();  // an earlier one still out is no longer wanted
  if (!ahead_) ahead_ = std::make_unique<Ahead>();
  *ahead_ = Ahead{};
  ahead_->display = display_;
  reshape(width, height);
  Display* dpy = display_;  // the name Xlib's request macros use
  LockDisplay(dpy);
  xShmGetImageReq* request = nullptr;
  GetReq(ShmGetImage, request);
  request->reqType = static_cast<CARD8>(sharedMemoryOpcode_);
  request->shmReqType = X_ShmGetImage;
  request->drawable = source;
  request->x = static_cast<INT16>(x);
  request->y = static_cast<INT16>(y);
  request->width = static_cast<CARD16>(width);
  request->height = static_cast<CARD16>(height);
  request->planeMask = 0xFFFFFFFF;  // every plane
  request->format = ZPixmap;
  request->shmseg = segment_.shmseg;
  request->offset = 0;
  ahead_->sequence = X_DPY_GET_REQUEST(dpy);
  ahead_->handler.next = dpy->async_handlers;
  ahead_->handler.handler = takeReadReply;
  ahead_->handler.data = reinterpret_cast<XPointer>(ahead_.get());
  dpy->async_handlers = &ahead_->handler;
  ahead_->handlerIn = true;
  UnlockDisplay(dpy);
  SyncHandle();
  pendingPut_ = 0;  // the server reads in order: an earlier put is done before this read
  return true;
}

bool ScreenTransfer::aheadArrived() const { return ahead_ && ahead_->arrived; }

bool ScreenTransfer::aheadAnswered() const { return ahead_ && ahead_->answered; }

void ScreenTransfer::copyAhead(int x, int y, int width, int height, Pixel* pixels,
                               int stride) const {
  unpack(pixels, stride, width, height, x, y);
}

void ScreenTransfer::pack(const Pixel* pixels, int stride, int width, int height) {
  for (int row = 0; row < height; ++row) {
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(row) * stride;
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
