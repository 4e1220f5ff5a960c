// Icon resources in the forms X wants: _NET_WM_ICON data, and a pixmap with a mask for WM_HINTS.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/resources.h"
#include "platform/x11/screen_transfer.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

using win::IconResource;

// _NET_WM_ICON: width, height, then the 0xAARRGGBB rows, one long each.
std::vector<long> netWmIconData(const IconResource& icon);
// The same, `size` pixels square, each pixel taken from the nearest one of the icon (no
// smoothing: the enlarged icon shows the same pixels, larger).
std::vector<long> enlargedIconData(const IconResource& icon, int size);
// What _NET_WM_ICON holds: the icon at its own size, then enlarged to 48, 64 and 128, for
// window managers and panels that show icons larger.
std::vector<long> netWmIconSet(const IconResource& icon);
// The icon as one bit a pixel, in XBM order: set where it is opaque and dark. ICCCM's icon
// pixmap is such a bitmap, which the window manager draws in its own two colours.
std::vector<unsigned char> darkBits(const IconResource& icon);
// A 1-bit plane in XBM order (least significant bit leftmost, rows padded to bytes): set where
// the icon is opaque.
std::vector<unsigned char> opaqueBits(const IconResource& icon);

// The server-side pictures of each icon, made once and kept until the display closes.
class IconPictures {
 public:
  struct Pictures {
    std::vector<long> netWmIcon;
    Pixmap colour = None;  // in the screen's depth, for drawing it ourselves
    Pixmap alpha = None;   // 32 bits deep with premultiplied alpha, where the screen has such
                           // a visual: for a window with alpha (kAlphaDepth)
    Pixmap bitmap = None;  // one bit deep, for WM_HINTS
    Pixmap mask = None;
    int width = 0;
    int height = 0;
  };

  IconPictures(Display* display, int screen, ScreenTransfer& transfer);
  ~IconPictures();
  IconPictures(const IconPictures&) = delete;
  IconPictures& operator=(const IconPictures&) = delete;

  const Pictures& of(const IconResource& icon);

 private:
  Display* display_;
  int screen_;
  ScreenTransfer& transfer_;
  std::unordered_map<const IconResource*, Pictures> cache_;
};

}  // namespace tibo::x11
