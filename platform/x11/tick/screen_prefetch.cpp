// The screen read ahead round the last drawing, through a shared-memory buffer of its own.
#include "platform/x11/tick/screen_prefetch.h"

#include <algorithm>
#include <cstdlib>

#include "platform/x11/placement.h"
#include "platform/x11/tick/xcb_replies.h"

#include <xcb/shm.h>

namespace tibo::x11 {

namespace {
// How far round the last drawing the next reads fall: the cat's save-under reaches 16 pixels
// past the cat, and the cat moves at most 16 pixels a tick on each axis.
constexpr int kMargin = 32;
// The pixmap the screen is copied into is this wide (the area round the cat is about 112
// pixels): its rows lie close together, in few pages.
constexpr int kCopyWidth = 128;

win::RECT grownWithin(const win::RECT& r, int by, const win::RECT& bounds) {
  return clampedRect(r.left - by, r.top - by, r.right + by, r.bottom + by).intersected(bounds);
}
}  // namespace

ScreenPrefetch::ScreenPrefetch(Display* display, int screen, const PixelFormat& format,
                               bool trySharedMemory)
    : display_(display), buffer_(display, screen, format, trySharedMemory) {
  if (!buffer_.shared()) return;
  xcb_get_extension_data(xcbOf(display_), &xcb_shm_id);  // now, not inside the first read
  makeCopyTarget(screen);
}

ScreenPrefetch::~ScreenPrefetch() {
  if (out_ && !answered_ && !byCopy_) xcb_discard_reply(xcbOf(display_), request_);
  if (copyTarget_ != None) {
    XFreeGC(display_, copyGc_);
    XFreePixmap(display_, copyTarget_);
  }
}

// A pixmap whose pixels are the start of the buffer, laid out as the image at its width, when
// the server offers shared pixmaps of our image format.
void ScreenPrefetch::makeCopyTarget(int screen) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display_, &major, &minor, &pixmaps) || !pixmaps ||
      XShmPixmapFormat(display_) != ZPixmap)
    return;
  XShmSegmentInfo segment = buffer_.segment();
  copyTarget_ = XShmCreatePixmap(display_, RootWindow(display_, screen), segment.shmaddr, &segment,
                                 static_cast<unsigned>(kCopyWidth), ImageBuffer::kBandRows,
                                 static_cast<unsigned>(DefaultDepth(display_, screen)));
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;  // the screen as it shows, windows and all
  values.graphics_exposures = False;
  copyGc_ = XCreateGC(display_, copyTarget_, GCSubwindowMode | GCGraphicsExposures, &values);
  copyWidth_ = kCopyWidth;
}

void ScreenPrefetch::damaged(const win::RECT& area) {
  if (area.empty()) return;
  drawn_ = drawn_.united(area);
  current_ = false;
}

void ScreenPrefetch::prefetch(Window root, const win::RECT& screen) {
  if (drawn_.empty()) return;
  const win::RECT wanted = grownWithin(drawn_, kMargin, screen);
  drawn_ = win::RECT{};
  if (wanted.empty()) return;
  current_ = ask(root, wanted);
  asked_ = wanted;
}

bool ScreenPrefetch::read(const win::RECT& area, Pixel* pixels, int stride) {
  if (!current_ || !arrived() || !asked_.contains(area)) return false;
  buffer_.unpack(pixels, stride, area.width(), area.height(), area.left - asked_.left,
                 area.top - asked_.top);
  return true;
}

bool ScreenPrefetch::ask(Drawable source, const win::RECT& area) {
  const int width = area.width(), height = area.height();
  if (!buffer_.shared() || width <= 0 || height <= 0 || height > buffer_.rowsPerBand(width))
    return false;
  xcb_connection_t* connection = xcbOf(display_);
  if (out_ && !answered_ && !byCopy_) xcb_discard_reply(connection, request_);
  out_ = true;
  answered_ = arrived_ = false;
  byCopy_ = copyTarget_ != None && width <= copyWidth_;
  if (byCopy_) {
    buffer_.reshape(copyWidth_, ImageBuffer::kBandRows);  // the pixmap's layout
    request_ =
        xcb_copy_area(connection, static_cast<xcb_drawable_t>(source),
                      static_cast<xcb_drawable_t>(copyTarget_),
                      static_cast<xcb_gcontext_t>(XGContextFromGC(copyGc_)),
                      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top), 0,
                      0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height))
            .sequence;
    return true;
  }
  buffer_.reshape(width, height);
  request_ = xcb_shm_get_image(
                 connection, static_cast<xcb_drawable_t>(source),
                 static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
                 static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0xFFFFFFFF,
                 XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_shm_seg_t>(buffer_.segment().shmseg), 0)
                 .sequence;
  return true;
}

// The pixels are in the shared memory by the time the server answers.
bool ScreenPrefetch::answered() {
  if (!out_ || answered_) return answered_;
  if (byCopy_) {
    answered_ = arrived_ = requestDone(xcbOf(display_), request_);
    return answered_;
  }
  void* reply = nullptr;
  if (!takeReply(xcbOf(display_), request_, &reply)) return false;
  answered_ = true;
  arrived_ = reply != nullptr;
  std::free(reply);
  return true;
}

}  // namespace tibo::x11
