// Update regions and painting: InvalidateRect, UpdateWindow, BeginPaint with its erase, and window
// DCs.
#include "platform/core/gdi.h"
#include "platform/core/user_state.h"

namespace tibo::win {

namespace {

// What is left of `update` once `valid` is taken out, when that is still one
// rectangle; otherwise `update` stays as it is (painting more is always safe).
RECT subtractRect(const RECT& update, const RECT& valid) {
  const RECT overlap = update.intersected(valid);
  if (overlap.empty()) return update;
  if (overlap == update) return RECT{};
  RECT rest = update;
  const bool fullWidth = overlap.left == update.left && overlap.right == update.right;
  const bool fullHeight = overlap.top == update.top && overlap.bottom == update.bottom;
  if (fullWidth && overlap.top == update.top)
    rest.top = overlap.bottom;
  else if (fullWidth && overlap.bottom == update.bottom)
    rest.bottom = overlap.top;
  else if (fullHeight && overlap.left == update.left)
    rest.left = overlap.right;
  else if (fullHeight && overlap.right == update.right)
    rest.right = overlap.left;
  return rest;
}

}  // namespace

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record) return;
  const RECT client = clientArea(*record);
  const RECT area = rect ? rect->intersected(client) : client;
  if (area.empty()) return;
  record->update = record->hasUpdate ? record->update.united(area) : area;
  record->hasUpdate = true;
  if (erase) record->eraseUpdate = true;  // an erase asked for stays until painted
  // The parent's erase paints over its children: they are painted again after it.
  for (const HWND child : childrenOf(*system, window)) {
    const WindowRecord* c = findWindow(*system, child);
    if (!c || !c->visible) continue;
    RECT inChild = area.intersected(c->childRect);
    if (inChild.empty()) continue;
    OffsetRect(&inChild, -c->childRect.left, -c->childRect.top);
    InvalidateRect(child, &inChild, erase);
  }
}

void ValidateRect(HWND window, const RECT* rect) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!record || !record->hasUpdate) return;
  record->update = rect ? subtractRect(record->update, *rect) : RECT{};
  if (record->update.empty()) {
    record->hasUpdate = false;
    record->eraseUpdate = false;
    record->update = RECT{};
  }
}

void UpdateWindow(HWND window) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (record && record->visible && record->hasUpdate) SendMessage(window, WM_PAINT, 0, 0);
  for (const HWND child : childrenOf(*system, window)) UpdateWindow(child);
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  System* system = currentSystem();
  WindowRecord* record = system ? findWindow(*system, window) : nullptr;
  if (!paint) return 0;
  *paint = PAINTSTRUCT{};
  if (!record) return 0;
  const RECT area = record->hasUpdate ? record->update : RECT{};
  const bool erase = record->hasUpdate && record->eraseUpdate;
  // Validated before the erase, so that an invalidation made while erasing is kept.
  record->hasUpdate = false;
  record->eraseUpdate = false;
  record->update = RECT{};
  const HDC dc = createWindowDc(*system, window, &area);
  paint->hdc = dc;
  paint->rcPaint = area;
  if (erase) {
    record->eraseArea = area;
    const LRESULT erased = SendMessage(window, WM_ERASEBKGND, dc, 0);
    paint->fErase = erased == 0 ? TRUE : FALSE;
  }
  return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
  System* system = currentSystem();
  if (system && paint && paint->hdc) releaseWindowDc(*system, paint->hdc);
}

HDC GetDC(HWND window) {
  System* system = currentSystem();
  if (!system) return 0;
  if (window == 0) window = system->user().desktop;
  if (!findWindow(*system, window)) return 0;
  return createWindowDc(*system, window, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
  System* system = currentSystem();
  if (!system || dc == 0) return 0;
  releaseWindowDc(*system, dc);
  return 1;
}

}  // namespace tibo::win
