// The desktop drawn in a window of the program's own, and on the root where there is none.

#include "platform/x11/desktop_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/x11/tests/x11_test_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace tibo::x11 {
namespace {

constexpr HWND kDesktop = RecordingHost::kDesktop;
constexpr Pixel kUndrawn = DesktopLayer::kUndrawn;
constexpr unsigned long kRootColour = 0x205080;

// A cat-like drawing, 20 by 20: a frame of drawn pixels round an undrawn middle.
std::vector<Pixel> ringOf(Pixel colour) {
  std::vector<Pixel> pixels(400, colour);
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) pixels[static_cast<std::size_t>(y * 20 + x)] = kUndrawn;
  return pixels;
}

std::vector<Pixel> readArea(X11Backend& backend, RECT area) {
  std::vector<Pixel> pixels(
      static_cast<std::size_t>((area.right - area.left) * (area.bottom - area.top)), 0xABCDEF);
  backend.readPixels(kDesktop, area, pixels.data(), area.right - area.left);
  return pixels;
}

class DesktopOnDisplay : public OnDisplay {
 protected:
  explicit DesktopOnDisplay(DesktopDrawing desktop = DesktopDrawing::OwnWindow)
      : OnDisplay(desktop) {}

  void SetUp() override {
    OnDisplay::SetUp();
    XSetWindowBackground(other.display(), other.root(), kRootColour);
    XClearWindow(other.display(), other.root());
    XSync(other.display(), False);
  }

