// A backend of two fixed windows over the simulated screen, that records the transfers the
// graphics core asks for, for testing the core's drawing alone.
#pragma once

#include <vector>

#include "platform/core/backend.h"
#include "platform/core/system.h"
#include "platform/sim/screen.h"

namespace tibo::win::fixture {

// Window 1 is the desktop, whose client area is the screen; window 2 is a window whose client
// area lies at an offset on the screen.
class ScreenFixture : public Backend {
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

  ScreenFixture(int width, int height, Pixel colour = 0) : screen_(width, height, sim::Display{}) {
    fill(colour);
  }

  // Window 2's client area, in screen coordinates.
  void setWindowClient(const RECT& screenRect) { windowClient_ = screenRect; }

  Pixel at(int x, int y) const { return screen_.pixel(x, y); }
  void set(int x, int y, Pixel p) {
    screen_.paintOwn(sim::Region(wrappedRect(x, y, x + 1, y + 1)), p);
  }
  void fill(Pixel p) { screen_.paintOwn(sim::Region(screen_.bounds()), p); }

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

  int screenWidth() override { return screen_.width(); }
  int screenHeight() override { return screen_.height(); }
  int colourCount() override { return colours; }
  Pixel nearestColour(Pixel wanted) override { return nearest ? nearest(wanted) : wanted; }

  void writePixels(HWND target, const RECT& area, const Pixel* pixels, int stride) override {
    writes.push_back({target, area});
    screen_.write(target, area, origin(target), clip(target), pixels, stride);
  }
  void readPixels(HWND target, const RECT& area, Pixel* pixels, int stride) override {
    reads.push_back({target, area});
    screen_.read(target, area, origin(target), clip(target), pixels, stride);
  }
  void fillPixels(HWND target, const RECT& area, Pixel colour) override {
    fills.push_back({target, area});
    screen_.fill(target, area, origin(target), clip(target), colour);
  }
  void drawIcon(HWND target, int x, int y, const IconResource& icon) override {
    icons.push_back({target, x, y, &icon});
  }

 private:
  RECT client(HWND target) const { return target == kWindow ? windowClient_ : screen_.bounds(); }
  POINT origin(HWND target) const { return POINT{client(target).left, client(target).top}; }
  // Nothing of a window the fixture does not have.
  sim::Region clip(HWND target) const {
    return target == kWindow || target == kDesktop ? sim::Region(client(target)) : sim::Region();
  }

  sim::Screen screen_;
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

// A window system on the fixture's screen, current on the calling thread while it lives.
struct FixtureSystem {
  explicit FixtureSystem(int width = 64, int height = 48) : screen(width, height) {}
  ScreenFixture screen;
  System system{screen, ""};
  TaskScope scope{system, nullptr};
};

}  // namespace tibo::win::fixture
