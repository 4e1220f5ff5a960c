// Cursor resources as X cursors, made once each and kept until the display closes.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/resources.h"

#include <X11/Xlib.h>

namespace tibo::x11 {

using win::CursorResource;

// The two bitmaps of an X pixmap cursor, in XBM order (least significant bit leftmost, rows
// padded to bytes). `source` set: white, clear: black; `mask` set: the pixel is drawn. X cannot
// invert the screen, so the inverting pixels are drawn black.
struct CursorPlanes {
  std::vector<unsigned char> source;
  std::vector<unsigned char> mask;
};
CursorPlanes cursorPlanes(const CursorResource& cursor);

// The master pointers of the display (XInput 2), empty without the extension.
std::vector<int> masterPointers(Display* display);

// Shows `cursor` over the root. A cursor some client has set on the root for a pointer device
// (XIDefineCursor; some window managers do) wins over the window's own cursor, so both are set.
void defineRootCursor(Display* display, Window root, const std::vector<int>& pointers,
                      Cursor cursor);

// Leaves the root without a cursor of its own, for the window and for each pointer device: the
// server's default shows over the desktop again. Every cursor a program sets goes when it
// ends, and one left on the root then shows to other programs as a cursor they cannot read.
void undefineRootCursor(Display* display, Window root, const std::vector<int>& pointers);

class CursorCache {
 public:
  CursorCache(Display* display, Window root);
  ~CursorCache();
  CursorCache(const CursorCache&) = delete;
  CursorCache& operator=(const CursorCache&) = delete;

  // nullptr is the standard arrow.
  Cursor of(const CursorResource* cursor);

 private:
  Cursor make(const CursorResource& cursor);

  Display* display_;
  Window root_;
  Cursor arrow_ = None;
  std::unordered_map<const CursorResource*, Cursor> cache_;
};

}  // namespace tibo::x11
