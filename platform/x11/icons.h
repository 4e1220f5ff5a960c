// Icon resources in the forms X wants: _NET_WM_ICON data, and a pixmap with a mask for WM_HINTS.
#pragma once

#include <X11/Xlib.h>

#include <unordered_map>
#include <vector>

#include "platform/resources.h"
#include "platform/x11/screen_transfer.h"

namespace tibo::x11 {

using win::IconResource;

// _NET_WM_ICON: width, height, then the 0xAARRGGBB rows, one long each.
std::vector<long> netWmIconData(const IconResource& icon);
// A 1-bit plane in XBM order (least significant bit leftmost, rows padded to bytes): set where
// the icon is opaque.
std::vector<unsigned char> opaqueBits(const IconResource& icon);

// The server-side pictures of each icon, made once and kept until the display closes.
class IconPictures {
 public:
  struct Pictures {
    std::vector<long> netWmIcon;
    Pixmap colour = None;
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
