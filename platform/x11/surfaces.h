// Where what the program draws goes: its own windows, the desktop's window or the root.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/backend_host.h"
#include "platform/x11/connection.h"
#include "platform/x11/desktop_layer.h"
#include "platform/x11/drawing_connection.h"
#include "platform/x11/icons.h"
#include "platform/x11/pixel_format.h"
#include "platform/x11/screen_transfer.h"
#include "platform/x11/tick/tick_pipeline.h"
#include "platform/x11/top_level_windows.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

class Surfaces {
 public:
  // The desktop is drawn in `layer`'s window, or on the root where `layer` is nullptr. Windows
  // and the desktop's window are drawn on `drawing`. `tick` may be nullptr: no tick pipeline.
  Surfaces(const Connection& connection, win::BackendHost& host, const PixelFormat& format,
           DrawingConnection& drawing, TickPipeline* tick, ScreenTransfer& transfer,
           IconPictures& icons, TopLevelWindows& windows, DesktopLayer* layer);
  ~Surfaces();
  Surfaces(const Surfaces&) = delete;
  Surfaces& operator=(const Surfaces&) = delete;

  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride);
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride);
  void fillPixels(HWND target, const RECT& area, Pixel colour);
  void drawIcon(HWND target, int x, int y, const win::IconResource& icon);
  void paintDesktop(const RECT& area);
  // What the program drew on the root goes when it ends: the desktop and the windows under it
  // repaint.
  void wipeRootDrawing();

 private:
  struct Clip {
    Drawable drawable = None;
    xcb_gcontext_t gc = 0;  // one the drawing's connection may use
    RECT visible;           // in the target's client coordinates
  };
  std::optional<Clip> clipFor(HWND target, const RECT& area, bool forReading);
  RECT onScreen(const RECT& area) const;
  void drawIconOnLayer(int x, int y, const win::IconResource& icon);
  void damagedRoot(const RECT& area);
  Display* display() const { return connection_.display(); }

  const Connection& connection_;
  win::BackendHost& host_;
  const PixelFormat& format_;
  DrawingConnection& drawing_;
  TickPipeline* tick_;  // the screen prefetch; nullptr: none
  ScreenTransfer& transfer_;
  IconPictures& icons_;
  TopLevelWindows& windows_;
  DesktopLayer* layer_;  // nullptr: the desktop is drawn on the root
  GC rootGc_;            // on the root, over every window
  RECT rootDrawn_{};     // drawn on the root since the desktop last repainted
};

}  // namespace tibo::x11
