// Icon resources turned into _NET_WM_ICON data and server pixmaps with masks.
#include "platform/x11/icons.h"

#include <bit>
#include <cstdint>

#include "platform/x11/pixel_format.h"

#include <X11/Xutil.h>

namespace tibo::x11 {

namespace {
// Turns an icon's ARGB pixels into client-side arrays and server pixmaps, and keeps both per icon.
// The first request for an icon goes through `IconPictures::of`, which builds the property data,
// then the colour, alpha, mask and bitmap pixmaps, and caches them; later requests return the
// cached entry. An icon without size or pixels yields empty property data, and that emptiness is
// what stops the pixmaps from being made. The pixmaps live until the cache is destroyed, so the
// display must still be open then.
bool isOpaque(std::uint32_t argb) { return (argb >> 24) != 0; }

bool isDark(std::uint32_t argb) {
  const unsigned red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
  // The weights add up to 1000, so the result stays within 0 to 255: pure red gives 76 and is
  // dark, pure green gives 149 and is not. See-through pixels do not count as dark, whatever
  // colour they carry.
  return isOpaque(argb) && (red * 299 + green * 587 + blue * 114) / 1000 < 128;
}

constexpr int kEnlargedSizes[] = {48, 64, 128};

// One bit a pixel where `set` holds, rows padded to bytes, least significant bit leftmost.
template <typename Set>
std::vector<unsigned char> bitsWhere(const IconResource& icon, Set set) {
  // Rounded up to whole bytes: 32 pixels take 4 bytes, 33 take 5. With 4-byte rows, pixel (10, 1)
  // lands in byte 5, as the bit of value 4.
  const int rowBytes = (icon.width + 7) / 8;
  std::vector<unsigned char> bits(static_cast<std::size_t>(rowBytes * std::max(icon.height, 0)), 0);
  if (!icon.argb) return bits;
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width; ++x)
      if (set(icon.argb[y * icon.width + x]))
        bits[static_cast<std::size_t>(y * rowBytes + x / 8)] |=
            static_cast<unsigned char>(1 << (x % 8));
  return bits;
}
}  // namespace

std::vector<long> netWmIconData(const IconResource& icon) {
  std::vector<long> data;
  if (icon.width <= 0 || icon.height <= 0 || !icon.argb) return data;
  const std::size_t count =
      static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
  data.reserve(2 + count);
  data.push_back(icon.width);
  data.push_back(icon.height);
  // Xlib takes 32-bit property items as longs, even where a long has 64 bits, so the pixels are
  // widened one by one rather than copied as a block.
  for (std::size_t i = 0; i < count; ++i) data.push_back(static_cast<long>(icon.argb[i]));
  return data;
}

std::vector<long> enlargedIconData(const IconResource& icon, int size) {
  std::vector<long> data;
  if (icon.width <= 0 || icon.height <= 0 || !icon.argb || size <= 0) return data;
  data.reserve(2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  data.push_back(size);
  data.push_back(size);
  // The source row is cut to a whole number before it is multiplied by the width; otherwise the
  // index would drift into the middle of a row. From 32 to 48 pixels, columns 0 to 5 read source
  // columns 0, 0, 1, 2, 2, 3, and column 47 reads 31.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      data.push_back(static_cast<long>(
          icon.argb[(y * icon.height / size) * icon.width + x * icon.width / size]));
  return data;
}

std::vector<long> netWmIconSet(const IconResource& icon) {
  std::vector<long> data = netWmIconData(icon);
  if (data.empty()) return data;
  for (int size : kEnlargedSizes) {
    // Only sizes above the icon's longer side are added: a 32 by 32 icon gets all three, a 64 by
    // 64 one just 128. The blocks follow one another, each led by its own width and height, which
    // is how a reader finds the next.
    if (size <= std::max(icon.width, icon.height)) continue;
    const std::vector<long> enlarged = enlargedIconData(icon, size);
    data.insert(data.end(), enlarged.begin(), enlarged.end());
  }
  return data;
}

std::vector<unsigned char> opaqueBits(const IconResource& icon) {
  return bitsWhere(icon, isOpaque);
}

std::vector<unsigned char> darkBits(const IconResource& icon) { return bitsWhere(icon, isDark); }

