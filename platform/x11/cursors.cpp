// Cursor resources (AND and XOR planes) turned into X pixmap cursors.
#include "platform/x11/cursors.h"

#include <algorithm>

#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>

namespace tibo::x11 {

namespace {
// Resource planes: most significant bit leftmost, rows of win::cursorRowBytes.
bool bitAt(const std::uint8_t* plane, int rowBytes, int x, int y) {
  // Column 10 is in byte 1 of its row, and is brought down by 7 - 2 = 5 bits.
  return (plane[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}
}  // namespace

CursorPlanes cursorPlanes(const CursorResource& cursor) {
  CursorPlanes planes;
  const int width = std::max(cursor.width, 0);
  const int resourceRowBytes = win::cursorRowBytes(width);
  const int height = std::max(cursor.height, 0);
  // The X rows have their own length, apart from the resource's: a width of 10 takes (10 + 7) / 8
  // = 2 bytes.
  const int rowBytes = (width + 7) / 8;
  planes.source.assign(static_cast<std::size_t>(rowBytes * height), 0);
  planes.mask.assign(static_cast<std::size_t>(rowBytes * height), 0);
  // Without both planes the result keeps its size but stays all zero, which is a wholly
  // transparent cursor.
  if (!cursor.andPlane || !cursor.xorPlane) return planes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool andBit = bitAt(cursor.andPlane, resourceRowBytes, x, y);
      const bool xorBit = bitAt(cursor.xorPlane, resourceRowBytes, x, y);
      const auto bit = static_cast<unsigned char>(1 << (x % 8));
      const std::size_t at = static_cast<std::size_t>(y * rowBytes + x / 8);
      // AND 1 with XOR 0 leaves the mask clear. AND 0 is drawn, black for XOR 0 and white for XOR
      // 1. AND 1 with XOR 1 inverts on the original scheme, and here sets the mask alone.
      if (!andBit || xorBit) planes.mask[at] |= bit;    // everything but transparent
      if (!andBit && xorBit) planes.source[at] |= bit;  // white
    }
  }
  return planes;
}

std::vector<int> masterPointers(Display* display) {
  std::vector<int> pointers;
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return pointers;
  // 2.2, as the pointer watch wants it: the server keeps the version a client names first.
  int major = 2, minor = 2;
  if (XIQueryVersion(display, &major, &minor) != Success) return pointers;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllMasterDevices, &count);
  // The query returns master keyboards too, and only pointers can show a cursor.
  for (int i = 0; i < count; ++i)
    if (devices[i].use == XIMasterPointer) pointers.push_back(devices[i].deviceid);
  if (devices) XIFreeDeviceInfo(devices);
  return pointers;
}

void defineRootCursor(Display* display, Window root, const std::vector<int>& pointers,
                      Cursor cursor) {
  XDefineCursor(display, root, cursor);
  for (int pointer : pointers) XIDefineCursor(display, pointer, root, cursor);
}

void undefineRootCursor(Display* display, Window root, const std::vector<int>& pointers) {
  XUndefineCursor(display, root);
  for (int pointer : pointers) XIUndefineCursor(display, pointer, root);
}

CursorCache::CursorCache(Display* display, Window root) : display_(display), root_(root) {}

CursorCache::~CursorCache() {
  // The cursors are freed through the display, so the cache must be destroyed before the display
  // is closed.
  for (auto& [resource, cursor] : cache_) XFreeCursor(display_, cursor);
  if (arrow_ != None) XFreeCursor(display_, arrow_);
}

Cursor CursorCache::of(const CursorResource* cursor) {
  // A resource without a size shares the arrow, which is made at its first use. This also keeps
  // make() to positive sizes, which its pixmaps and its hot spot clamp need.
  if (!cursor || cursor->width <= 0 || cursor->height <= 0) {
    if (arrow_ == None) arrow_ = XCreateFontCursor(display_, XC_left_ptr);
    return arrow_;
  }
  // The key is the resource's address, not its contents: a resource changed in place, or another
  // one later put at the same address, would get the old cursor.
  auto found = cache_.find(cursor);
  if (found != cache_.end()) return found->second;
  return cache_.emplace(cursor, make(*cursor)).first->second;
}

Cursor CursorCache::make(const CursorResource& cursor) {
  const CursorPlanes planes = cursorPlanes(cursor);
  const auto width = static_cast<unsigned>(std::max(cursor.width, 0));
  const auto height = static_cast<unsigned>(cursor.height);
  Pixmap source = XCreateBitmapFromData(
      display_, root_, reinterpret_cast<const char*>(planes.source.data()), width, height);
  Pixmap mask = XCreateBitmapFromData(
      display_, root_, reinterpret_cast<const char*>(planes.mask.data()), width, height);
  XColor white{};
  white.red = white.green = white.blue = 0xFFFF;
  white.flags = DoRed | DoGreen | DoBlue;
  XColor black{};
  black.flags = DoRed | DoGreen | DoBlue;
  // X refuses a hot spot outside the source pixmap, so it is moved to the nearest edge: in a
  // cursor 32 wide, 40 becomes 31.
  const auto hotX = static_cast<unsigned>(std::clamp(cursor.hotX, 0, static_cast<int>(width) - 1));
  const auto hotY = static_cast<unsigned>(std::clamp(cursor.hotY, 0, static_cast<int>(height) - 1));
  Cursor made = XCreatePixmapCursor(display_, source, mask, &white, &black, hotX, hotY);
  // The cursor no longer needs its pixmaps once it is created, so they are freed here and only the
  // cursor is left to the cache.
  XFreePixmap(display_, source);
  XFreePixmap(display_, mask);
  return made;
}

}  // namespace tibo::x11
