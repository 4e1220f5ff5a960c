// Bitmaps and brushes: creation, selection into device contexts, deletion.
#include <cstring>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"

namespace tibo::win {

namespace {

// Larger requests fail, as a set-up step that can fail does: quietly, with 0.
constexpr int kMaxBitmapSide = 32767;
// 16777216 pixels, as in 4096 x 4096. The side limit alone is not enough: 32767 x 512 passes,
// 32767 x 513 does not.
constexpr long kMaxBitmapPixels = 1L << 24;

bool sizeAllowed(int width, int height) {
  // The sides are tested first, so the product is at most 32767 * 32767 = 1073676289, which fits
  // even a 32-bit long.
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         static_cast<long>(width) * height <= kMaxBitmapPixels;
}

// The size is checked before a handle is taken, so a refused request uses none up. The pixels
// start black, which is what a bitmap created without bits keeps.
HBITMAP newBitmap(System& system, int width, int height, bool monochrome) {
  if (!sizeAllowed(width, height)) return 0;
  const HBITMAP handle = system.handles().allocate(HandleKind::Bitmap);
  if (handle == 0) return 0;
  BitmapObject& bitmap = system.gdi().bitmaps[handle];
  bitmap.width = width;
  bitmap.height = height;
  bitmap.monochrome = monochrome;
  bitmap.pixels.assign(static_cast<std::size_t>(width) * height, kBlack);
  return handle;
}

// Rows of 1-bit pixels padded to whole 16-bit words, most significant bit leftmost.
void unpackMonochrome(BitmapObject& bitmap, const std::uint8_t* bits) {
  // Rounds the width up to whole words: 16 pixels take 2 bytes, 17 take (17 + 15) / 16 * 2 = 4.
  // Within a row, pixel 10 is in byte 1, shifted down by 7 - 2 = 5.
  const int rowBytes = (bitmap.width + 15) / 16 * 2;
  for (int y = 0; y < bitmap.height; ++y) {
    const std::uint8_t* row = bits + static_cast<std::size_t>(y) * rowBytes;
    Pixel* out = &bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width];
    for (int x = 0; x < bitmap.width; ++x)
      out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? kWhite : kBlack;
  }
}

// One 32-bit pixel (0x00RRGGBB) per pixel; rows are whole words already.
void copyColour(BitmapObject& bitmap, const std::uint8_t* bits) {
  // The caller's buffer must hold width * height whole pixels; nothing here can check its length.
  std::memcpy(bitmap.pixels.data(), bits, bitmap.pixels.size() * sizeof(Pixel));
  // The unused top byte may hold anything in the caller's data. It is cleared because pixels are
  // compared whole, for instance with kBlack.
  for (Pixel& p : bitmap.pixels) p &= kWhite;
}

BOOL deleteBitmap(System& system, HBITMAP handle, BitmapObject& bitmap) {
  // A bitmap still selected in a DC stays, since that DC keeps its handle and draws on it.
  if (bitmap.stock || bitmap.selectedIn != 0) return FALSE;
  // The erase destroys the object that `bitmap` refers to, so only the handle may be used from
  // here on.
  system.gdi().bitmaps.erase(handle);
  system.handles().release(handle);
  return TRUE;
}

BOOL deleteBrush(System& system, HBRUSH handle, BrushObject& brush) {
  // A brush can be in many DCs at once, so it carries a count where a bitmap carries a single DC.
  if (brush.stock || brush.selections > 0) return FALSE;
  system.gdi().brushes.erase(handle);
  system.handles().release(handle);
  return TRUE;
}

HGDIOBJ selectBitmap(System& system, HDC dcHandle, DcObject& dc, HBITMAP handle,
                     BitmapObject& bitmap) {
  if (dc.window != 0) return 0;  // a window DC draws on its window, not on a bitmap
  // Must come before the next test, which would otherwise refuse a bitmap because it is already
  // selected in this very DC.
  if (dc.bitmap == handle) return handle;
  // An ordinary bitmap belongs to one DC at a time. The stock bitmap is exempt, as every new
  // memory DC starts with it.
  if (!bitmap.stock && bitmap.selectedIn != 0) return 0;
  const HBITMAP previous = dc.bitmap;
  if (BitmapObject* old = findBitmap(system, previous)) old->selectedIn = 0;
  if (!bitmap.stock) bitmap.selectedIn = dcHandle;
  dc.bitmap = handle;
  return previous;
}

HGDIOBJ selectBrush(System& system, DcObject& dc, HBRUSH handle, BrushObject& brush) {
  const HBRUSH previous = dc.brush;
  // Selecting the current brush again leaves its count alone, so the count stays equal to the
  // number of DCs holding the brush.
  if (previous == handle) return handle;
  if (BrushObject* old = findBrush(system, previous)) --old->selections;
  ++brush.selections;
  dc.brush = handle;
  return previous;
}

}  // namespace

BitmapObject* findBitmap(System& system, HANDLE handle) {
  auto& map = system.gdi().bitmaps;
  auto it = handle == 0 ? map.end() : map.find(handle);
  return it == map.end() ? nullptr : &it->second;
}

