// Pixels on a live display: the desktop (the root, over every window), windows, icons, repaints.

#include <gtest/gtest.h>

#include "platform/x11/pixel_format.h"
#include "platform/x11/screen_transfer.h"
#include "platform/x11/tests/x11_test_support.h"

namespace tibo::x11 {
namespace {

constexpr HWND kDesktop = RecordingHost::kDesktop;

std::vector<Pixel> pattern(int width, int height, Pixel seed) {
  std::vector<Pixel> pixels(static_cast<std::size_t>(width * height));
  for (int i = 0; i < width * height; ++i)
    pixels[static_cast<std::size_t>(i)] =
        (seed * 2654435761u + static_cast<Pixel>(i) * 40503u) & 0xFFFFFF;
  return pixels;
}

std::vector<Pixel> readArea(X11Backend& backend, HWND target, RECT area) {
  std::vector<Pixel> pixels(
      static_cast<std::size_t>((area.right - area.left) * (area.bottom - area.top)), 0xABCDEF);
  backend.readPixels(target, area, pixels.data(), area.right - area.left);
  return pixels;
}

// The screen's pixels as another client reads them.
std::vector<Pixel> screenArea(Display* display, RECT area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<Pixel> pixels(static_cast<std::size_t>(width * height), 0xABCDEF);
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<Pixel>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

using DesktopPixels = OnDisplay;

TEST_F(DesktopPixels, WrittenPixelsReadBackThroughSharedMemory) {
  EXPECT_TRUE(backend->usesSharedMemory());  // a local Xvfb offers MIT-SHM
  const RECT area{100, 50, 140, 80};
  const std::vector<Pixel> written = pattern(40, 30, 1);
  backend->writePixels(kDesktop, area, written.data(), 40);
  EXPECT_EQ(readArea(*backend, kDesktop, area), written);
}

TEST_F(DesktopPixels, AreasLargerThanOneBandGoThroughWhole) {
  const RECT area{0, 0, 640, 480};  // the buffer holds 128 rows at a time
  const std::vector<Pixel> written = pattern(640, 480, 2);
  backend->writePixels(kDesktop, area, written.data(), 640);
  EXPECT_EQ(readArea(*backend, kDesktop, area), written);
}

TEST_F(DesktopPixels, OutsideTheScreenWritesNothingAndReadsBlack) {
  const std::vector<Pixel> written = pattern(20, 20, 3);
  backend->writePixels(kDesktop, RECT{-10, -10, 10, 10}, written.data(), 20);
  const std::vector<Pixel> read = readArea(*backend, kDesktop, RECT{-10, -10, 10, 10});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 20 + x);
      EXPECT_EQ(read[i], (x < 10 || y < 10) ? 0u : written[i]) << x << "," << y;
    }
  // Wholly outside: no request reaches the server, and the read is all black.
  backend->writePixels(kDesktop, RECT{700, 500, 720, 520}, written.data(), 20);
  EXPECT_EQ(readArea(*backend, kDesktop, RECT{700, 500, 720, 520}), std::vector<Pixel>(400, 0));
}

TEST_F(DesktopPixels, DrawingGoesOverOtherWindowsAndRepaintsOnlyTheDesktop) {
  const Window window = other.mappedWindow(200, 200, 100, 100);
  // Where the other window is, in screen coordinates (its frame puts it a little lower).
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(other.display(), window, other.root(), 0, 0, &x, &y, &child);
  const RECT overWindow{static_cast<std::int16_t>(x + 10), static_cast<std::int16_t>(y + 10),
                        static_cast<std::int16_t>(x + 30), static_cast<std::int16_t>(y + 30)};
  const RECT bare{20, 300, 40, 320};  // nothing covers this part of the desktop
  backend->paintDesktop(bare);        // earlier tests drew there
  const std::vector<Pixel> desktopBefore = readArea(*backend, kDesktop, bare);

  const std::vector<Pixel> cat = pattern(20, 20, 4);
  backend->writePixels(kDesktop, overWindow, cat.data(), 20);
  backend->writePixels(kDesktop, bare, cat.data(), 20);
  EXPECT_EQ(readArea(*backend, kDesktop, overWindow), cat);

  // The desktop's repaint wipes the cat from the desktop, but not from the window it covers.
  backend->paintDesktop(overWindow);
  backend->paintDesktop(bare);
  EXPECT_EQ(readArea(*backend, kDesktop, bare), desktopBefore);
  EXPECT_EQ(readArea(*backend, kDesktop, overWindow), cat);
  other.destroyManaged(window);
}

TEST_F(DesktopPixels, WithoutSharedMemoryTheSamePixelsGoThroughPlainImages) {
  Display* display = other.display();
  const int screen = DefaultScreen(display);
  const PixelFormat format = PixelFormat::ofScreen(display, screen);
  DrawingConnection onConnection(display, nullptr);
  ScreenTransfer plain(display, screen, format, false, onConnection);
  EXPECT_FALSE(plain.usesSharedMemory());
  GC gc = XCreateGC(display, other.root(), 0, nullptr);
  const std::vector<Pixel> written = pattern(640, 200, 7);  // two bands of 128 rows
  plain.put(other.root(), XGContextFromGC(gc), 0, 10, 640, 200, written.data(), 640);
  std::vector<Pixel> read(written.size(), 0xABCDEF);
  EXPECT_TRUE(plain.get(other.root(), 0, 10, 640, 200, read.data(), 640));
  XFreeGC(display, gc);
  EXPECT_EQ(read, written);
  EXPECT_EQ(readArea(*backend, kDesktop, RECT{0, 10, 640, 210}), written);  // and on the screen
}

// A sprite-sized transfer is one request each way, with shared memory or without.
TEST_F(DesktopPixels, ASpriteAreaGoesInOneRequest) {
  Display* display = other.display();
  const int screen = DefaultScreen(display);
  const PixelFormat format = PixelFormat::ofScreen(display, screen);
  DrawingConnection onConnection(display, nullptr);
  GC gc = XCreateGC(display, other.root(), 0, nullptr);
  const std::vector<Pixel> written = pattern(48, 48, 9);
  std::vector<Pixel> read(written.size());
  // Requests sent by `step`, counted between two round trips (a put may go out through xcb,
  // which Xlib's count only catches up with at its next request).
  const auto requestsOf = [display](const auto& step) {
    XSync(display, False);
    const unsigned long before = NextRequest(display);
    step();
    XSync(display, False);
    return NextRequest(display) - before - 1;  // less the second round trip's own
  };
  for (bool shared : {true, false}) {
    ScreenTransfer transfer(display, screen, format, shared, onConnection);
    EXPECT_EQ(requestsOf([&] {
                transfer.put(other.root(), XGContextFromGC(gc), 200, 100, 48, 48, written.data(),
                             48);
              }),
              1u)
        << (shared ? "shared" : "plain");
    EXPECT_EQ(requestsOf([&] {
                EXPECT_TRUE(transfer.get(other.root(), 200, 100, 48, 48, read.data(), 48));
              }),
              1u)
        << (shared ? "shared" : "plain");
    EXPECT_EQ(read, written);
  }
  XFreeGC(display, gc);
}

// Into a window with an alpha channel: the drawn pixels opaque, those of the clear colour
// fully transparent, in bands and through the socket alike.
TEST_F(DesktopPixels, WithAlphaThePixelsAreOpaqueButTheClearOnes) {
  Display* display = other.display();
  const int screen = DefaultScreen(display);
  const PixelFormat format = PixelFormat::ofScreen(display, screen);
  DrawingConnection onConnection(display, nullptr);
  constexpr Pixel kClear = 0xFF00FF;
  constexpr int kSize = 200;  // two bands of 128 rows
  std::vector<Pixel> written = pattern(kSize, kSize, 12);
  for (std::size_t i = 0; i < written.size(); i += 3) written[i] = kClear;
  const Pixmap target = XCreatePixmap(display, other.root(), kSize, kSize, 32);
  GC gc = XCreateGC(display, target, 0, nullptr);
  for (bool shared : {true, false}) {
    ScreenTransfer transfer(display, screen, format, shared, onConnection);
    ASSERT_TRUE(transfer.carriesAlpha());
    // The second of two small puts goes through the socket while the first is out.
    transfer.putWithAlpha(target, XGContextFromGC(gc), 0, 0, kSize, kSize, written.data(), kSize,
                          kClear);
    transfer.putWithAlpha(target, XGContextFromGC(gc), 0, 0, 40, 40, written.data(), kSize, kClear);
    transfer.putWithAlpha(target, XGContextFromGC(gc), 0, 0, 40, 40, written.data(), kSize, kClear);
    XImage* image = XGetImage(display, target, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
    ASSERT_TRUE(image) << (shared ? "shared" : "plain");
    int wrong = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Pixel drawn = written[static_cast<std::size_t>(y * kSize + x)];
        const unsigned long wanted = drawn == kClear ? 0 : 0xFF000000UL | drawn;
        if ((XGetPixel(image, x, y) & 0xFFFFFFFFUL) != wanted) ++wrong;
      }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0) << (shared ? "shared" : "plain");
  }
  XFreeGC(display, gc);
  XFreePixmap(display, target);
}

