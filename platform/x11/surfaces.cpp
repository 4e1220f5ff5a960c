// Where what the program draws goes: rectangles written, read and filled, icons, repaints.
#include "platform/x11/surfaces.h"

#include <algorithm>

#include "platform/x11/top_level.h"

namespace tibo::x11 {

namespace {
// The pixel at (x, y) of `pixels`, which cover `area` in rows `stride` apart.
const Pixel* pixelAt(const Pixel* pixels, int stride, const RECT& area, int x, int y) {
  return pixels + static_cast<std::ptrdiff_t>(y - area.top) * stride + (x - area.left);
}

void fillBlack(const RECT& area, Pixel* pixels, int stride) {
  for (int y = 0; y < area.height(); ++y)
    std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * stride, area.width(), Pixel{0});
}

// Drawing on the root goes over every window.
GC makeRootGc(Display* display, Window root) {
  XGCValues values{};
  values.subwindow_mode = IncludeInferiors;
  values.graphics_exposures = False;
  return XCreateGC(display, root, GCSubwindowMode | GCGraphicsExposures, &values);
}
}  // namespace

Surfaces::Surfaces(const Connection& connection, win::BackendHost& host, const PixelFormat& format,
                   DrawingConnection& drawing, TickPipeline* tick, ScreenTransfer& transfer,
                   IconPictures& icons, TopLevelWindows& windows, DesktopLayer* layer)
    : connection_(connection),
      host_(host),
      format_(format),
      drawing_(drawing),
      tick_(tick),
      transfer_(transfer),
      icons_(icons),
      windows_(windows),
      layer_(layer),
      rootGc_(makeRootGc(connection.display(), connection.root())) {}

Surfaces::~Surfaces() { XFreeGC(display(), rootGc_); }

// Drawing requests are not flushed one by one: the event loop sends before it waits, and every
// read is a round trip that sends first. Windows and the desktop's window are drawn through
// the drawing's connection (DrawingConnection), the root (which no other connection draws on) with
// the program's requests.

// What part of `area` the target lets us touch: the desktop is the whole screen over every
// window; a window its client area, and for reading only the part that is on the screen.
std::optional<Surfaces::Clip> Surfaces::clipFor(HWND target, const RECT& area, bool forReading) {
  if (host_.isDesktop(target)) {
    const RECT visible = onScreen(area);
    if (visible.empty()) return std::nullopt;
    return Clip{connection_.root(), static_cast<xcb_gcontext_t>(XGContextFromGC(rootGc_)), visible};
  }
  const TopLevel* window = windows_.find(target);
  if (!window) return std::nullopt;
  RECT visible = area.intersected(clampedRect(0, 0, window->width, window->height));
  if (forReading) {
    // The server reads only viewable windows, and only where they are on the screen.
    if (!window->seen.mapped || window->seen.iconic) return std::nullopt;
    const RECT& client = window->seen.client;
    const RECT screen = clampedRect(-client.left, -client.top, connection_.width() - client.left,
                                    connection_.height() - client.top);
    visible = visible.intersected(screen);
  }
  if (visible.empty()) return std::nullopt;
  return Clip{window->id, drawing_.gc(), visible};
}

// With a window of its own, the desktop is drawn in memory and shown when the event loop next
// sends (DesktopLayer), only the bounding box of the pixels that differ from what it shows; on
// the root, drawings go out at once. A window gets the whole area written: the program writes
// only what it changed (the cat's old and new place), so a comparison would find little to
// leave out.
void Surfaces::writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) {
  if (!pixels) return;
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const RECT& v = clip->visible;
  const Pixel* first = pixelAt(pixels, stride, area, v.left, v.top);
  if (host_.isDesktop(target) && layer_) return layer_->writeChanges(v, first, stride);
  if (host_.isDesktop(target)) {
    XFlushGC(display(), rootGc_);  // the put goes around Xlib, which may hold a fill's change
    transfer_.put(clip->drawable, clip->gc, v.left, v.top, v.width(), v.height(), first, stride);
    return damagedRoot(v);
  }
  transfer_.put(clip->drawable, clip->gc, v.left, v.top, v.width(), v.height(), first, stride);
}

void Surfaces::readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) {
  if (!pixels || area.empty()) return;
  const std::optional<Clip> clip = clipFor(target, area, true);
  if (!clip) return fillBlack(area, pixels, stride);
  const RECT& v = clip->visible;
  if (v != area) fillBlack(area, pixels, stride);  // what cannot be read is black
  Pixel* first =
      pixels + static_cast<std::ptrdiff_t>(v.top - area.top) * stride + (v.left - area.left);
  if (host_.isDesktop(target) && layer_) return layer_->read(v, first, stride);
  if (host_.isDesktop(target) && tick_ && tick_->readPrefetched(v, first, stride)) return;
  if (!host_.isDesktop(target)) drawing_.syncDrawing();  // the read sees what was drawn into it
  if (tick_) tick_->wantedNow();  // a round trip: nothing may wait in the server for the tick
  if (!transfer_.get(clip->drawable, v.left, v.top, v.width(), v.height(), first, stride))
    fillBlack(v, first, stride);  // the window went away meanwhile
}