  // What the screen shows at (x, y), read by another client.
  unsigned long screenAt(int x, int y) {
    XImage* image = XGetImage(other.display(), other.root(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  bool viewable(Window window) {
    XWindowAttributes attributes{};
    XSync(other.display(), False);
    return XGetWindowAttributes(other.display(), window, &attributes) &&
           attributes.map_state == IsViewable;
  }

  int depthOf(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(other.display(), window, &attributes) ? attributes.depth : 0;
  }

  // Shows the ring at (100, 100), waiting until the screen shows it; its window then.
  Window shownRing() {
    const std::vector<Pixel> ring = ringOf(0xFFFFFF);
    backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
    const bool shown = pumpUntil(*backend, [&] {
      return viewable(backend->desktopLayerWindow()) && screenAt(101, 101) == 0xFFFFFF;
    });
    EXPECT_TRUE(shown) << "the drawing never showed on the screen";
    return backend->desktopLayerWindow();
  }

  // The pixels the window's bounding shape lets show, in screen coordinates.
  std::set<std::pair<int, int>> shapePixels(Window window) {
    std::set<std::pair<int, int>> pixels;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(other.display(), window, &root, &x, &y, &width, &height, &border, &depth))
      return pixels;
    int count = 0, ordering = 0;
    XRectangle* rectangles =
        XShapeGetRectangles(other.display(), window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
      for (int dy = 0; dy < rectangles[i].height; ++dy)
        for (int dx = 0; dx < rectangles[i].width; ++dx)
          pixels.emplace(x + rectangles[i].x + dx, y + rectangles[i].y + dy);
    if (rectangles) XFree(rectangles);
    return pixels;
  }

  // Shows the ring at (100, 100) as shownRing does, but waits for the window's own pixels: under
  // a compositing manager the screen shows what the manager paints, which this test has none of.
  Window shownInWindow() {
    const std::vector<Pixel> ring = ringOf(0xFFFFFF);
    backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
    EXPECT_TRUE(pumpUntil(*backend, [&] {
      const Window layer = backend->desktopLayerWindow();
      return viewable(layer) && windowPixelAt(layer, 101, 101) == 0xFFFFFFFFu;
    })) << "the drawing never showed in its window";
    return backend->desktopLayerWindow();
  }

  // The window's own pixel at screen point (x, y), alpha and all where it has alpha.
  unsigned long windowPixelAt(Window window, int x, int y) {
    Window child = 0;
    int inX = 0, inY = 0;
    XTranslateCoordinates(other.display(), other.root(), window, x, y, &inX, &inY, &child);
    XImage* image = XGetImage(other.display(), window, inX, inY, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0x12345678;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  bool boundingShaped(Window window) {
    Bool bounding = False, clip = False;
    int x = 0, y = 0, cx = 0, cy = 0;
    unsigned w = 0, h = 0, cw = 0, ch = 0;
    XShapeQueryExtents(other.display(), window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw,
                       &ch);
    return bounding;
  }

  int shapeRectangles(Window window, int kind) {
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(other.display(), window, kind, &count, &ordering);
    if (rectangles) XFree(rectangles);
    return count;
  }
};

TEST_F(DesktopOnDisplay, ReadsGiveWhatWasDrawnAndUndrawnElsewhereNeverTheScreen) {
  ASSERT_NE(backend->desktopLayerWindow(), 0u) << "the test server has SHAPE and XFixes";
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  EXPECT_EQ(readArea(*backend, RECT{100, 100, 120, 120}), ring);
  EXPECT_EQ(readArea(*backend, RECT{300, 300, 310, 310}), std::vector<Pixel>(100, kUndrawn));
  // Off the screen reads black, as for every target.
  EXPECT_EQ(readArea(*backend, RECT{-10, 0, -5, 1}), std::vector<Pixel>(5, 0));
}

TEST_F(DesktopOnDisplay, ItsWindowShowsTheDrawnPixelsOnlyAndTakesNoClicks) {
  const Window layer = backend->desktopLayerWindow();
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] {
    return viewable(layer) && screenAt(101, 101) == 0xFFFFFF;
  })) << "the drawing never showed on the screen";
  EXPECT_EQ(screenAt(110, 110), kRootColour) << "the undrawn middle lets the desktop show";
  EXPECT_EQ(screenAt(99, 99), kRootColour);
  EXPECT_EQ(shapeRectangles(layer, ShapeInput), 0);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(other.display(), layer, &attributes));
  EXPECT_TRUE(attributes.override_redirect);
}

// A compositing manager that comes or goes finds the window of its kind from its next showing:
// with alpha and no bounding shape (which spares it a shadow round its rectangle and a new
// shape at every frame), or shaped without alpha.
TEST_F(DesktopOnDisplay, UnderACompositingManagerItsWindowHasAlphaFromItsNextShowing) {
  Display* display = other.display();
  const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
  const Window manager = XCreateSimpleWindow(display, other.root(), 0, 0, 1, 1, 0, 0, 0);
  struct Case {
    bool managerRuns;
    int depth;
  };
  for (const Case& c : {Case{true, 32}, Case{false, DefaultDepth(display, 0)}}) {
    XSetSelectionOwner(display, selection, c.managerRuns ? manager : None, CurrentTime);
    XSync(display, False);
    const Window shown = c.managerRuns ? shownInWindow() : shownRing();
    EXPECT_EQ(depthOf(shown), c.depth) << "manager " << c.managerRuns;
    EXPECT_EQ(boundingShaped(shown), !c.managerRuns) << "manager " << c.managerRuns;
    if (c.managerRuns) {
      // The server shows no alpha, the manager does: the window's own pixels carry it.
      EXPECT_EQ(windowPixelAt(shown, 101, 101), 0xFFFFFFFFu) << "the ring is opaque";
      EXPECT_EQ(windowPixelAt(shown, 110, 110) >> 24, 0u) << "the undrawn middle is clear";
      EXPECT_EQ(windowPixelAt(shown, 99, 99) >> 24, 0u) << "round the ring is clear";
      // Moved a little, inside the window: where it was turns clear again.
      const std::vector<Pixel> ring = ringOf(0xFFFFFF);
      backend->paintDesktop(RECT{100, 100, 120, 120});
      backend->writePixels(kDesktop, RECT{104, 100, 124, 120}, ring.data(), 20);
      EXPECT_TRUE(pumpUntil(*backend, [&] {
        return windowPixelAt(shown, 101, 101) >> 24 == 0 &&
               windowPixelAt(shown, 105, 101) == 0xFFFFFFFFu;
      })) << "the erased pixels were not cleared";
    } else {
      EXPECT_EQ(screenAt(110, 110), kRootColour) << "the undrawn middle lets the desktop show";
    }
    EXPECT_EQ(shapeRectangles(shown, ShapeInput), 0);
    backend->paintDesktop(RECT{90, 90, 130, 130});
    EXPECT_TRUE(pumpUntil(*backend, [&] { return !viewable(shown); })) << "still shown";
  }
  XDestroyWindow(display, manager);
  XSync(display, False);
}

// A change of the drawing sends only the bounding box of the pixels that changed.
TEST_F(DesktopOnDisplay, AChangeSendsOnlyWhatChanged) {
  const Window layer = backend->desktopLayerWindow();
  std::vector<Pixel> ring = ringOf(0xFFFFFF);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] {
    return viewable(layer) && screenAt(101, 101) == 0xFFFFFF;
  })) << "the drawing never showed on the screen";
  ring[2 * 20 + 3] = 0x00FF00;  // one pixel of the ring, at (103, 102)
  const unsigned long long before = backend->pixelsSent();
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] { return screenAt(103, 102) == 0x00FF00; }))
      << "the changed pixel never showed on the screen";
  EXPECT_EQ(backend->pixelsSent() - before, 1u);
  EXPECT_EQ(screenAt(104, 102), 0xFFFFFFu);
  EXPECT_EQ(readArea(*backend, RECT{100, 100, 120, 120}), ring);
}