// A small image sent while the server may still be reading the shared buffer goes through the
// socket, without waiting for the server (a round trip would be one more request), and a large
// one waits for the buffer.
TEST_F(DesktopPixels, ASmallImageDoesNotWaitForTheSharedBuffer) {
  Display* display = other.display();
  const int screen = DefaultScreen(display);
  const PixelFormat format = PixelFormat::ofScreen(display, screen);
  DrawingConnection onConnection(display, nullptr);
  GC gc = XCreateGC(display, other.root(), 0, nullptr);
  ScreenTransfer transfer(display, screen, format, true, onConnection);
  ASSERT_TRUE(transfer.usesSharedMemory());
  struct Case {
    int size;
    unsigned long requests;  // of two puts in a row
  };
  for (const Case& c : {Case{48, 2}, Case{100, 3}}) {
    const std::vector<Pixel> first = pattern(c.size, c.size, 10);
    const std::vector<Pixel> second = pattern(c.size, c.size, 11);
    XSync(display, False);
    const unsigned long before = NextRequest(display);
    transfer.put(other.root(), XGContextFromGC(gc), 300, 200, c.size, c.size, first.data(), c.size);
    transfer.put(other.root(), XGContextFromGC(gc), 300, 200, c.size, c.size, second.data(),
                 c.size);
    XSync(display, False);
    EXPECT_EQ(NextRequest(display) - before - 1, c.requests) << c.size;
    std::vector<Pixel> read(second.size());
    EXPECT_TRUE(transfer.get(other.root(), 300, 200, c.size, c.size, read.data(), c.size));
    EXPECT_EQ(read, second) << c.size;
  }
  XFreeGC(display, gc);
}

