// Puts the cat on the screen without flicker: composes each frame off screen and copies it in one
// go.
#include "render/compositor.h"

#include <algorithm>

#include "render/save_under.h"

namespace tibo::render {

namespace {

// Raster operations of the two cats: body mask first, then the ink.
constexpr win::DWORD kWhiteBody = win::SRCPAINT;   // D | S: body pixels turn white
constexpr win::DWORD kWhiteInk = win::SRCAND;      // D & S: line pixels turn black
constexpr win::DWORD kBlackBody = win::DSTERASE;   // D & ~S: body pixels turn black
constexpr win::DWORD kBlackInk = win::MERGEPAINT;  // D | ~S: line pixels turn white

win::RECT square(int left, int top) {
  win::RECT r;
  win::SetRect(&r, left, top, left + 32, top + 32);
  return r;
}

win::RECT unionWithMoved(const win::RECT& r, Point delta) {
  win::RECT moved = r;
  win::OffsetRect(&moved, -delta.x, -delta.y);
  win::RECT both;
  win::UnionRect(&both, &r, &moved);
  return both;
}

void switchDrawingWindow(Renderer& renderer, World& world, win::HWND window, win::HDC dc,
                         Point pos) {
  Compositor& c = renderer.compositor;
  bool toDesktop = window == win::GetDesktopWindow();
  if (!c.drawingOnDesktop && toDesktop) {
    captureSaveUnder(renderer, world, dc, pos);
    c.drawingOnDesktop = true;
  } else if (c.drawingOnDesktop && !toDesktop) {
    releaseSaveUnder(renderer, world, pos);
    c.drawingOnDesktop = false;
  }
}

// A move of more than the margin on an axis: the cat pushed out of the active
// window, or put back at its icon. Its old image then reaches past the area
// the buffer follows, where a scroll can neither erase it nor tell it from the
// desktop.
bool jumped(Point delta) {
  return delta.x > kMargin || delta.x < -kMargin || delta.y > kMargin || delta.y < -kMargin;
}

// Copies the buffer's pixels of the square under the last drawn image back to the screen.
void restoreUnderOldImage(const Renderer& renderer, const World& world, win::HDC dc) {
  win::RECT old = square(kMargin, kMargin);
  win::RECT kept;
  if (!win::IntersectRect(&kept, &old, &renderer.saveUnder.rect)) return;
  int x = world.drawnPos.x - kMargin + kept.left;
  int y = world.drawnPos.y - kMargin + kept.top;
  win::BitBlt(dc, x, y, kept.width(), kept.height(), renderer.graphics.saveUnderSurface, kept.left,
              kept.top, win::SRCCOPY);
}

// Fills what `area` holds of the work surface outside the sprite's square.
void fillAroundSprite(const Renderer& renderer, const win::RECT& area) {
  const win::HDC work = renderer.graphics.workSurface;
  const int top = kMargin;
  const int bottom = kMargin + 32;
  const win::RECT strips[] = {
      {area.left, area.top, area.right, static_cast<std::int16_t>(std::min<int>(top, area.bottom))},
      {area.left, static_cast<std::int16_t>(std::max<int>(bottom, area.top)), area.right,
       area.bottom},
      {area.left, top, static_cast<std::int16_t>(std::min<int>(kMargin, area.right)), bottom},
      {static_cast<std::int16_t>(std::max<int>(kMargin + 32, area.left)), top, area.right, bottom},
  };
  for (const win::RECT& strip : strips)
    if (strip.right > strip.left && strip.bottom > strip.top)
      win::PatBlt(work, strip.left, strip.top, strip.width(), strip.height(), win::PATCOPY);
}

// Only the part that copyToScreen copies, `area` of the work surface, is composed: the rest of
// the surface is never read. In the window the sprite's square comes whole from the frames over
// the background, and only round it is filled.
void composeBackground(Renderer& renderer, World& world, win::HDC dc, Point pos,
                       const win::RECT& area) {
  Graphics& g = renderer.graphics;
  if (renderer.compositor.drawingOnDesktop) {
    if (!renderer.saveUnder.valid) {
      captureSaveUnder(renderer, world, dc, pos);
      renderer.saveUnder.valid = true;  // only now: the capture's own repaint cleared it
    } else if (jumped(renderer.compositor.lastDelta)) {
      // What lay under the old image goes back, over the desktop and over any
      // window alike; then the new area is copied afresh.
      restoreUnderOldImage(renderer, world, dc);
      captureSaveUnder(renderer, world, dc, pos);
      renderer.saveUnder.valid = true;
    } else {
      scrollSaveUnder(renderer, world, dc, pos);
    }
    win::BitBlt(g.workSurface, area.left, area.top, area.width(), area.height(), g.saveUnderSurface,
                area.left, area.top, win::SRCCOPY);
  } else {
    fillAroundSprite(renderer, area);
  }
}

// The frame in the sprite surface stamped at (x, y) of `target`: body mask first, then the ink.
void stampFrame(const Renderer& renderer, win::HDC target, int x, int y) {
  const Graphics& g = renderer.graphics;
  bool black = renderer.compositor.blackCat != 0;
  win::BitBlt(target, x, y, 32, 32, g.spriteSurface, 0, 0, black ? kBlackBody : kWhiteBody);
  win::BitBlt(target, x, y, 32, 32, g.spriteSurface, 0, 32, black ? kBlackInk : kWhiteInk);
}

// The frame's slot in the frames over the background, stamped there the first time it is drawn
// (and again if the frame's bitmap, the background or the cat's colour changed).
int composedFrameRow(Renderer& renderer, FrameId id, win::HBITMAP frame) {
  Graphics& g = renderer.graphics;
  const int row = 32 * id;
  const ComposedFrame wanted{frame, g.backgroundBrush, renderer.compositor.blackCat};
  ComposedFrame& composed = g.composed[id];
  if (composed.frame != wanted.frame || composed.background != wanted.background ||
      composed.blackCat != wanted.blackCat) {
    const win::RECT slot{0, static_cast<std::int16_t>(row), 32,
                         static_cast<std::int16_t>(row + 32)};
    win::FillRect(g.framesOnBackground, &slot, g.backgroundBrush);
    stampFrame(renderer, g.framesOnBackground, 0, row);
    composed = wanted;
  }
  return row;
}

// The sprite over what composeBackground put under it.
void drawSprite(Renderer& renderer, FrameId id, win::HBITMAP frame) {
  const Graphics& g = renderer.graphics;
  if (renderer.compositor.drawingOnDesktop)
    return stampFrame(renderer, g.workSurface, kMargin, kMargin);
  const int row = composedFrameRow(renderer, id, frame);
  win::BitBlt(g.workSurface, kMargin, kMargin, 32, 32, g.framesOnBackground, 0, row, win::SRCCOPY);
}

// One copy of the dirty rectangle to the screen. After a jump of more than 16
// pixels the rectangle reaches past the work surface; only its part inside the
// surface is copied, so no pixel outside it is read.
void copyToScreen(const Renderer& renderer, win::HDC dc) {
  const Compositor& c = renderer.compositor;
  win::RECT whole;
  win::SetRect(&whole, 0, 0, kSurfaceSize, kSurfaceSize);
  win::RECT src;
  if (!win::IntersectRect(&src, &c.srcRect, &whole)) return;
  int x = c.dstRect.left + (src.left - c.srcRect.left);
  int y = c.dstRect.top + (src.top - c.srcRect.top);
  win::BitBlt(dc, x, y, src.width(), src.height(), renderer.graphics.workSurface, src.left, src.top,
              win::SRCCOPY);
}

}  // namespace

void drawCat(Renderer& renderer, World& world, win::HWND window, win::HDC dc, Point pos,
             FrameId id) {
  Compositor& c = renderer.compositor;
  const win::HBITMAP frame = renderer.graphics.frames.entries[id].handle;
  switchDrawingWindow(renderer, world, window, dc, pos);
  c.lastDelta = {wrap16(pos.x - world.drawnPos.x), wrap16(pos.y - world.drawnPos.y)};
  if (!drawChanges(renderer, world, window, pos, id)) return;

  c.srcRect = unionWithMoved(square(kMargin, kMargin), c.lastDelta);
  c.dstRect = unionWithMoved(square(pos.x, pos.y), c.lastDelta);
  composeBackground(renderer, world, dc, pos, c.srcRect);
  if (frame != c.drawnFrame) win::SelectObject(renderer.graphics.spriteSurface, frame);
  drawSprite(renderer, id, frame);
  copyToScreen(renderer, dc);
  win::UpdateWindow(window);

  world.drawnPos = pos;
  c.drawnFrame = frame;
}

bool drawChanges(const Renderer& renderer, const World& world, win::HWND window, Point pos,
                 FrameId frame) {
  const Compositor& c = renderer.compositor;
  const bool toDesktop = window == win::GetDesktopWindow();
  return toDesktop != c.drawingOnDesktop || pos != world.drawnPos ||
         renderer.graphics.frames.entries[frame].handle != c.drawnFrame;
}

std::int16_t& blackCatSetting(Renderer& renderer) { return renderer.compositor.blackCat; }

void paintIcon(const Renderer& renderer, const World& world, win::HDC dc) {
  if (world.windowState == WindowState::DesktopMode)
    win::DrawIcon(dc, 2, 2, renderer.graphics.birdIcon);
}

}  // namespace tibo::render
