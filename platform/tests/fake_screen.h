// A backend with an in-memory screen that counts its transfers, for testing the graphics core
// alone.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/system.h"

namespace tibo::win::fake {

// Window 1 is the desktop, whose client area is the screen; window 2 is a
// window whose client area lies at an offset on the screen.
class FakeScreen : public Backend {
 public:
  static constexpr HWND kDesktop = 1;
  static constexpr HWND kWindow = 2;

  struct Transfer {
    HWND target;
    RECT area;
  };
  struct IconDrawn {
    HWND target;
    int x;
    int y;
    const IconResource* icon;
  };

  FakeScreen(int width, int height, Pixel colour = 0)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, colour) {}

  // Window 2's client area, in screen coordinates.
  void setWindowClient(const RECT& screenRect) { windowClient_ = screenRect; }

  Pixel at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void set(int x, int y, Pixel p) { pixels_[static_cast<std::size_t>(y) * width_ + x] = p; }
  void fill(Pixel p) { std::fill(pixels_.begin(), pixels_.end(), p); }

  // Transfers asked for, with their areas as the core passed them.
  std::vector<Transfer> reads;
  std::vector<Transfer> writes;
  std::vector<Transfer> fills;
  std::vector<IconDrawn> icons;
  int transfers() const { return static_cast<int>(reads.size() + writes.size() + fills.size()); }
  void clearCounts() {
    reads.clear();
    writes.clear();
    fills.clear();
    icons.clear();
  }

  int colours = 32767;
  Pixel (*nearest)(Pixel) = nullptr;  // nullptr: every colour shows as itself

  int screenWidth() override { return width_; }
  int screenHeight() override { return height_; }
  int colourCount() override { return colours; }
  Pixel nearestColour(Pixel wanted) override { return nearest ? nearest(wanted) : wanted; }

  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override {
    writes.push_back({target, area});
    forEachVisible(target, area, [&](int sx, int sy, int ax, int ay) {
      set(sx, sy, pixels[static_cast<std::size_t>(ay) * stride + ax]);
    });
  }
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override {
    reads.push_back({target, area});
    for (int y = 0; y < area.bottom - area.top; ++y)
      for (int x = 0; x < area.right - area.left; ++x) pixels[y * stride + x] = 0;
    forEachVisible(target, area, [&](int sx, int sy, int ax, int ay) {
      pixels[static_cast<std::size_t>(ay) * stride + ax] = at(sx, sy);
    });
  }
  void fillPixels(HWND target, const RECT& area, Pixel colour) override {
    fills.push_back({target, area});
    forEachVisible(target, area, [&](int sx, int sy, int, int) { set(sx, sy, colour); });
  }
  void drawIcon(HWND target, int x, int y, const IconResource& icon) override {
    icons.push_back({target, x, y, &icon});
  }

 private:
  // Calls visit(screenX, screenY, areaX, areaY) for each pixel of `area` (client
  // coordinates of `target`) that lies in the target's client area and on the screen.
  template <typename Visit>
  void forEachVisible(HWND target, const RECT& area, Visit visit) const {
    RECT client{0, 0, static_cast<std::int16_t>(width_), static_cast<std::int16_t>(height_)};
    if (target == kWindow)
      client = windowClient_;
    else if (target != kDesktop)
      return;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const int sx = client.left + x;
        const int sy = client.top + y;
        if (sx < client.left || sx >= client.right || sy < client.top || sy >= client.bottom)
          continue;
        if (sx < 0 || sx >= width_ || sy < 0 || sy >= height_) continue;
        visit(sx, sy, x - area.left, y - area.top);
      }
    }
  }

  int width_;
  int height_;
  std::vector<Pixel> pixels_;
  RECT windowClient_{};
};

// A colour bitmap of one colour, made through CreateBitmap's 32-bit format.
inline HBITMAP colourBitmap(int width, int height, Pixel colour) {
  const std::vector<Pixel> pixels(static_cast<std::size_t>(width) * height, colour);
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

// A memory DC holding a new colour bitmap of one colour.
inline HDC colourCanvas(int width, int height, Pixel colour) {
  const HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, colourBitmap(width, height, colour));
  return dc;
}

inline Pixel pixelAt(HDC dc, int x, int y) { return pixelFromColorref(GetPixel(dc, x, y)); }

// A window system on a fake screen, current on the calling thread while it lives.
struct FakeSystem {
  explicit FakeSystem(int width = 64, int height = 48) : screen(width, height) {}
  FakeScreen screen;
  System system{screen, ""};
  TaskScope scope{system, nullptr};
};

}  // namespace tibo::win::fake