TEST_F(DesktopPixels, FillPaintsOneColour) {
  backend->fillPixels(kDesktop, RECT{300, 10, 310, 20}, 0x12AB34);
  EXPECT_EQ(readArea(*backend, kDesktop, RECT{300, 10, 310, 20}),
            std::vector<Pixel>(100, 0x12AB34));
}

TEST_F(DesktopPixels, ScreenFactsComeFromTheDisplay) {
  EXPECT_EQ(backend->screenWidth(), 640);
  EXPECT_EQ(backend->screenHeight(), 480);
  EXPECT_EQ(backend->colourCount(), 32767);
  EXPECT_EQ(backend->nearestColour(0x123456), 0x123456u);
}

TEST_F(DesktopPixels, UnknownTargetsAreHarmless) {
  const std::vector<Pixel> cat = pattern(4, 4, 5);
  backend->writePixels(777, RECT{0, 0, 4, 4}, cat.data(), 4);
  backend->fillPixels(777, RECT{0, 0, 4, 4}, 0xFFFFFF);
  EXPECT_EQ(readArea(*backend, 777, RECT{0, 0, 4, 4}), std::vector<Pixel>(16, 0));
}

// ---- Windows ----

// With the desktop on the root, a window is drawn on the program's connection; with the desktop
// in a window of its own, on the drawing's connection of its own, and read on the program's.
class WindowPixels : public OnDisplay, public ::testing::WithParamInterface<DesktopDrawing> {
 protected:
  WindowPixels() : OnDisplay(GetParam()) {}
  void SetUp() override {
    OnDisplay::SetUp();
    win::NativeWindow native;
    native.handle = 40;
    native.title = "Pixels";
    native.style = win::WS_OVERLAPPEDWINDOW;
    native.requested = RECT{20, 20, 220, 220};
    ASSERT_TRUE(backend->createWindow(native));
    backend->showWindow(40, win::SW_SHOWNORMAL);
    ASSERT_TRUE(pumpUntil(*backend, "the shown window's first placement report",
                          [&] { return !link.placements.empty(); }));
    client = link.placements.back().clientRect;
  }
  RECT client;
};

