// How the screen's visual stores a colour: conversion between our 0x00RRGGBB pixels and X pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/backend.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

using win::Pixel;

// The depth of the true-colour visuals that have an alpha channel besides red, green and blue.
constexpr int kAlphaDepth = 32;

// The screen's 32-bit true-colour visual with alpha in the top byte and our red, green and
// blue below it, or nullptr.
Visual* alphaVisualOf(Display* display, int screen);

// One channel of a true-colour visual: where its bits sit in an X pixel.
struct Channel {
  int shift = 0;
  int bits = 0;

  static Channel fromMask(unsigned long mask);
  unsigned long encode(unsigned value8) const;  // 0..255, rounded to the channel's bits
  unsigned decode(unsigned long pixel) const;   // back to 0..255
};

class PixelFormat {
 public:
  // A true-colour (or direct-colour) visual with the given masks.
  static PixelFormat trueColour(unsigned long red, unsigned long green, unsigned long blue);
  // An indexed visual (PseudoColor, StaticColor, GrayScale, StaticGray) with these entries.
  static PixelFormat indexed(std::vector<Pixel> entries);
  // The default visual of `screen`, reading the colormap of an indexed one.
  static PixelFormat ofScreen(Display* display, int screen);

  // True colour: 32767, so programs see a colourful display; indexed: the number of entries.
  int colourCount() const;
  Pixel nearest(Pixel wanted) const { return decode(encode(wanted)); }
  unsigned long encode(Pixel pixel) const;
  Pixel decode(unsigned long native) const;
  // The usual 8-8-8 layout in the low 24 bits, which lets whole rows be copied unchanged.
  bool isPlainRgb() const;

 private:
  unsigned long nearestEntry(Pixel pixel) const;

  bool trueColour_ = true;
  Channel red_, green_, blue_;
  std::vector<Pixel> entries_;
  // Indexed visuals only: recent answers of the nearest-entry search, by a hash of the colour.
  struct CacheSlot {
    Pixel colour = 0xFFFFFFFF;
    unsigned long index = 0;
  };
  mutable std::vector<CacheSlot> cache_;
};

}  // namespace tibo::x11
