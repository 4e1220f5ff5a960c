// Making and deleting the drawing objects of one instance, and the choice of its background colour.
#include "render/graphics.h"

#include <cstdlib>

namespace tibo::render {

namespace {

constexpr int kColourTries = 30;
// The limit is exclusive: channels 100, 120 and 110 still count as grey, while 100, 121 and 110 do
// not.
constexpr int kGreyTolerance = 20;

bool clearlyColoured(win::COLORREF colour) {
  int r = win::GetRValue(colour);
  int g = win::GetGValue(colour);
  int b = win::GetBValue(colour);
  return std::abs(r - g) > kGreyTolerance || std::abs(g - b) > kGreyTolerance ||
         std::abs(b - r) > kGreyTolerance;
}

// Needs g.backgroundBrush to exist already, since the work surface selects it and is filled with
// it here.
void makeSurfaces(Graphics& g, win::HDC desktopDc) {
  g.workSurface = win::CreateCompatibleDC(desktopDc);
  g.spriteSurface = win::CreateCompatibleDC(desktopDc);
  g.saveUnderSurface = win::CreateCompatibleDC(desktopDc);
  // Made from the desktop's context, because a new memory context holds a monochrome bitmap and
  // would yield a monochrome one.
  g.saveUnderBitmap = win::CreateCompatibleBitmap(desktopDc, kSurfaceSize, kSurfaceSize);
  win::SelectObject(g.saveUnderSurface, g.saveUnderBitmap);
  g.framesOnBackground = win::CreateCompatibleDC(desktopDc);
  g.framesOnBackgroundBitmap = win::CreateCompatibleBitmap(desktopDc, 32, 32 * kFrameCount);
  win::SelectObject(g.framesOnBackground, g.framesOnBackgroundBitmap);
  g.workBitmap = win::CreateCompatibleBitmap(desktopDc, kSurfaceSize, kSurfaceSize);
  win::SelectObject(g.workSurface, g.workBitmap);
  // Stays selected after this fill: fillAroundSprite relies on it for its PATCOPY fills.
  win::SelectObject(g.workSurface, g.backgroundBrush);
  win::PatBlt(g.workSurface, 0, 0, kSurfaceSize, kSurfaceSize, win::PATCOPY);
}

}  // namespace

win::COLORREF chooseBackgroundColour(win::HDC dc, RandomSource& random) {
  if (static_cast<std::int16_t>(win::GetDeviceCaps(dc, win::NUMCOLORS)) <= 4)
    return win::RGB(255, 255, 255);
  win::COLORREF colour = 0;
  for (int attempt = 0; attempt < kColourTries; ++attempt) {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    int red = nextRandom(random) % 256;
    int green = nextRandom(random) % 256;
    int blue = nextRandom(random) % 256;
    colour = win::GetNearestColor(
        dc, win::RGB(static_cast<win::BYTE>(red), static_cast<win::BYTE>(green),
                     static_cast<win::BYTE>(blue)));
    // Tests the colour the device gives back, not the one asked for, since a small palette may
    // turn a coloured request into a grey. If all tries fail, the last colour is used.
    if (clearlyColoured(colour)) break;
  }
  return colour;
}

void graphicsSetUp(Renderer& renderer, RandomSource& random, win::HWND window,
                   win::HINSTANCE instance) {
  Graphics& g = renderer.graphics;
  std::uint32_t seconds = win::GetCalendarTime();
  // Must come before chooseBackgroundColour, which draws from this source. Adding the window
  // handle lets instances started in the same second differ.
  seedRandom(random, static_cast<std::uint16_t>((seconds + window) % 65536));

  win::HDC windowDc = win::GetDC(window);
  g.backgroundBrush = win::CreateSolidBrush(chooseBackgroundColour(windowDc, random));
  win::ReleaseDC(window, windowDc);

  const win::HWND desktop = win::GetDesktopWindow();
  win::HDC desktopDc = win::GetDC(desktop);
  makeSurfaces(g, desktopDc);
  createFrameBitmaps(g.frames);
  win::ReleaseDC(desktop, desktopDc);

  g.birdIcon = win::LoadIcon(instance, "BIRD_ICON");
  // Valid only after createFrameBitmaps has filled the handles. drawChanges compares against this,
  // so the frame counts as the one last drawn.
  renderer.compositor.drawnFrame = g.frames.entries[kSpaceXbm].handle;
}

void paintBackground(const Renderer& renderer, win::HDC dc, const win::RECT& area) {
  win::FillRect(dc, &area, renderer.graphics.backgroundBrush);
}

void graphicsTearDown(Renderer& renderer) {
  Graphics& g = renderer.graphics;
  // GDI does not delete a bitmap while it is selected into a context, and spriteSurface may still
  // hold a frame's bitmap, so the contexts go first.
  win::DeleteDC(g.workSurface);
  win::DeleteDC(g.spriteSurface);
  win::DeleteDC(g.saveUnderSurface);
  win::DeleteDC(g.framesOnBackground);
  win::DeleteObject(g.framesOnBackgroundBitmap);
  win::DeleteObject(g.saveUnderBitmap);
  win::DeleteObject(g.workBitmap);
  win::DeleteObject(g.backgroundBrush);
  deleteFrameBitmaps(g.frames);
}

}  // namespace tibo::render
