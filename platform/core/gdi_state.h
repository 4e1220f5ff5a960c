// The graphics objects of one window system: bitmaps, brushes, device contexts, icons, cursors.
#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/system.h"
#include "platform/core/text_font.h"

namespace tibo::win {

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// A bitmap's pixels, rows top to bottom. A monochrome bitmap keeps its bits as
// kBlack (0) and kWhite (1), so that it meets colour surfaces without a table.
struct BitmapObject {
  int width = 0;
  int height = 0;
  bool monochrome = false;
  std::vector<Pixel> pixels;
  HDC selectedIn = 0;  // the memory DC holding it; never set for the stock bitmap
  bool stock = false;
};

struct BrushObject {
  Pixel colour = kWhite;
  int selections = 0;  // how many DCs hold it
  bool stock = false;
};

struct DcObject {
  HWND window = 0;  // 0: a memory DC
  bool clipped = false;
  RECT clip;           // window DCs: client coordinates
  HBITMAP bitmap = 0;  // memory DCs: always one, the stock 1x1 monochrome bitmap at first
  HBRUSH brush = 0;    // always one, the stock white brush at first
  Pixel text = kBlack;
  Pixel background = kWhite;
};

struct IconObject {
  const IconResource* resource = nullptr;
  HINSTANCE owner = 0;
};

// The system arrow has no resource and no owner.
struct CursorObject {
  const CursorResource* resource = nullptr;
  HINSTANCE owner = 0;
};

struct GdiState {
  std::unordered_map<HANDLE, BitmapObject> bitmaps;
  std::unordered_map<HANDLE, BrushObject> brushes;
  std::unordered_map<HANDLE, DcObject> dcs;
  // Nodes of freed DCs, kept for the next one: a window DC is taken and given
  // back at every draw, and that must not allocate.
  std::vector<std::unordered_map<HANDLE, DcObject>::node_type> spareDcs;
  std::unordered_map<HANDLE, IconObject> icons;
  std::unordered_map<HANDLE, CursorObject> cursors;
  // Made on first use, kept for the life of the system.
  HBITMAP stockBitmap = 0;
  HBRUSH stockBrush = 0;
  HCURSOR arrowCursor = 0;
  // Scratch rows for transfers through the backend: they grow and stay, so a
  // steady stream of draws allocates nothing.
  std::vector<Pixel> sourceScratch;
  std::vector<Pixel> destinationScratch;
  std::unique_ptr<TextFont> textFont;  // the dialogs' font, opened on first use
  // The same at the backend's pixel scale, where that is more than 1 (one scale a system).
  std::unique_ptr<TextFont> fineTextFont;
  std::unique_ptr<TextFont> menuFont;  // the backend's font for menus, when it has one
};

// A task ended: the icons and cursors loaded from its resources go with it.
void gdiTaskEnded(System& system, Task& task);

// Live objects made by the program (stock objects not counted): what a test
// checks is back to zero after the objects have been deleted.
struct GdiCounts {
  int deviceContexts = 0;  // memory and window DCs
  int bitmaps = 0;
  int brushes = 0;
  int icons = 0;
  int cursors = 0;
  friend bool operator==(const GdiCounts&, const GdiCounts&) = default;
};
GdiCounts gdiCounts(System& system);

// ---- Shared by the graphics sources ----

BitmapObject* findBitmap(System& system, HANDLE handle);
BrushObject* findBrush(System& system, HANDLE handle);
DcObject* findDc(System& system, HANDLE handle);
HBITMAP stockBitmap(System& system);
HBRUSH stockBrush(System& system);
// A new DC holding the stock brush (and, for a memory DC, the stock bitmap).
HDC newDc(System& system, HWND window, const RECT* clip);
// Deselects what `dc` holds and frees it.
void freeDc(System& system, HDC dc);

// How a colour meets a monochrome surface: the background colour is 1 (white), anything else 0.
constexpr Pixel monochromeOf(Pixel colour, Pixel background) {
  return colour == background ? kWhite : kBlack;
}

// One raster operation: its code and its formula on destination, source and pattern pixels.
struct RasterOp {
  DWORD code;
  const char* name;
  Pixel (*apply)(Pixel d, Pixel s, Pixel p);
};
std::span<const RasterOp> rasterOps();
const RasterOp* findRasterOp(DWORD code);  // nullptr for a code the table does not hold

// Which operands a code reads, from its truth table (bits 16..23, indexed by P*4 + S*2 + D).
constexpr bool ropDependsOn(DWORD code, int operandBit) {
  const DWORD table = (code >> 16) & 0xFF;
  for (int index = 0; index < 8; ++index)
    if (((table >> index) & 1) != ((table >> (index ^ operandBit)) & 1)) return true;
  return false;
}
constexpr bool ropUsesDestination(DWORD code) { return ropDependsOn(code, 1); }
constexpr bool ropUsesSource(DWORD code) { return ropDependsOn(code, 2); }
constexpr bool ropUsesPattern(DWORD code) { return ropDependsOn(code, 4); }

}  // namespace tibo::win