void Surfaces::fillPixels(HWND target, const RECT& area, Pixel colour) {
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const RECT& v = clip->visible;
  if (host_.isDesktop(target) && layer_) return layer_->fill(v, format_.nearest(colour));
  if (const TopLevel* window = windows_.find(target))
    return drawing_.fill(static_cast<xcb_drawable_t>(window->id), v, format_.encode(colour));
  XSetForeground(display(), rootGc_, format_.encode(colour));
  XFillRectangle(display(), clip->drawable, rootGc_, v.left, v.top,
                 static_cast<unsigned>(v.width()), static_cast<unsigned>(v.height()));
  damagedRoot(v);
}

// An iconified window shows its icon through the window manager: the icon becomes the
// window's icon. Elsewhere it is drawn through its mask.
void Surfaces::drawIcon(HWND target, int x, int y, const win::IconResource& icon) {
  if (TopLevel* window = windows_.find(target); window && window->seen.iconic) {
    windows_.setIcon(*window, &icon);
    return;
  }
  if (host_.isDesktop(target) && layer_) return drawIconOnLayer(x, y, icon);
  const RECT area = clampedRect(x, y, x + icon.width, y + icon.height);
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const IconPictures::Pictures& pictures = icons_.of(icon);
  if (pictures.colour == None) return;
  drawing_.copyMasked(static_cast<xcb_drawable_t>(clip->drawable),
                      static_cast<xcb_pixmap_t>(pictures.colour),
                      static_cast<xcb_pixmap_t>(pictures.mask), x, y, pictures.width,
                      pictures.height, host_.isDesktop(target));
  if (host_.isDesktop(target)) damagedRoot(clip->visible);
}

// The icon's opaque pixels over what was drawn on the desktop.
void Surfaces::drawIconOnLayer(int x, int y, const win::IconResource& icon) {
  if (!icon.argb) return;
  const RECT area = clampedRect(x, y, x + icon.width, y + icon.height);
  const std::optional<Clip> clip = clipFor(host_.desktopWindow(), area, false);
  if (!clip) return;
  const RECT& v = clip->visible;
  std::vector<Pixel> pixels(static_cast<std::size_t>(v.width() * v.height()));
  layer_->read(v, pixels.data(), v.width());
  for (int row = v.top; row < v.bottom; ++row)
    for (int column = v.left; column < v.right; ++column) {
      const std::uint32_t argb = icon.argb[(row - y) * icon.width + (column - x)];
      if ((argb >> 24) != 0)
        pixels[static_cast<std::size_t>((row - v.top) * v.width() + (column - v.left))] =
            format_.nearest(argb & 0xFFFFFF);
    }
  layer_->write(v, pixels.data(), v.width());
}

// The part of `area` (in screen coordinates) on the screen.
RECT Surfaces::onScreen(const RECT& area) const {
  return area.intersected(clampedRect(0, 0, connection_.width(), connection_.height()));
}

// The area drawn on the root: read ahead of need from now on, and wiped at the end.
void Surfaces::damagedRoot(const RECT& area) {
  if (tick_) tick_->screenDamaged(area);
  rootDrawn_ = rootDrawn_.united(area);  // `area` is never empty
}

// What the program drew on the root stays there when it ends, over the desktop and the
// windows: a window put over it for a moment makes everything under it repaint.
void Surfaces::wipeRootDrawing() {
  if (rootDrawn_.empty()) return;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixmap = None;
  const Window cover = XCreateWindow(
      display(), connection_.root(), rootDrawn_.left, rootDrawn_.top,
      static_cast<unsigned>(rootDrawn_.width()), static_cast<unsigned>(rootDrawn_.height()), 0,
      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
  XMapRaised(display(), cover);
  XDestroyWindow(display(), cover);
  rootDrawn_ = RECT{};
  XFlush(display());
}

// The root's own background, only where no window covers it; no Expose is asked for, since
// the core delivers the erase to the desktop's procedure itself.
void Surfaces::paintDesktop(const RECT& area) {
  const RECT visible = onScreen(area);
  if (visible.empty()) return;  // a zero size would clear to the edge
  if (layer_) return layer_->erase(visible);
  XClearArea(display(), connection_.root(), visible.left, visible.top,
             static_cast<unsigned>(visible.width()), static_cast<unsigned>(visible.height()),
             False);
  if (tick_) tick_->screenDamaged(visible);
}

}  // namespace tibo::x11
