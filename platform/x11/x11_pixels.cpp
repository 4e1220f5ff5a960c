// The X11 backend's pixels: rectangles written, read and filled, icons, desktop repaints, cursors.
#include "platform/x11/x11_backend.h"
// After it, which puts the core's headers before X's:
#include <algorithm>

#include "platform/x11/top_level.h"

namespace tibo::x11 {

namespace {
RECT intersect(const RECT& a, const RECT& b) {
  const RECT r = rectFrom(std::max(a.left, b.left), std::max(a.top, b.top),
                          std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  return (r.left < r.right && r.top < r.bottom) ? r : RECT{};
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

int widthOf(const RECT& r) { return r.right - r.left; }
int heightOf(const RECT& r) { return r.bottom - r.top; }

void fillBlack(const RECT& area, Pixel* pixels, int stride) {
  for (int y = 0; y < heightOf(area); ++y)
    std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * stride, widthOf(area), Pixel{0});
}
}  // namespace

// Drawing requests are not flushed one by one: the event loop flushes before it waits, and
// every read is a round trip that flushes first.

// What part of `area` the target lets us touch: the desktop is the whole screen over every
// window; a window its client area, and for reading only the part that is on the screen.
std::optional<X11Backend::Clip> X11Backend::clipFor(HWND target, const RECT& area,
                                                    bool forReading) {
  if (isDesktop(target)) {
    const RECT visible = intersect(area, rectFrom(0, 0, screenWidth(), screenHeight()));
    if (isEmpty(visible)) return std::nullopt;
    return Clip{connection_->root(), rootGc_, visible};
  }
  const TopLevel* window = find(target);
  if (!window) return std::nullopt;
  RECT visible = intersect(area, rectFrom(0, 0, window->width, window->height));
  if (forReading) {
    // The server reads only viewable windows, and only where they are on the screen.
    if (!window->seen.mapped || window->seen.iconic) return std::nullopt;
    const RECT& client = window->seen.client;
    const RECT screen = rectFrom(-client.left, -client.top, screenWidth() - client.left,
                                 screenHeight() - client.top);
    visible = intersect(visible, screen);
  }
  if (isEmpty(visible)) return std::nullopt;
  return Clip{window->id, windowGc_, visible};
}

void X11Backend::writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) {
  if (!pixels) return;
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const RECT& v = clip->visible;
  const Pixel* first =
      pixels + static_cast<std::ptrdiff_t>(v.top - area.top) * stride + (v.left - area.left);
  transfer_.put(clip->drawable, clip->gc, v.left, v.top, widthOf(v), heightOf(v), first, stride);
  if (isDesktop(target)) readAhead_.drewAt(v);
}

void X11Backend::readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) {
  if (!pixels || isEmpty(area)) return;
  const std::optional<Clip> clip = clipFor(target, area, true);
  if (!clip) return fillBlack(area, pixels, stride);
  const RECT& v = clip->visible;
  if (v != area) fillBlack(area, pixels, stride);  // what cannot be read is black
  Pixel* first =
      pixels + static_cast<std::ptrdiff_t>(v.top - area.top) * stride + (v.left - area.left);
  if (isDesktop(target) && readAhead_.read(v, first, stride)) return;
  hold_.release();  // the read is a round trip: nothing may wait in the server for the tick
  if (!transfer_.get(clip->drawable, v.left, v.top, widthOf(v), heightOf(v), first, stride))
    fillBlack(v, first, stride);  // the window went away meanwhile
}

void X11Backend::fillPixels(HWND target, const RECT& area, Pixel colour) {
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const RECT& v = clip->visible;
  XSetForeground(display(), clip->gc, format_.encode(colour));
  XFillRectangle(display(), clip->drawable, clip->gc, v.left, v.top,
                 static_cast<unsigned>(widthOf(v)), static_cast<unsigned>(heightOf(v)));
  if (isDesktop(target)) readAhead_.drewAt(v);
}

// An iconified window shows its icon through the window manager: the icon becomes the
// window's icon. Elsewhere it is drawn through its mask.
void X11Backend::drawIcon(HWND target, int x, int y, const win::IconResource& icon) {
  if (TopLevel* window = find(target); window && window->seen.iconic) {
    setIcon(*window, &icon);
    return;
  }
  const RECT area = rectFrom(x, y, x + icon.width, y + icon.height);
  const std::optional<Clip> clip = clipFor(target, area, false);
  if (!clip) return;
  const IconPictures::Pictures& pictures = icons_.of(icon);
  if (pictures.colour == None) return;
  XSetSubwindowMode(display(), iconGc_, isDesktop(target) ? IncludeInferiors : ClipByChildren);
  XSetClipMask(display(), iconGc_, pictures.mask);
  XSetClipOrigin(display(), iconGc_, x, y);
  XCopyArea(display(), pictures.colour, clip->drawable, iconGc_, 0, 0,
            static_cast<unsigned>(pictures.width), static_cast<unsigned>(pictures.height), x, y);
  XSetClipMask(display(), iconGc_, None);
  if (isDesktop(target)) readAhead_.drewAt(clip->visible);
}

// The root's own background, only where no window covers it; no Expose is asked for, since
// the core delivers the erase to the desktop's procedure itself.
void X11Backend::paintDesktop(const RECT& area) {
  const RECT visible = intersect(area, rectFrom(0, 0, screenWidth(), screenHeight()));
  if (isEmpty(visible)) return;  // a zero size would clear to the edge
  XClearArea(display(), connection_->root(), visible.left, visible.top,
             static_cast<unsigned>(widthOf(visible)), static_cast<unsigned>(heightOf(visible)),
             False);
  readAhead_.drewAt(visible);
}

void X11Backend::setCursor(HWND target, const win::CursorResource* cursor) {
  if (isDesktop(target)) {
    defineRootCursor(display(), connection_->root(), pointers_, cursors_.of(cursor));
  } else if (const TopLevel* window = find(target)) {
    XDefineCursor(display(), window->id, cursors_.of(cursor));
  }
  XFlush(display());
}

}  // namespace tibo::x11