// A sprite is written in its whole square, wider than what it draws: only what differs from
// what is held goes out, the undrawn margin included.
TEST_F(DesktopOnDisplay, AWriteWiderThanTheDrawingSendsOnlyWhatChanged) {
  constexpr int kSide = 28;  // the ring at (4, 4) in a square at (96, 96), undrawn round it
  const RECT square{96, 96, 96 + kSide, 96 + kSide};
  std::vector<Pixel> sprite(kSide * kSide, kUndrawn);
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  for (int y = 0; y < 20; ++y)
    std::copy_n(&ring[static_cast<std::size_t>(y * 20)], 20, &sprite[(y + 4) * kSide + 4]);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] { return screenAt(101, 101) == 0xFFFFFF; }))
      << "the drawing never showed on the screen";
  struct Change {
    const char* what;
    int x, y;  // in the square; -1: none
    Pixel colour;
    unsigned long long sent;
  };
  const Change changes[] = {{"the same drawing", -1, -1, 0, 0},
                            {"a pixel of the ring", 6, 5, 0x00FF00, 1},
                            {"a pixel of the margin", 1, 2, 0x0000FF, 1},
                            {"a pixel of the margin's far side", 26, 25, 0xFF0000, 1}};
  for (const Change& change : changes) {
    if (change.x >= 0)
      sprite[static_cast<std::size_t>(change.y * kSide + change.x)] = change.colour;
    const unsigned long long before = backend->pixelsSent();
    backend->writePixels(kDesktop, square, sprite.data(), kSide);
    if (change.x >= 0)
      EXPECT_TRUE(pumpUntil(
          *backend, [&] { return screenAt(96 + change.x, 96 + change.y) == change.colour; }))
          << change.what << " never showed on the screen";
    else
      pumpFor(*backend, 200, [] { return false; });
    EXPECT_EQ(backend->pixelsSent() - before, change.sent) << change.what;
    EXPECT_EQ(readArea(*backend, square), sprite) << change.what;
  }
}

