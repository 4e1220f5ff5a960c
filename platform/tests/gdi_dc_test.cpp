// Tests of device contexts: memory and window DCs, their defaults, and what they report.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/tests/screen_fixture.h"

namespace tibo::win {
namespace {

using fixture::colourBitmap;
using fixture::FixtureSystem;
using fixture::pixelAt;
using fixture::ScreenFixture;

TEST(MemoryDc, StartsWithAOnePixelMonochromeBitmapAndTheDefaultColours) {
  FixtureSystem world;
  const HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // A place outside the bitmap reads as 0xFFFFFFFF, which no colour can equal, because RGB leaves
  // the top byte zero.
  EXPECT_EQ(GetPixel(dc, 1, 0), 0xFFFFFFFFu) << "one pixel only";
  EXPECT_EQ(windowOfDc(world.system, dc), 0);

  // Text black and background white: a monochrome source shows 0 as black and
  // 1 as white, and white alone becomes 1 on the way back.
  const std::uint8_t bits[] = {0x40, 0x00};
  // In 0x40 only the second-highest bit is set, so pixel 0 is 0 and pixel 1 is 1; the second byte
  // pads the row to a word. The copy must also replace the grey that the destination starts with,
  // so a BitBlt that did nothing would fail both checks.
  const HDC mono = CreateCompatibleDC(dc);
  SelectObject(mono, CreateBitmap(2, 1, 1, 1, bits));
  const HDC colour = CreateCompatibleDC(0);
  SelectObject(colour, colourBitmap(2, 1, 0x808080));
  BitBlt(colour, 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(pixelAt(colour, 0, 0), kBlack);
  EXPECT_EQ(pixelAt(colour, 1, 0), kWhite);
}

// Tries a handle that was once good and one that was never given out. The final count shows that a
// refused call leaves no half-made DC behind.
TEST(MemoryDc, CompatibleWithAStaleDcIsRefused) {
  FixtureSystem world;
  const HDC gone = CreateCompatibleDC(0);
  DeleteDC(gone);
  EXPECT_EQ(CreateCompatibleDC(gone), 0);
  EXPECT_EQ(CreateCompatibleDC(0x4321), 0);
  EXPECT_EQ(gdiCounts(world.system).deviceContexts, 0);
}

TEST(WindowDc, BelongsToItsWindowAndGoesBackOnlyThroughRelease) {
  FixtureSystem world;
  const HDC dc = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  ASSERT_NE(dc, 0);
  EXPECT_EQ(windowOfDc(world.system, dc), ScreenFixture::kWindow);
  // A window DC refuses DeleteDC and stays usable; only releaseWindowDc ends it.
  EXPECT_EQ(DeleteDC(dc), FALSE);
  EXPECT_EQ(windowOfDc(world.system, dc), ScreenFixture::kWindow);
  EXPECT_EQ(createWindowDc(world.system, 0, nullptr), 0);

  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(dc, brush);
  // The brush is still selected here, so its deletion is refused until the release below lets go
  // of it.
  EXPECT_EQ(DeleteObject(brush), FALSE);
  releaseWindowDc(world.system, dc);
  EXPECT_EQ(windowOfDc(world.system, dc), 0);
  EXPECT_EQ(DeleteObject(brush), TRUE) << "the release deselected the brush";
  EXPECT_EQ(gdiCounts(world.system), GdiCounts{});
  releaseWindowDc(world.system, dc);  // twice is harmless
}

TEST(WindowDc, DrawsInClientCoordinatesAtTheWindowsPlace) {
  FixtureSystem world;
  // The client area starts at screen (20, 10), so client pixels (0, 0) and (1, 0) must land on
  // screen (20, 10) and (21, 10). Reading client (1, 0) back through the DC has to apply the same
  // offset.
  world.screen.setWindowClient({20, 10, 30, 20});
  const HDC dc = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  const HBRUSH brush = CreateSolidBrush(RGB(0xAA, 0xBB, 0xCC));
  const RECT r{0, 0, 2, 1};
  FillRect(dc, &r, brush);
  EXPECT_EQ(world.screen.at(20, 10), 0xAABBCCu);
  EXPECT_EQ(world.screen.at(21, 10), 0xAABBCCu);
  EXPECT_EQ(world.screen.at(22, 10), 0u);
  EXPECT_EQ(world.screen.at(0, 0), 0u);
  EXPECT_EQ(pixelAt(dc, 1, 0), 0xAABBCCu);
}

struct CapsCase {
  const char* name;
  int colours;
  // The expected answer: the display's count held within the signed 16-bit range, so 1 << 24
  // becomes 32767 and -100000 becomes -32768, while -1 passes unchanged.
  int reported;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CapsCase& c, std::ostream* out) { *out << c.name; }

class DeviceCapsTest : public ::testing::TestWithParam<CapsCase> {};

TEST_P(DeviceCapsTest, NumColoursIsTheDisplaysForEveryDc) {
  FixtureSystem world;
  world.screen.colours = GetParam().colours;
  const HDC window = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  // This DC still holds its one-pixel monochrome bitmap, yet must report the display's colours and
  // not 2.
  const HDC memory = CreateCompatibleDC(window);
  const HDC colour = CreateCompatibleDC(0);
  SelectObject(colour, colourBitmap(1, 1, 0));
  for (const HDC dc : {window, memory, colour})
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(Displays, DeviceCapsTest,
                         ::testing::Values(CapsCase{"Monochrome", 2, 2}, CapsCase{"Four", 4, 4},
                                           CapsCase{"Sixteen", 16, 16},
                                           CapsCase{"TrueColour", 32767, 32767},
                                           CapsCase{"MoreThanSixteenBits", 1 << 24, 32767},
                                           CapsCase{"Negative", -1, -1},
                                           CapsCase{"VeryNegative", -100000, -32768}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DeviceCaps, DepthPlanesAndScreenSize) {
  FixtureSystem world(320, 200);
  const HDC window = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  const HDC mono = CreateCompatibleDC(window);
  const HDC colour = CreateCompatibleDC(window);
  SelectObject(colour, CreateCompatibleBitmap(window, 8, 8));
  EXPECT_EQ(GetDeviceCaps(window, BITSPIXEL), 24);
  // Depth follows the selected bitmap, so a memory DC made from a 24-bit window still reports 1
  // until a colour bitmap goes in.
  EXPECT_EQ(GetDeviceCaps(mono, BITSPIXEL), 1);
  EXPECT_EQ(GetDeviceCaps(colour, BITSPIXEL), 24);
  for (const HDC dc : {window, mono, colour}) {
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 320);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 200);
    // An index that is not known reports 0.
    EXPECT_EQ(GetDeviceCaps(dc, 9999), 0);
  }
}

// A display of 16 levels per component.
Pixel sixteenLevels(Pixel p) { return p & 0xF0F0F0; }

TEST(NearestColour, ComesFromTheBackend) {
  FixtureSystem world;
  world.screen.nearest = sixteenLevels;
  const HDC window = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  const HDC memory = CreateCompatibleDC(0);
  // The mask keeps the high four bits of each component: 0x7F becomes 0x70, 0x12 becomes 0x10 and
  // 0xFF becomes 0xF0.
  EXPECT_EQ(GetNearestColor(window, RGB(0x7F, 0x12, 0xFF)), RGB(0x70, 0x10, 0xF0));
  // The monochrome bitmap in this DC does not matter: the answer is the display's, as for the
  // window.
  EXPECT_EQ(GetNearestColor(memory, RGB(0x7F, 0x12, 0xFF)), RGB(0x70, 0x10, 0xF0));
  world.screen.nearest = nullptr;
  EXPECT_EQ(GetNearestColor(window, RGB(120, 100, 110)), RGB(120, 100, 110));
}

}  // namespace
}  // namespace tibo::win
