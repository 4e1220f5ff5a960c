// The simulated display: one framebuffer that every window draws into, its colours, the desktop
// pattern and the transfer log.
#include "platform/sim/screen.h"

#include <algorithm>
#include <limits>

#include "platform/png/png_writer.h"

namespace tibo::sim {

namespace {

// Keeps the simulated screen's pixels in one array and copies, fills and draws into it within a
// clip region. Colours pass through the display's mapping before they are stored, so reading back
// gives what the display shows, not what was asked for. Each operation cuts the clip to the screen
// first, because the pixel access behind it checks no range. The program's transfers and the
// desktop's repainting then report the pixels they touched to a shared log and totals, while the
// window system's own drawing leaves no record.
int brightness(Pixel p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100;
}

// Squared and unweighted, which is enough to rank colours: 0x808080 to 0xC0C0C0 is 3 * 64 * 64 =
// 12288. The top byte is ignored.
long distance(Pixel a, Pixel b) {
  const long dr = static_cast<long>((a >> 16) & 0xFF) - ((b >> 16) & 0xFF);
  const long dg = static_cast<long>((a >> 8) & 0xFF) - ((b >> 8) & 0xFF);
  const long db = static_cast<long>(a & 0xFF) - (b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// Calls visit(x, y, u, v) for every screen pixel (x, y) of `area` moved to the
// screen by `origin` that lies in `clip`; (u, v) is its place within `area`.
template <typename Visit>
long forEachPixel(const win::RECT& area, win::POINT origin, const Region& clip, Visit visit) {
  // With area.left 5 and origin.x 10 the area starts at screen x 15; if the clip begins at 20, the
  // first u visited is 5, so clipping doesn't shift the picture.
  const win::RECT onScreen = area.offset(origin.x, origin.y);
  long count = 0;
  const Region parts = clip.intersected(onScreen);
  for (const win::RECT& part : parts.rects()) {
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) visit(x, y, x - onScreen.left, y - onScreen.top);
    // The region's rectangles are disjoint, so their sizes add up to the number of visits.
    count += static_cast<long>(part.width()) * part.height();
  }
  return count;
}

}  // namespace

Display Display::trueColour() { return Display{}; }

// The threshold is inclusive: 0x808080 has brightness 128 and shows white, 0x7F7F7F shows black.
Display Display::monochrome() {
  return Display{2, [](Pixel p) { return brightness(p) >= 128 ? Pixel{0xFFFFFF} : Pixel{0}; }};
}

Display Display::fourColour() {
  Display d = palette({0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF});
  return d;
}

Display Display::palette(std::vector<Pixel> colours) {
  // Taken before the lambda moves the vector away.
  const int count = static_cast<int>(colours.size());
  return Display{count, [colours = std::move(colours)](Pixel wanted) {
                   Pixel best = 0;
                   long bestDistance = std::numeric_limits<long>::max();
                   for (Pixel c : colours) {
                     const long d = distance(c, wanted);
                     // Strictly less, so the earlier entry wins a tie: in fourColour, 0x404040 is
                     // 12288 from both black and 0x808080 and shows black. An empty palette shows
                     // black for everything.
                     if (d < bestDistance) {
                       bestDistance = d;
                       best = c;
                     }
                   }
                   return best;
                 }};
}

Display Display::vga() {
  return palette({0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF});
}

// Blocks are 4 x 4 pixels, and fine runs from 0 to 31, so no channel leaves its byte. At (4, 0)
// the block is light and fine is 28, giving 0xBCC0C4.
Pixel desktopPattern(int x, int y) {
  const bool light = (((x >> 2) + (y >> 2)) & 1) != 0;
  const int fine = (x * 7 + y * 13) & 0x1F;
  const int r = light ? 0xA0 + fine : 0x10 + fine;
  const int g = light ? 0xC0 + (y & 0x1F) : 0x30 + (x & 0x1F);
  const int b = light ? 0xE0 - fine : 0x70 + fine;
  return static_cast<Pixel>((r << 16) | (g << 8) | b);
}

// The sizes and scale are raised to at least 1, which keeps the array non-empty and the division
// in desktopPixel valid. The array's size is built from the members, so they must stay declared
// before it.
Screen::Screen(int width, int height, Display display, int scale)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      scale_(std::max(scale, 1)),
      display_(std::move(display)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) at(x, y) = desktopPixel(x, y);
}

win::RECT Screen::bounds() const { return wrappedRect(0, 0, width_, height_); }

Pixel Screen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Totals grow even with logging off. Desktop painting returns early, so it counts neither as a
// transfer nor as pixels written; fills and icons count as written.
void Screen::record(Access kind, win::HWND target, const win::RECT& area, long pixels) {
  if (logging_) log_.push_back(AccessRecord{kind, target, area, pixels});
  if (kind == Access::DesktopPaint) {
    totals_.desktopPainted += pixels;
    return;
  }
  ++totals_.transfers;
  if (kind == Access::Read)
    totals_.pixelsRead += pixels;
  else
    totals_.pixelsWritten += pixels;
}

// The stride is in pixels and may exceed the area's width. The record keeps the whole area asked
// for, but counts only the pixels that passed the clip.
void Screen::write(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
                   const Pixel* pixels, int stride) {
  const Region inside = clip.intersected(bounds());
  const long count = forEachPixel(area, origin, inside, [&](int x, int y, int u, int v) {
    at(x, y) = display_.show(pixels[static_cast<std::size_t>(v) * stride + u]);
  });
  record(Access::Write, target, area, count);
}

void Screen::read(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
                  Pixel* pixels, int stride) {
  const int w = area.width(), h = area.height();
  // Blackens the full area first, so that parts outside the clip or the screen don't keep the
  // caller's old values. Anything between the width and the stride is left alone.
  for (int v = 0; v < h; ++v)
    std::fill_n(pixels + static_cast<std::size_t>(v) * stride, std::max(w, 0), Pixel{0});
  const Region inside = clip.intersected(bounds());
  const long count = forEachPixel(area, origin, inside, [&](int x, int y, int u, int v) {
    pixels[static_cast<std::size_t>(v) * stride + u] = at(x, y);
  });
  record(Access::Read, target, area, count);
}

void Screen::fill(win::HWND target, const win::RECT& area, win::POINT origin, const Region& clip,
                  Pixel colour) {
  // Mapped once here, as a palette search for each pixel would give the same colour.
  const Pixel shown = display_.show(colour);
  const Region inside = clip.intersected(bounds());
  const long count =
      forEachPixel(area, origin, inside, [&](int x, int y, int, int) { at(x, y) = shown; });
  record(Access::Fill, target, area, count);
}

void Screen::drawIcon(win::HWND target, int x, int y, win::POINT origin, const Region& clip,
                      const win::IconResource& icon) {
  const win::RECT area = wrappedRect(x, y, x + icon.width, y + icon.height);
  const Region inside = clip.intersected(bounds());
  // Counted separately, since forEachPixel also counts the transparent pixels that are skipped
  // here.
  long count = 0;
  forEachPixel(area, origin, inside, [&](int sx, int sy, int u, int v) {
    const std::uint32_t argb = icon.argb[static_cast<std::size_t>(v) * icon.width + u];
    if ((argb >> 24) == 0) return;  // transparent: the screen shows through
    at(sx, sy) = display_.show(argb & 0xFFFFFF);
    ++count;
  });
  record(Access::Icon, target, area, count);
}

void Screen::paintDesktop(const Region& area) {
  const Region inside = area.intersected(bounds());
  for (const win::RECT& part : inside.rects())
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) at(x, y) = desktopPixel(x, y);
  // The bounds may enclose more than was painted; the pixel count is the exact area. An empty
  // region is still logged, with 0 pixels.
  record(Access::DesktopPaint, 0, inside.bounds(), inside.area());
}

void Screen::paintOwn(const Region& area, Pixel colour) {
  const Pixel shown = display_.show(colour);
  const Region inside = area.intersected(bounds());
  for (const win::RECT& part : inside.rects())
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x) at(x, y) = shown;
}

// Saves the colours as shown, after the display's mapping, and passes on false when no picture
// could be written.
bool Screen::savePng(const std::string& path) const {
  return platform::writePng(path, width_, height_, pixels_.data());
}

}  // namespace tibo::sim
