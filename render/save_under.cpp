// The copy of the desktop kept under the cat while it runs on the desktop.
#include "render/save_under.h"

namespace tibo::render {

namespace {

void repaintDesktop(const win::RECT& area) {
  const win::HWND desktop = win::GetDesktopWindow();
  win::InvalidateRect(desktop, &area, win::TRUE);
  win::UpdateWindow(desktop);
}

// Copies `screen` of dc into `buffer` of the save-under surface, keeping only
// the part that lies inside the buffer: after a jump wider than the area a
// strip reaches past it, and no pixel outside the buffer is touched.
void readStrip(const Renderer& renderer, win::HDC dc, win::RECT buffer, win::RECT screen,
               const win::RECT& validBuffer) {
  win::RECT kept;
  if (!win::IntersectRect(&kept, &buffer, &validBuffer)) return;
  screen.left = static_cast<std::int16_t>(screen.left + (kept.left - buffer.left));
  screen.top = static_cast<std::int16_t>(screen.top + (kept.top - buffer.top));
  win::BitBlt(renderer.graphics.saveUnderSurface, kept.left, kept.top, kept.width(), kept.height(),
              dc, screen.left, screen.top, win::SRCCOPY);
}

// One side of a rectangle along an axis: left and right, or top and bottom.
using Side = std::int16_t win::RECT::*;

// The strip `delta` wide that came into view along the axis of `low` and `high` as the area
// moved by `delta`: at its `high` side moving forward, at its `low` side moving back.
void readEdge(const Renderer& renderer, win::HDC dc, const SaveUnderArea& area, int delta, Side low,
              Side high) {
  win::RECT t = area.bufferRect;
  win::RECT u = area.screenRect;
  if (delta > 0) {
    u.*low = static_cast<std::int16_t>(u.*high - delta);
    t.*low = static_cast<std::int16_t>(t.*high - delta);
  } else {
    t.*high = static_cast<std::int16_t>(t.*low - delta);
    u.*high = static_cast<std::int16_t>(u.*low - delta);
  }
  readStrip(renderer, dc, t, u, area.bufferRect);
}

void readColumns(const Renderer& renderer, win::HDC dc, const SaveUnderArea& area, int dx) {
  readEdge(renderer, dc, area, dx, &win::RECT::left, &win::RECT::right);
}

void readRows(const Renderer& renderer, win::HDC dc, const SaveUnderArea& area, int dy) {
  readEdge(renderer, dc, area, dy, &win::RECT::top, &win::RECT::bottom);
}

}  // namespace

SaveUnderArea saveUnderGeometry(const Rect& playArea, int x, int y) {
  int left = x - kMargin;
  int top = y - kMargin;
  int w = kSurfaceSize;
  int h = kSurfaceSize;
  int bl = 0;
  int bt = 0;
  if (left < playArea.left) {
    bl = playArea.left - left;
    w = kSurfaceSize - bl;
    left = playArea.left;
  }
  if (top < playArea.top) {
    bt = playArea.top - top;
    h = kSurfaceSize - bt;
    top = playArea.top;
  }
  if (x + 48 > playArea.right) w -= x + 48 - playArea.right;
  if (y + 48 > playArea.bottom) h -= y + 48 - playArea.bottom;
  return {wrappedRect(left, top, left + w, top + h), wrappedRect(bl, bt, bl + w, bt + h)};
}

void desktopErased(Renderer& renderer) { renderer.saveUnder.valid = false; }

void captureSaveUnder(Renderer& renderer, const World& world, win::HDC dc, Point pos) {
  SaveUnderArea area = saveUnderGeometry(world.playArea, pos.x, pos.y);
  repaintDesktop(area.screenRect);
  readStrip(renderer, dc, area.bufferRect, area.screenRect, area.bufferRect);
  renderer.saveUnder.rect = area.bufferRect;
}

void scrollSaveUnder(Renderer& renderer, const World& world, win::HDC dc, Point pos) {
  SaveUnderArea area = saveUnderGeometry(world.playArea, pos.x, pos.y);
  int dx = pos.x - world.drawnPos.x;
  int dy = pos.y - world.drawnPos.y;
  if (dx == 0 && dy == 0) {
    renderer.saveUnder.rect = area.bufferRect;
    return;
  }
  win::RECT moved = area.bufferRect;
  win::OffsetRect(&moved, dx, dy);
  win::RECT kept;
  win::IntersectRect(&kept, &moved, &renderer.saveUnder.rect);
  win::RECT whole = wrappedRect(0, 0, kSurfaceSize, kSurfaceSize);
  win::ScrollDC(renderer.graphics.saveUnderSurface, -dx, -dy, &kept, &whole, 0, nullptr);
  if (dx != 0) readColumns(renderer, dc, area, dx);
  if (dy != 0) readRows(renderer, dc, area, dy);
  renderer.saveUnder.rect = area.bufferRect;
}

void releaseSaveUnder(Renderer& renderer, const World& world, Point pos) {
  SaveUnderArea area = saveUnderGeometry(world.playArea, pos.x, pos.y);
  repaintDesktop(area.screenRect);
  renderer.saveUnder.rect = area.bufferRect;
}

}  // namespace tibo::render
