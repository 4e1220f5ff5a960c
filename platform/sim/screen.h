// The simulated display: one framebuffer that every window draws into, its colours, the desktop
// pattern and the transfer log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/sim/region.h"

namespace tibo::sim {

using win::Pixel;

// What the display can show: the colour count it reports (NUMCOLORS) and the
// colour it shows for a wanted one. An empty `nearest` shows every colour.
struct Display {
  int colours = 32767;
  std::function<Pixel(Pixel)> nearest;

  static Display trueColour();
  static Display monochrome();                         // 2 colours: black and white, by brightness
  static Display fourColour();                         // black, dark grey, light grey, white
  static Display palette(std::vector<Pixel> colours);  // the nearest palette entry
  static Display vga();                                // the 16 colours of a VGA display

  Pixel show(Pixel wanted) const { return nearest ? nearest(wanted) : wanted & 0xFFFFFF; }
};

// The desktop's own background before the display's colour mapping: a woven
// pattern of light and dark blocks with a fine gradient in every pixel, so
// that a pixel copied to a wrong place, or a trace left behind, shows.
Pixel desktopPattern(int x, int y);

enum class Access { Read, Write, Fill, Icon, DesktopPaint };

// One transfer between the program and the screen: the area asked for, in the
// target's client coordinates, and how many screen pixels it really touched.
struct AccessRecord {
  Access kind;
  win::HWND target;
  win::RECT area;
  long pixels;
  friend bool operator==(const AccessRecord&, const AccessRecord&) = default;
};

struct AccessTotals {
  long pixelsRead = 0;
  long pixelsWritten = 0;   // writes, fills and icons
  long desktopPainted = 0;  // pixels the desktop painted of its own background
  long transfers = 0;       // reads, writes, fills and icons
};

class Screen {
 public:
  // At `scale`, the desktop's pattern is drawn that many times larger, as a desktop at that
  // scale draws its own background.
  Screen(int width, int height, Display display, int scale = 1);

  int width() const { return width_; }
  int height() const { return height_; }
  const Display& display() const { return display_; }
  win::RECT bounds() const;

  Pixel pixel(int x, int y) const;  // 0 outside the screen
  const std::vector<Pixel>& pixels() const { return pixels_; }
  // The desktop background as this display shows it.
  Pixel desktopPixel(int x, int y) const {
    return display_.show(desktopPattern(x / scale_, y / scale_));
  }

  // Transfers of the program. `area` is in the target's client coordinates,
  // whose origin lies at `origin` on the screen; only screen pixels in `clip`
  // are touched, the rest is skipped (writes) or reads as black.
  void write(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
             const Pixel* pixels, int stride);
  void read(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
            Pixel* pixels, int stride);
  void fill(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
            Pixel colour);
  void drawIcon(win::HWND target, int x, int y, win::POINT origin, const Region& clip,
                const win::IconResource& icon);
  void paintDesktop(const Region& area);

  // The window system's own drawing (frames, captions): not logged.
  void paintOwn(const Region& area, Pixel colour);

  const std::vector<AccessRecord>& log() const { return log_; }
  void clearLog() { log_.clear(); }
  // Long runs may keep the totals only.
  void setLogging(bool on) { logging_ = on; }
  const AccessTotals& totals() const { return totals_; }

  bool savePng(const std::string& path) const;

 private:
  Pixel& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void record(Access kind, win::HWND target, const win::RECT& area, long pixels);

  int width_;
  int height_;
  int scale_;
  Display display_;
  std::vector<Pixel> pixels_;
  std::vector<AccessRecord> log_;
  bool logging_ = true;
  AccessTotals totals_;
};

}  // namespace tibo::sim
