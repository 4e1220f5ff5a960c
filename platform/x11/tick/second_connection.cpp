// The program's drawing on the second connection, or on the program's connection.
#include "platform/x11/tick/second_connection.h"

#include <cstdlib>

#include "platform/x11/tick/xcb_replies.h"

namespace tibo::x11 {

SecondConnection::SecondConnection(Display* display, bool drawHere) : main_(xcbOf(display)) {
  own_ = xcb_connect(DisplayString(display), nullptr);
  if (xcb_connection_has_error(own_)) {
    xcb_disconnect(own_);
    own_ = nullptr;
  }
  drawsHere_ = drawHere && own_;
  xcb_connection_t* c = connection();
  gc_ = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(c, gc_, static_cast<xcb_drawable_t>(DefaultRootWindow(display)),
                XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

SecondConnection::~SecondConnection() {
  xcb_free_gc(connection(), gc_);
  if (own_) xcb_disconnect(own_);
}

void SecondConnection::fill(xcb_drawable_t target, const win::RECT& area, std::uint32_t pixel) {
  xcb_connection_t* c = connection();
  if (!foregroundSet_ || pixel != foreground_) {
    xcb_change_gc(c, gc_, XCB_GC_FOREGROUND, &pixel);
    foreground_ = pixel;
    foregroundSet_ = true;
  }
  const xcb_rectangle_t rectangle{
      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
      static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height())};
  xcb_poly_fill_rectangle(c, target, gc_, 1, &rectangle);
  unsynced_ = true;
}

void SecondConnection::copyMasked(xcb_drawable_t target, xcb_pixmap_t picture, xcb_pixmap_t mask,
                                  int x, int y, int width, int height, bool overWindows) {
  xcb_connection_t* c = connection();
  const std::uint32_t values[] = {
      overWindows ? XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS : XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN,
      static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), mask};
  xcb_change_gc(
      c, gc_,
      XCB_GC_SUBWINDOW_MODE | XCB_GC_CLIP_ORIGIN_X | XCB_GC_CLIP_ORIGIN_Y | XCB_GC_CLIP_MASK,
      values);
  xcb_copy_area(c, picture, target, gc_, 0, 0, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                static_cast<std::uint16_t>(height));
  // Puts and fills through the same GC are neither clipped nor drawn over child windows.
  const std::uint32_t plain[] = {XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN, XCB_NONE};
  xcb_change_gc(c, gc_, XCB_GC_SUBWINDOW_MODE | XCB_GC_CLIP_MASK, plain);
  unsynced_ = true;
}

void SecondConnection::send() {
  if (!own_) return;
  xcb_flush(own_);
  // Nothing is selected here: all that comes unasked is a refusal, of drawing into a window
  // that went away between the program's knowing it and the server's reading the request.
  while (xcb_generic_event_t* refusal = xcb_poll_for_queued_event(own_)) std::free(refusal);
}

void SecondConnection::syncWithMain(Display* display) const {
  if (drawsHere_) XSync(display, False);
}

void SecondConnection::syncDrawing() {
  if (!drawsHere_ || !unsynced_) return;
  std::free(xcb_get_input_focus_reply(own_, xcb_get_input_focus(own_), nullptr));
  unsynced_ = false;
}

}  // namespace tibo::x11
