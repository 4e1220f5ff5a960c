// The screen's image buffer: MIT-SHM where the server reaches our memory, plain memory else.
#include "platform/x11/image_buffer.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/x11/connection.h"

namespace tibo::x11 {

namespace {
// Keeps one XImage through which pixels pass between the program's arrays and the X server, a band
// of rows at a time. Construction tries a shared memory segment and proves it with a test read,
// then falls back to a plain vector. For a transfer, the band functions tell how many rows fit,
// `reshape` sets the header to that size, and `pack` or `unpack` walks the rows by the header's
// line length, so `reshape` has to come first. Where the formats agree rows are copied directly;
// elsewhere pixels are converted singly.
constexpr int kMinBufferWidth = 256;
// The most an image through the socket carries in one request: what every server takes
// without BIG-REQUESTS, less the request's header.
constexpr int kSocketRequestBytes = 65535 * 4 - 64;

int hostByteOrder() { return std::endian::native == std::endian::little ? LSBFirst : MSBFirst; }

constexpr std::uint32_t kOpaque = 0xFF000000;

// Gives 0 for a depth the server does not list, which makes the comparison with 32 in the
// constructor fail.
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
  // The top byte is unused at depth 24 and may hold anything; left in, it would make equal colours
  // compare unequal.
  for (int column = 0; column < width; ++column) to[column] = from[column] & 0xFFFFFF;
}
}  // namespace

ImageBuffer::ImageBuffer(Display* display, int screen, const PixelFormat& format,
                         bool trySharedMemory)
    : display_(display), format_(format) {
  if (trySharedMemory && XShmQueryExtension(display_)) shared_ = attachSharedMemory(screen);
  if (!shared_) {
    const int width = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
    // Created without data, so that Xlib works out the line length first and the vector can be
    // sized from it. If this fails, `valid()` is false and the band functions, which read the
    // image's header, must not be called.
    image_ = XCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                          ZPixmap, 0, nullptr, width, kBandRows, 32, 0);
    if (!image_) return;
    plainBuffer_.resize(static_cast<std::size_t>(image_->bytes_per_line) * kBandRows);
    image_->data = plainBuffer_.data();
  }
  // From the buffer's full width: the shared image's header was reshaped by its test read.
  const int fullWidth = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
  // With a screen 1920 pixels wide at 32 bits a pixel this is 7680 * 128 = 983040 bytes.
  capacityBytes_ = bytesPerLine(fullWidth) * kBandRows;
  // All three must hold for a row of Pixels to have the image's own layout: plain RGB channels, 32
  // bits a pixel and the host's byte order. Otherwise each pixel goes through XPutPixel or
  // XGetPixel.
  copyRows_ =
      format_.isPlainRgb() && image_->bits_per_pixel == 32 && image_->byte_order == hostByteOrder();
  carriesAlpha_ = image_->bits_per_pixel == 32 && image_->byte_order == hostByteOrder() &&
                  bitsPerPixelOfDepth(display_, kAlphaDepth) == 32;
}

ImageBuffer::~ImageBuffer() {
  if (shared_) {
    detachSharedMemory();
  } else if (image_) {
    image_->data = nullptr;  // the vector owns it
    XDestroyImage(image_);
  }
}

bool ImageBuffer::attachSharedMemory(int screen) {
  const int width = std::max(DisplayWidth(display_, screen), kMinBufferWidth);
  image_ = XShmCreateImage(display_, DefaultVisual(display_, screen),
                           static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr,
                           &segment_, static_cast<unsigned>(width), kBandRows);
  if (!image_) return false;
  const std::size_t size = static_cast<std::size_t>(image_->bytes_per_line) * kBandRows;
  segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  // Each failure undoes just what was done before it and leaves `image_` null, so that the
  // constructor can go on to plain memory.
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
  const ExpectedErrors refusal(display_);  // what a server that cannot reach it answers
  XShmAttach(display_, &segment_);
  // A server that cannot reach our memory refuses the attach; a one-pixel read tells.
  reshape(1, 1);
  // The attach has no reply of its own. This read waits for one, so a refused attach has shown
  // itself by the time it returns.
  const bool attached =
      XShmGetImage(display_, RootWindow(display_, screen), image_, 0, 0, AllPlanes);
  // Both sides have attached now (or never will): the segment goes once both detach.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    // Done while `refusal` is still in scope: the XSync inside brings in any error the detach
    // causes before that ends.
    detachSharedMemory();
    image_ = nullptr;
    return false;
  }
  return true;
}