BrushObject* findBrush(System& system, HANDLE handle) {
  auto& map = system.gdi().brushes;
  auto it = handle == 0 ? map.end() : map.find(handle);
  return it == map.end() ? nullptr : &it->second;
}

// Made on first use: a 1 x 1 monochrome bitmap, marked stock so that deleteBitmap refuses it and
// several DCs may hold it. If creation fails the stored handle stays 0 and the next call tries
// again.
HBITMAP stockBitmap(System& system) {
  GdiState& gdi = system.gdi();
  if (gdi.stockBitmap == 0) {
    gdi.stockBitmap = newBitmap(system, 1, 1, true);
    if (BitmapObject* bitmap = findBitmap(system, gdi.stockBitmap)) bitmap->stock = true;
  }
  return gdi.stockBitmap;
}

HBRUSH stockBrush(System& system) {
  GdiState& gdi = system.gdi();
  if (gdi.stockBrush == 0) {
    gdi.stockBrush = system.handles().allocate(HandleKind::Brush);
    // White, selected nowhere yet, and stock, so deleteBrush refuses it whatever its count.
    if (gdi.stockBrush != 0) gdi.brushes[gdi.stockBrush] = BrushObject{kWhite, 0, true};
  }
  return gdi.stockBrush;
}

// Counts live objects without the shared ones: stock bitmaps and brushes and cursors with no owner
// are left out. Window DCs are included, while freed DCs waiting in spareDcs are not, as their
// nodes have left the map.
GdiCounts gdiCounts(System& system) {
  const GdiState& gdi = system.gdi();
  GdiCounts counts;
  counts.deviceContexts = static_cast<int>(gdi.dcs.size());
  for (const auto& [handle, bitmap] : gdi.bitmaps) counts.bitmaps += bitmap.stock ? 0 : 1;
  for (const auto& [handle, brush] : gdi.brushes) counts.brushes += brush.stock ? 0 : 1;
  counts.icons = static_cast<int>(gdi.icons.size());
  for (const auto& [handle, cursor] : gdi.cursors) counts.cursors += cursor.owner != 0 ? 1 : 0;
  return counts;
}

// On failure *colour is left untouched, which lets patternFor preset white as its fallback. A null
// colour turns the call into a plain test for existence.
bool brushPixel(System& system, HBRUSH brush, Pixel* colour) {
  const BrushObject* object = findBrush(system, brush);
  if (object == nullptr) return false;
  if (colour != nullptr) *colour = object->colour;
  return true;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  System* system = currentSystem();
  // Only one plane is taken, at 1 or 32 bits per pixel; the depth decides both the bitmap's kind
  // and how the bits are read.
  if (system == nullptr || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return 0;
  const bool monochrome = bitsPerPixel == 1;
  const HBITMAP handle = newBitmap(*system, width, height, monochrome);
  if (handle == 0 || bits == nullptr) return handle;
  BitmapObject& bitmap = *findBitmap(*system, handle);
  const auto* bytes = static_cast<const std::uint8_t*>(bits);
  if (monochrome)
    unpackMonochrome(bitmap, bytes);
  else
    copyColour(bitmap, bytes);
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  const DcObject* object = findDc(*system, dc);
  if (object == nullptr) return 0;
  // A window DC gives a colour bitmap; a memory DC passes on the kind of the bitmap it holds. A
  // fresh memory DC still holds the monochrome stock bitmap, so the result is monochrome until a
  // colour bitmap is selected into it.
  bool monochrome = false;
  if (object->window == 0) {
    const BitmapObject* selected = findBitmap(*system, object->bitmap);
    monochrome = selected == nullptr || selected->monochrome;
  }
  return newBitmap(*system, width, height, monochrome);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  const HBRUSH handle = system->handles().allocate(HandleKind::Brush);
  if (handle == 0) return 0;
  system->gdi().brushes[handle] = BrushObject{pixelFromColorref(colour), 0, false};
  return handle;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  DcObject* context = findDc(*system, dc);
  if (context == nullptr) return 0;
  // The handle does not say what it names, so the maps are asked in turn, bitmaps first. The
  // return value is the object that was selected before, which the caller can select again to
  // restore the DC; 0 means that nothing changed.
  if (BitmapObject* bitmap = findBitmap(*system, object))
    return selectBitmap(*system, dc, *context, object, *bitmap);
  if (BrushObject* brush = findBrush(*system, object))
    return selectBrush(*system, *context, object, *brush);
  return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  System* system = currentSystem();
  if (system == nullptr) return FALSE;
  // Deletion succeeds only for an object that is neither stock nor selected, so a caller must
  // first select something else into the DC or delete the DC.
  if (BitmapObject* bitmap = findBitmap(*system, object))
    return deleteBitmap(*system, object, *bitmap);
  if (BrushObject* brush = findBrush(*system, object)) return deleteBrush(*system, object, *brush);
  return FALSE;
}

}  // namespace tibo::win
