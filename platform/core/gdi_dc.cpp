// Device contexts: memory DCs, the window DCs the window code hands out, and what a DC reports.
#include <algorithm>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"

namespace tibo::win {

// Creates, looks up and frees device contexts, which live in GdiState as DcObjects keyed by
// handle. newDc builds both kinds: window 0 gives a memory DC on the stock bitmap, any other
// window gives a DC with no bitmap. freeDc undoes the selections and keeps the map node for the
// next DC. DeleteDC turns window DCs away and releaseWindowDc ignores memory ones, so each kind
// goes back by its own route.
DcObject* findDc(System& system, HANDLE handle) {
  auto& map = system.gdi().dcs;
  auto it = handle == 0 ? map.end() : map.find(handle);
  return it == map.end() ? nullptr : &it->second;
}

namespace {

// Reuses the map node of a freed DC when one is waiting, under the new key and with its DcObject
// reset, so no selection or clip carries over.
DcObject& insertDc(GdiState& gdi, HDC handle) {
  if (gdi.spareDcs.empty()) return gdi.dcs[handle];
  auto node = std::move(gdi.spareDcs.back());
  gdi.spareDcs.pop_back();
  node.key() = handle;
  node.mapped() = DcObject{};
  return gdi.dcs.insert(std::move(node)).position->second;
}

}  // namespace

HDC newDc(System& system, HWND window, const RECT* clip) {
  // The stock objects come before the handle, so a failure here leaves no handle to give back.
  const HBRUSH brush = stockBrush(system);
  const HBITMAP bitmap = window == 0 ? stockBitmap(system) : 0;
  if (brush == 0 || (window == 0 && bitmap == 0)) return 0;
  const HDC handle = system.handles().allocate(HandleKind::DeviceContext);
  if (handle == 0) return 0;
  DcObject& dc = insertDc(system.gdi(), handle);
  dc.window = window;
  dc.clipped = clip != nullptr;
  if (clip != nullptr) dc.clip = *clip;
  dc.bitmap = bitmap;
  dc.brush = brush;
  ++findBrush(system, brush)->selections;
  return handle;
}

void freeDc(System& system, HDC handle) {
  DcObject* dc = findDc(system, handle);
  if (dc == nullptr) return;
  // The stock bitmap can be in several DCs at once and records none of them, so selectedIn is
  // cleared only when it names this DC.
  if (BitmapObject* bitmap = findBitmap(system, dc->bitmap); bitmap && bitmap->selectedIn == handle)
    bitmap->selectedIn = 0;
  if (BrushObject* brush = findBrush(system, dc->brush)) --brush->selections;
  GdiState& gdi = system.gdi();
  gdi.spareDcs.push_back(gdi.dcs.extract(handle));
  system.handles().release(handle);
}

HDC createWindowDc(System& system, HWND target, const RECT* clip) {
  if (target == 0) return 0;
  return newDc(system, target, clip);
}

void releaseWindowDc(System& system, HDC dc) {
  const DcObject* object = findDc(system, dc);
  if (object != nullptr && object->window != 0) freeDc(system, dc);
}

HWND windowOfDc(System& system, HDC dc) {
  const DcObject* object = findDc(system, dc);
  return object == nullptr ? 0 : object->window;
}

HDC CreateCompatibleDC(HDC dc) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  // The given DC only has to exist; nothing is copied from it.
  if (dc != 0 && findDc(*system, dc) == nullptr) return 0;
  return newDc(*system, 0, nullptr);
}

// Window DCs go back through ReleaseDC, not here.
BOOL DeleteDC(HDC dc) {
  System* system = currentSystem();
  if (system == nullptr) return FALSE;
  const DcObject* object = findDc(*system, dc);
  if (object == nullptr || object->window != 0) return FALSE;
  freeDc(*system, dc);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  System* system = currentSystem();
  if (system == nullptr) return 0;
  const DcObject* object = findDc(*system, dc);
  if (object == nullptr) return 0;
  Backend& backend = system->backend();
  switch (index) {
    case NUMCOLORS:
      // Keeps the count within a signed 16-bit range: 16777216 colours are reported as 32767.
      return std::clamp(backend.colourCount(), -32768, 32767);
    case BITSPIXEL: {
      const BitmapObject* bitmap = findBitmap(*system, object->bitmap);
      // A window DC has no bitmap, so the lookup gives null and the answer is 24.
      return bitmap != nullptr && bitmap->monochrome ? 1 : 24;
    }
    case PLANES:
      return 1;
    case HORZRES:
      return backend.screenWidth();
    case VERTRES:
      return backend.screenHeight();
    default:
      return 0;
  }
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  System* system = currentSystem();
  if (system == nullptr || findDc(*system, dc) == nullptr) return 0;
  return colorrefFromPixel(system->backend().nearestColour(pixelFromColorref(colour)) & kWhite);
}

}  // namespace tibo::win