// The XSync makes sure the server has handled the detach before the memory is unmapped here.
// `image_` is left pointing at the destroyed header, so a caller that goes on using the object
// must reset it.
void ImageBuffer::detachSharedMemory() {
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  image_->data = nullptr;
  XDestroyImage(image_);
  shmdt(segment_.shmaddr);
}

int ImageBuffer::bytesPerLine(int width) const {
  const int pad = image_->bitmap_pad;
  // Rounds up to whole padding units: 5 pixels of 16 bits are 80 bits, which with a 32-bit pad
  // take 3 units, or 12 bytes.
  return ((width * image_->bits_per_pixel + pad - 1) / pad) * (pad / 8);
}

int ImageBuffer::rowsPerBand(int width) const {
  // With the 983040 bytes of a 1920-pixel screen, a width of 3840 gets 64 rows; narrower areas
  // still stop at `kBandRows`.
  return std::max(1, std::min(kBandRows, capacityBytes_ / bytesPerLine(width)));
}

int ImageBuffer::socketRowsPerBand(int width) const {
  // At 7680 bytes a line, 262076 / 7680 allows 34 rows in a request, where shared memory would
  // take 128.
  return std::max(1, std::min(rowsPerBand(width), kSocketRequestBytes / bytesPerLine(width)));
}

void ImageBuffer::reshape(int width, int height) {
  // The pixels stay where they are, so what was packed under another width no longer lines up. The
  // height must stay within `rowsPerBand(width)`.
  image_->width = width;
  image_->height = height;
  image_->bytes_per_line = bytesPerLine(width);
}

void ImageBuffer::pack(const Pixel* pixels, int stride, int width, int height,
                       const Packing& packing) {
  packInto(image_->data, pixels, stride, width, height, packing);
}

void ImageBuffer::packInto(char* data, const Pixel* pixels, int stride, int width, int height,
                           const Packing& packing) {
  char* own = image_->data;
  image_->data = data;  // XPutPixel writes through the image's header
  for (int row = 0; row < height; ++row) {
    // `stride` counts pixels, while the image's line length counts bytes.
    const Pixel* from = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    char* to = data + static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line;
    // Writes 32-bit words whatever the screen's format, so it relies on `carriesAlpha()`. With
    // `clear` 0xFF00FF, that colour becomes 0 and 0x102030 becomes 0xFF102030.
    if (packing.alpha) {
      auto* argb = reinterpret_cast<std::uint32_t*>(to);
      for (int column = 0; column < width; ++column)
        argb[column] = from[column] == packing.clear ? 0 : (from[column] & 0xFFFFFF) | kOpaque;
      continue;
    }
    if (copyRows_) {
      std::memcpy(to, from, static_cast<std::size_t>(width) * sizeof(Pixel));
      continue;
    }
    for (int column = 0; column < width; ++column)
      XPutPixel(image_, column, row, format_.encode(from[column]));
  }
  // Without this, the next `pack` would write into the caller's memory instead of the buffer.
  image_->data = own;
}

void ImageBuffer::unpack(Pixel* pixels, int stride, int width, int height, int fromX,
                         int fromY) const {
  for (int row = 0; row < height; ++row) {
    Pixel* to = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    if (copyRows_) {
      // Four bytes a pixel holds here because `copyRows_` requires 32 bits a pixel.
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