// The cat's frames one after another as it runs, turns, jumps and changes frame in place:
// after each, the window lets show exactly the drawn pixels, wherever the window has gone.
TEST_F(DesktopOnDisplay, AfterEveryFrameItsShapeIsExactlyTheDrawnPixels) {
  const Window layer = backend->desktopLayerWindow();
  std::vector<Pixel> solid(400, 0x00FF00);
  solid[0] = solid[19] = kUndrawn;  // a frame of another outline than the ring's
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  struct Frame {
    short left, top;
    const std::vector<Pixel>* pixels;
  };
  const Frame frames[] = {{100, 100, &ring},  {116, 100, &solid}, {132, 108, &ring},
                          {148, 116, &solid}, {164, 124, &ring},  {150, 140, &solid},
                          {134, 150, &ring},  {300, 40, &solid},  {300, 40, &ring},
                          {300, 40, &ring},   {284, 40, &solid},  {268, 40, &solid}};
  RECT last{};
  for (const Frame& frame : frames) {
    const RECT area{frame.left, frame.top, static_cast<short>(frame.left + 20),
                    static_cast<short>(frame.top + 20)};
    if (last.right > last.left) backend->paintDesktop(last);
    backend->writePixels(kDesktop, area, frame.pixels->data(), 20);
    last = area;
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if ((*frame.pixels)[static_cast<std::size_t>(y * 20 + x)] != kUndrawn)
          drawn.emplace(frame.left + x, frame.top + y);
    ASSERT_TRUE(pumpUntil(*backend, [&] { return shapePixels(layer) == drawn; }))
        << "the shape of the frame at " << frame.left << ", " << frame.top;
    EXPECT_EQ(screenAt(frame.left + 1, frame.top + 1),
              (*frame.pixels)[21] == kUndrawn ? kRootColour : (*frame.pixels)[21]);
  }
}

TEST_F(DesktopOnDisplay, ErasedEverywhereItsWindowGoes) {
  const Window layer = backend->desktopLayerWindow();
  const std::vector<Pixel> ring = ringOf(0x00FF00);
  backend->writePixels(kDesktop, RECT{200, 50, 220, 70}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] { return viewable(layer); })) << "never shown";
  backend->paintDesktop(RECT{190, 40, 230, 80});
  EXPECT_EQ(readArea(*backend, RECT{200, 50, 201, 51}), std::vector<Pixel>{kUndrawn});
  EXPECT_TRUE(pumpUntil(*backend, [&] { return !viewable(layer); })) << "still shown";
  EXPECT_EQ(screenAt(200, 50), kRootColour);
}

TEST_F(DesktopOnDisplay, WhenTheProgramEndsNothingOfItsDrawingStays) {
  const Window layer = backend->desktopLayerWindow();
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  ASSERT_TRUE(pumpUntil(*backend, [&] { return screenAt(101, 101) == 0xFFFFFF; }))
      << "the drawing never showed on the screen";
  backend.reset();
  XWindowAttributes attributes{};
  XSync(other.display(), False);
  EXPECT_FALSE(XGetWindowAttributes(other.display(), layer, &attributes));
  EXPECT_EQ(screenAt(101, 101), kRootColour);
}

// Without SHAPE the desktop is the root: what is drawn there is wiped when the program ends.
class DesktopOnRoot : public DesktopOnDisplay {
 protected:
  DesktopOnRoot() : DesktopOnDisplay(DesktopDrawing::OnRoot) {}
};

TEST_F(DesktopOnRoot, WhatWasDrawnIsWipedWhenTheProgramEnds) {
  EXPECT_EQ(backend->desktopLayerWindow(), 0u);
  const std::vector<Pixel> ring = ringOf(0xFFFFFF);
  backend->writePixels(kDesktop, RECT{100, 100, 120, 120}, ring.data(), 20);
  XSync(backend->display(), False);
  ASSERT_EQ(screenAt(101, 101), 0xFFFFFFu);
  backend.reset();
  EXPECT_EQ(screenAt(101, 101), kRootColour);
}

}  // namespace
}  // namespace tibo::x11
