// Conversion between 0x00RRGGBB pixels and the pixels of the screen's visual.
#include "platform/x11/pixel_format.h"

#include <algorithm>
#include <limits>

#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// Maps colours to X pixels and back in two ways. On a true-colour visual, encode and decode scale
// the three channels by the shifts and widths that Channel::fromMask read from the masks. On an
// indexed one, encode searches entries_ for the nearest colour and remembers the answer in cache_,
// while decode is a plain lookup. The factories set trueColour_, which picks the way for later
// calls.
constexpr int kCacheSize = 4096;
constexpr int kMaxIndexedEntries = 4096;
}  // namespace

// A mask of 0xF800 gives shift 11 and bits 5. Zero has to return early, since the first loop would
// never meet a set bit. The set bits must be contiguous, as counting stops at the first gap.
Channel Channel::fromMask(unsigned long mask) {
  Channel channel;
  if (mask == 0) return channel;
  while (!(mask & 1)) {
    mask >>= 1;
    ++channel.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++channel.bits;
  }
  return channel;
}

// Adding 127 before the division rounds to nearest: with 5 bits, 128 becomes (128 * 31 + 127) /
// 255 = 16. A value8 above 255 would spill into the neighbouring bits.
unsigned long Channel::encode(unsigned value8) const {
  if (bits == 0) return 0;
  const unsigned long top = (1UL << bits) - 1;
  return ((value8 * top + 127) / 255) << shift;
}

// The round trip is lossy: the 5-bit 16 comes back as (16 * 255 + 15) / 31 = 132, though 0 and the
// full value come back as 0 and 255.
unsigned Channel::decode(unsigned long pixel) const {
  if (bits == 0) return 0;
  const unsigned long top = (1UL << bits) - 1;
  const unsigned long value = (pixel >> shift) & top;
  return static_cast<unsigned>((value * 255 + top / 2) / top);
}

PixelFormat PixelFormat::trueColour(unsigned long red, unsigned long green, unsigned long blue) {
  PixelFormat format;
  format.trueColour_ = true;
  format.red_ = Channel::fromMask(red);
  format.green_ = Channel::fromMask(green);
  format.blue_ = Channel::fromMask(blue);
  return format;
}

PixelFormat PixelFormat::indexed(std::vector<Pixel> entries) {
  PixelFormat format;
  format.trueColour_ = false;
  // Keeps nearestEntry from answering index 0 for a list that has no entry there.
  if (entries.empty()) entries = {0x000000, 0xFFFFFF};
  format.entries_ = std::move(entries);
  format.cache_.resize(kCacheSize);
  return format;
}

PixelFormat PixelFormat::ofScreen(Display* display, int screen) {
  Visual* visual = DefaultVisual(display, screen);
  if (visual->c_class == TrueColor || visual->c_class == DirectColor)
    return trueColour(visual->red_mask, visual->green_mask, visual->blue_mask);

  const int count = std::clamp(visual->map_entries, 2, kMaxIndexedEntries);
  std::vector<XColor> colours(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    colours[static_cast<std::size_t>(i)].pixel = static_cast<unsigned long>(i);
  XQueryColors(display, DefaultColormap(display, screen), colours.data(), count);
  std::vector<Pixel> entries;
  entries.reserve(colours.size());
  // Entry i must describe pixel i, because nearestEntry's index is used as the X pixel itself. X
  // gives 16 bits a channel, of which the upper 8 are kept.
  for (const XColor& c : colours)
    entries.push_back((static_cast<Pixel>(c.red >> 8) << 16) |
                      (static_cast<Pixel>(c.green >> 8) << 8) | (c.blue >> 8));
  return indexed(std::move(entries));
}

int PixelFormat::colourCount() const {
  return trueColour_ ? 32767 : static_cast<int>(entries_.size());
}

bool PixelFormat::isPlainRgb() const {
  return trueColour_ && red_.shift == 16 && red_.bits == 8 && green_.shift == 8 &&
         green_.bits == 8 && blue_.shift == 0 && blue_.bits == 8;
}

unsigned long PixelFormat::encode(Pixel pixel) const {
  if (!trueColour_) return nearestEntry(pixel & 0xFFFFFF);
  return red_.encode((pixel >> 16) & 0xFF) | green_.encode((pixel >> 8) & 0xFF) |
         blue_.encode(pixel & 0xFF);
}

Pixel PixelFormat::decode(unsigned long native) const {
  if (!trueColour_) return native < entries_.size() ? entries_[native] : 0;
  return (static_cast<Pixel>(red_.decode(native)) << 16) |
         (static_cast<Pixel>(green_.decode(native)) << 8) | blue_.decode(native);
}

unsigned long PixelFormat::nearestEntry(Pixel pixel) const {
  CacheSlot& slot = cache_[((pixel * 2654435761U) >> 20) % kCacheSize];
  // An unused slot holds 0xFFFFFFFF, which cannot match, since encode masks the colour to 24 bits.
  // Colours that share a slot overwrite each other and are searched again.
  if (slot.colour == pixel) return slot.index;
  auto distance = [pixel](Pixel entry) {
    const int dr = static_cast<int>((entry >> 16) & 0xFF) - static_cast<int>((pixel >> 16) & 0xFF);
    const int dg = static_cast<int>((entry >> 8) & 0xFF) - static_cast<int>((pixel >> 8) & 0xFF);
    const int db = static_cast<int>(entry & 0xFF) - static_cast<int>(pixel & 0xFF);
    return dr * dr + dg * dg + db * db;
  };
  unsigned long best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int d = distance(entries_[i]);
    // The strict comparison gives a tie to the lowest index.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  slot = {pixel, best};
  return best;
}

Visual* alphaVisualOf(Display* display, int screen) {
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.depth = kAlphaDepth;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                      &wanted, &count);
  Visual* visual = nullptr;
  for (int i = 0; i < count && !visual; ++i)
    if (found[i].red_mask == 0xFF0000 && found[i].green_mask == 0xFF00 &&
        found[i].blue_mask == 0xFF)
      visual = found[i].visual;
  // The list is the caller's to free, but the Visual it points to belongs to the display and
  // outlives it.
  if (found) XFree(found);
  return visual;
}

}  // namespace tibo::x11