namespace {
// The icon in a pixmap of the screen's alpha visual, premultiplied as X's Render wants; None
// where the screen has no such visual.
Pixmap alphaPixmapOf(Display* display, int screen, const IconResource& icon) {
  Visual* visual = alphaVisualOf(display, screen);
  if (!visual) return None;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(icon.width * icon.height));
  // Colour channels are scaled by alpha before they are shifted back into place: 0x80FF4000
  // becomes 0x80802000. The pixel pointer is not checked here; `of` calls this only once the icon
  // has passed the checks in `netWmIconData`.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t argb = icon.argb[i], alpha = argb >> 24;
    const auto channel = [&](int shift) { return ((argb >> shift) & 0xFF) * alpha / 255 << shift; };
    pixels[i] = alpha << 24 | channel(16) | channel(8) | channel(0);
  }
  const auto width = static_cast<unsigned>(icon.width), height = static_cast<unsigned>(icon.height);
  const Pixmap pixmap =
      XCreatePixmap(display, RootWindow(display, screen), width, height, kAlphaDepth);
  XImage* image = XCreateImage(display, visual, kAlphaDepth, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels.data()), width, height, 32, 0);
  if (image) {
    // The pixels were written as host integers, so the image is declared in the host's order; Xlib
    // then swaps the bytes if the server's order differs.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    image->data = nullptr;  // the vector's
    XDestroyImage(image);
  }
  return pixmap;
}
}  // namespace

IconPictures::IconPictures(Display* display, int screen, ScreenTransfer& transfer)
    : display_(display), screen_(screen), transfer_(transfer) {}

IconPictures::~IconPictures() {
  for (auto& [icon, pictures] : cache_) {
    if (pictures.colour != None) XFreePixmap(display_, pictures.colour);
    if (pictures.alpha != None) XFreePixmap(display_, pictures.alpha);
    if (pictures.bitmap != None) XFreePixmap(display_, pictures.bitmap);
    if (pictures.mask != None) XFreePixmap(display_, pictures.mask);
  }
}

const IconPictures::Pictures& IconPictures::of(const IconResource& icon) {
  // The key is the icon's address, not its contents: an icon has to stay in place and unchanged
  // while this cache lives. Returned references outlast later insertions, since an unordered_map
  // does not move its elements when it grows.
  auto found = cache_.find(&icon);
  if (found != cache_.end()) return found->second;

  Pictures pictures;
  pictures.netWmIcon = netWmIconSet(icon);
  if (!pictures.netWmIcon.empty()) {
    const Window root = RootWindow(display_, screen_);
    pictures.width = icon.width;
    pictures.height = icon.height;
    pictures.colour = XCreatePixmap(display_, root, static_cast<unsigned>(icon.width),
                                    static_cast<unsigned>(icon.height),
                                    static_cast<unsigned>(DefaultDepth(display_, screen_)));
    std::vector<Pixel> pixels(static_cast<std::size_t>(icon.width * icon.height));
    // See-through pixels become black here; this pixmap has no alpha, so it is the mask that tells
    // them from black pixels of the icon.
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = isOpaque(icon.argb[i]) ? (icon.argb[i] & 0xFFFFFF) : 0;
    GC gc = XCreateGC(display_, pictures.colour, 0, nullptr);
    transfer_.putWithRequests(pictures.colour, gc, 0, 0, icon.width, icon.height, pixels.data(),
                              icon.width);
    XFreeGC(display_, gc);
    // XCreateBitmapFromData expects the very layout `bitsWhere` produces, and the bits are needed
    // only during the call, so temporary vectors will do.
    const auto bitmapOf = [&](const std::vector<unsigned char>& bits) {
      return XCreateBitmapFromData(display_, root, reinterpret_cast<const char*>(bits.data()),
                                   static_cast<unsigned>(icon.width),
                                   static_cast<unsigned>(icon.height));
    };
    pictures.alpha = alphaPixmapOf(display_, screen_, icon);
    pictures.mask = bitmapOf(opaqueBits(icon));
    pictures.bitmap = bitmapOf(darkBits(icon));
    transfer_.link().syncWithMain(display_);  // icons are drawn into windows with the drawing
  }
  // An unusable icon is cached too, with its pixmaps left at None, so it is not examined again;
  // `IconWindow::show` returns early on such an entry.
  return cache_.emplace(&icon, std::move(pictures)).first->second;
}

}  // namespace tibo::x11
