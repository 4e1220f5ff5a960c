// Where a window DC's pixels go: a top-level window's straight to the backend, a child's into its
// top-level window.
#pragma once

#include "platform/core/backend.h"
#include "platform/core/system.h"

namespace tibo::win {

// Areas are in the window's client coordinates, as the backend's are. A child window has no
// native window: its pixels are moved by its place in its top-level window and clipped to it
// (and to its ancestors); pixels of a read outside that are black.
class WindowPixels {
 public:
  explicit WindowPixels(System& system) : system_(system) {}

  void write(HWND window, const RECT& area, const Pixel* pixels, int stride);
  // As write, with `pixels` at the screen's density (Backend::writeFinePixels).
  void writeFine(HWND window, const RECT& area, const Pixel* pixels, int stride);
  void read(HWND window, const RECT& area, Pixel* pixels, int stride);
  void fill(HWND window, const RECT& area, Pixel colour);
  void drawIcon(HWND window, int x, int y, const IconResource& icon);

 private:
  // The native window a window's pixels go to, the child's offset in it and the clip there.
  struct Target {
    HWND native = 0;
    int dx = 0;
    int dy = 0;
    RECT clip;  // in the native window's client coordinates
    bool child = false;
  };
  Target targetOf(HWND window);
  // Writes through `put` (a backend's write call) with `pixels` `scale` times as dense.
  using Put = void (Backend::*)(HWND, const RECT&, const Pixel*, int);
  void put(HWND window, const RECT& area, const Pixel* pixels, int stride, int scale, Put call);

  System& system_;
};

}  // namespace tibo::win