TEST_P(WindowPixels, WindowAreasAreClientCoordinatesClippedToTheClientArea) {
  const int width = client.right - client.left;
  const std::vector<Pixel> cat = pattern(40, 40, 6);
  backend->writePixels(40, RECT{0, 0, 40, 40}, cat.data(), 40);
  EXPECT_EQ(readArea(*backend, 40, RECT{0, 0, 40, 40}), cat);
  // The same pixels, seen on the screen at the client area's place.
  EXPECT_EQ(screenArea(other.display(),
                       RECT{client.left, client.top, static_cast<std::int16_t>(client.left + 40),
                            static_cast<std::int16_t>(client.top + 40)}),
            cat);
  // Half beyond the right edge: that half reads black.
  const RECT edge{static_cast<std::int16_t>(width - 10), 0, static_cast<std::int16_t>(width + 10),
                  20};
  backend->writePixels(40, edge, cat.data(), 40);
  const std::vector<Pixel> read = readArea(*backend, 40, edge);
  EXPECT_EQ(read[0], cat[0]);
  EXPECT_EQ(read[10], 0u);
}

// A write sends its whole area, with the tick pipeline or without it (the program writes only
// what it changed), and the window shows every write whole, also after a fill.
TEST_P(WindowPixels, AWriteSendsItsAreaAndTheWindowShowsItWhole) {
  // 100 by 100: ground with a 10 by 10 block at (x, 20).
  const auto picture = [](int x) {
    std::vector<Pixel> pixels(100 * 100, 0x102030);
    for (int row = 20; row < 30; ++row)
      std::fill_n(pixels.begin() + row * 100 + x, 10, Pixel{0xFF0000});
    return pixels;
  };
  struct Step {
    const char* what;
    RECT area;
    int blockX;  // -1: a fill of the whole 100 by 100 instead of a write
    unsigned long long sent;
  };
  const Step steps[] = {
      {"the first write", RECT{0, 0, 100, 100}, 20, 100 * 100},
      {"the block moved", RECT{10, 10, 50, 50}, 22, 40 * 40},
      {"the same again", RECT{10, 10, 50, 50}, 22, 40 * 40},
      {"a fill", RECT{0, 0, 100, 100}, -1, 0},
      {"after the fill", RECT{10, 10, 50, 50}, 22, 40 * 40},
  };
  std::vector<Pixel> shown(100 * 100);  // what the window should show
  for (const Step& step : steps) {
    const unsigned long long before = backend->pixelsSent();
    const int width = step.area.right - step.area.left;
    if (step.blockX < 0) {
      backend->fillPixels(40, step.area, 0x445566);
      std::fill(shown.begin(), shown.end(), Pixel{0x445566});
    } else {
      const std::vector<Pixel> pixels = picture(step.blockX);
      const Pixel* first = pixels.data() + step.area.top * 100 + step.area.left;
      backend->writePixels(40, step.area, first, 100);
      for (int row = step.area.top; row < step.area.bottom; ++row)
        std::copy_n(pixels.begin() + row * 100 + step.area.left, width,
                    shown.begin() + row * 100 + step.area.left);
    }
    EXPECT_EQ(backend->pixelsSent() - before, step.sent) << step.what;
    EXPECT_EQ(readArea(*backend, 40, RECT{0, 0, 100, 100}), shown) << step.what;
  }
}

TEST_P(WindowPixels, IconIsDrawnThroughItsMask) {
  std::vector<std::uint32_t> argb(32 * 32, 0);  // transparent but for one opaque row
  for (int x = 0; x < 32; ++x) argb[static_cast<std::size_t>(5 * 32 + x)] = 0xFF00FF00;
  const win::IconResource icon{"ROW_ICON", 32, 32, argb.data()};
  backend->fillPixels(40, RECT{0, 0, 40, 40}, 0x0000FF);
  backend->drawIcon(40, 2, 2, icon);
  const std::vector<Pixel> read = readArea(*backend, 40, RECT{0, 0, 40, 40});
  EXPECT_EQ(read[7 * 40 + 10], 0x00FF00u);  // the opaque row, at 2 + 5
  EXPECT_EQ(read[6 * 40 + 10], 0x0000FFu);  // the transparent rest keeps the background
}

INSTANTIATE_TEST_SUITE_P(Connections, WindowPixels,
                         ::testing::Values(DesktopDrawing::OnRoot, DesktopDrawing::OwnWindow),
                         [](const ::testing::TestParamInfo<DesktopDrawing>& drawing) {
                           return drawing.param == DesktopDrawing::OnRoot
                                      ? "withTheProgramsRequests"
                                      : "onAConnectionOfItsOwn";
                         });

}  // namespace
}  // namespace tibo::x11
