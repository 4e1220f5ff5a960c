// The program's own icon window: the icon's pixmap as its background, its mask as its shape.
#include "platform/x11/icon_window.h"

#include "platform/x11/manager_hints.h"
#include "platform/x11/pixel_format.h"

#include <X11/extensions/shape.h>

namespace tibo::x11 {

namespace {
// Two presses of the left button this close together are a double-click (Windows' default).
constexpr Time kDoubleClickMs = 500;
}  // namespace

IconWindow::IconWindow(Display* display, int screen, const win::ProgramIdentity& program,
                       bool alpha)
    : display_(display),
      place_(clampedRect(0, DisplayHeight(display, screen) - kIconSize, kIconSize,
                         DisplayHeight(display, screen))) {
  const Window root = RootWindow(display_, screen);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // a window manager that ignores iconify leaves it be
  attributes.event_mask = ButtonPressMask;
  window_ = XCreateWindow(display_, root, place_.left, place_.top, kIconSize, kIconSize, 0, 0,
                          InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  attributes.event_mask = NoEventMask;
  Visual* alphaVisual = alpha ? alphaVisualOf(display_, screen) : nullptr;
  if (alphaVisual) alphaColormap_ = XCreateColormap(display_, root, alphaVisual, AllocNone);
  attributes.colormap = alphaColormap_;
  attributes.border_pixel = 0;
  picture_ = XCreateWindow(
      display_, root, place_.left, place_.top, kIconSize, kIconSize, 0,
      alphaVisual ? kAlphaDepth : CopyFromParent, InputOutput,
      alphaVisual ? alphaVisual : CopyFromParent,
      CWOverrideRedirect | CWEventMask | (alphaVisual ? CWColormap | CWBorderPixel : 0),
      &attributes);
  int event = 0, error = 0;
  shaped_ = XShapeQueryExtension(display_, &event, &error);
  // The picture takes no clicks: they go to the window under it, which takes them over the
  // whole square, the icon's see-through parts too.
  if (shaped_)
    XShapeCombineRectangles(display_, picture_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  setProgramClass(display_, window_, program);
  setProgramClass(display_, picture_, program);
}

IconWindow::~IconWindow() {
  XDestroyWindow(display_, picture_);
  XDestroyWindow(display_, window_);
  if (alphaColormap_ != None) XFreeColormap(display_, alphaColormap_);
}

void IconWindow::show(const IconPictures::Pictures& pictures) {
  if (pictures.colour == None) return;
  // As large as its picture (a scaled program's icons are larger), still at the bottom left.
  if (pictures.width > 0 && pictures.height > 0 &&
      (pictures.width != place_.width() || pictures.height != place_.height())) {
    place_ = clampedRect(place_.left, place_.bottom - pictures.height, place_.left + pictures.width,
                         place_.bottom);
    for (const Window each : {window_, picture_})
      XMoveResizeWindow(display_, each, place_.left, place_.top,
                        static_cast<unsigned>(pictures.width),
                        static_cast<unsigned>(pictures.height));
  }
  const bool alpha = alphaColormap_ != None;
  const Pixmap picture = alpha ? pictures.alpha : pictures.colour;
  if (picture != showing_ && picture != None) {
    // The server paints the background itself whenever the icon is exposed.
    XSetWindowBackgroundPixmap(display_, picture_, picture);
    if (shaped_ && !alpha && pictures.mask != None)
      XShapeCombineMask(display_, picture_, ShapeBounding, 0, 0, pictures.mask, ShapeSet);
    XClearWindow(display_, picture_);
    showing_ = picture;
  }
  if (!shown_) {
    XMapRaised(display_, window_);
    XMapRaised(display_, picture_);
  }
  if (!shown_) pressedOnce_ = false;
  shown_ = true;
  XFlush(display_);
}

void IconWindow::hide() {
  if (!shown_) return;
  XUnmapWindow(display_, picture_);
  XUnmapWindow(display_, window_);
  shown_ = false;
  XFlush(display_);
}

void IconWindow::moveTo(int left, int top) {
  place_ = clampedRect(left, top, left + place_.width(), top + place_.height());
  for (const Window each : {window_, picture_}) XMoveWindow(display_, each, left, top);
  XFlush(display_);
}

bool IconWindow::doubleClicked(const XButtonEvent& press) {
  if (press.button != Button1) return false;
  const bool second = pressedOnce_ && press.time - lastPress_ <= kDoubleClickMs;
  pressedOnce_ = !second;
  lastPress_ = press.time;
  return second;
}

}  // namespace tibo::x11
