// The program's drawing through xcb, on its own connection or on another one.
#include "platform/x11/drawing_connection.h"

#include <cstdlib>

#include "platform/x11/tick/xcb_replies.h"

namespace tibo::x11 {

DrawingConnection::DrawingConnection(Display* display, xcb_connection_t* other)
    : connection_(other ? other : xcbOf(display)), onOther_(other != nullptr) {
  gc_ = xcb_generate_id(connection_);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection_, gc_, static_cast<xcb_drawable_t>(DefaultRootWindow(display)),
                XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

DrawingConnection::~DrawingConnection() { xcb_free_gc(connection_, gc_); }

void DrawingConnection::fill(xcb_drawable_t target, const win::RECT& area, std::uint32_t pixel) {
  if (!foregroundSet_ || pixel != foreground_) {
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &pixel);
    foreground_ = pixel;
    foregroundSet_ = true;
  }
  const xcb_rectangle_t rectangle{
      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top),
      static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height())};
  xcb_poly_fill_rectangle(connection_, target, gc_, 1, &rectangle);
  unsynced_ = true;
}

void DrawingConnection::copyMasked(xcb_drawable_t target, xcb_pixmap_t picture, xcb_pixmap_t mask,
                                   int x, int y, int width, int height, bool overWindows) {
  const std::uint32_t values[] = {
      overWindows ? XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS : XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN,
      static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), mask};
  xcb_change_gc(
      connection_, gc_,
      XCB_GC_SUBWINDOW_MODE | XCB_GC_CLIP_ORIGIN_X | XCB_GC_CLIP_ORIGIN_Y | XCB_GC_CLIP_MASK,
      values);
  xcb_copy_area(connection_, picture, target, gc_, 0, 0, static_cast<std::int16_t>(x),
                static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                static_cast<std::uint16_t>(height));
  // Puts and fills through the same GC are neither clipped nor drawn over child windows.
  const std::uint32_t plain[] = {XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN, XCB_NONE};
  xcb_change_gc(connection_, gc_, XCB_GC_SUBWINDOW_MODE | XCB_GC_CLIP_MASK, plain);
  unsynced_ = true;
}

void DrawingConnection::send() {
  xcb_flush(connection_);
  if (!onOther_) return;
  // Nothing is selected there: all that comes unasked is a refusal, of drawing into a window
  // that went away between the program's knowing it and the server's reading the request.
  while (xcb_generic_event_t* refusal = xcb_poll_for_queued_event(connection_)) std::free(refusal);
}

void DrawingConnection::syncWithMain(Display* display) const {
  if (onOther_) XSync(display, False);
}

// On the program's own connection the server handles the drawing and the read in order.
void DrawingConnection::syncDrawing() {
  if (!onOther_ || !unsynced_) return;
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  unsynced_ = false;
}

}  // namespace tibo::x11
