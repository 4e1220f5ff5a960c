// Tests of bitmaps and brushes: formats, selection and deletion rules, null and stale handles.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/tests/screen_fixture.h"

namespace tibo::win {
namespace {

using fixture::colourBitmap;
using fixture::FixtureSystem;
using fixture::pixelAt;
using fixture::ScreenFixture;

// A memory DC showing `bitmap`, to look at its pixels.
HDC viewOf(HBITMAP bitmap) {
  const HDC dc = CreateCompatibleDC(0);
  // The bitmap must not be in another DC, or the selection is refused and the view shows the
  // default one-pixel bitmap. The DC is left undeleted, so the bitmap stays selected and cannot be
  // deleted afterwards.
  SelectObject(dc, bitmap);
  return dc;
}

// ---- Formats ----

TEST(CreateBitmap, MonochromeRowsArePaddedToWordsWithTheLeftmostPixelHighest) {
  FixtureSystem world;
  // A frame of the program's format: 32 wide, 4 bytes a row.
  std::vector<std::uint8_t> frame(32 / 8 * 64, 0);
  frame[0] = 0x80;           // row 0, x 0
  frame[3] = 0x01;           // row 0, x 31
  frame[4 * 32 + 1] = 0x40;  // row 32, x 9
  frame[4 * 63 + 3] = 0x03;  // row 63, x 30 and 31
  // For a set bit, x is eight times the byte's place in the row plus the bit's distance from the
  // top: byte 1 with 0x40 is 8 + 1 = 9. The neighbours are checked too, so that a reversed bit
  // order or a wrong row length shows up.
  const HDC dc = viewOf(CreateBitmap(32, 64, 1, 1, frame.data()));
  EXPECT_EQ(pixelAt(dc, 0, 0), kWhite);
  EXPECT_EQ(pixelAt(dc, 1, 0), kBlack);
  EXPECT_EQ(pixelAt(dc, 31, 0), kWhite);
  EXPECT_EQ(pixelAt(dc, 9, 32), kWhite);
  EXPECT_EQ(pixelAt(dc, 8, 32), kBlack);
  EXPECT_EQ(pixelAt(dc, 29, 63), kBlack);
  EXPECT_EQ(pixelAt(dc, 30, 63), kWhite);
  EXPECT_EQ(pixelAt(dc, 31, 63), kWhite);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);

  // 17 pixels need two words a row; 8 pixels one word.
  const std::uint8_t wide[] = {0x00, 0x00, 0x80, 0x00, /* row 1 */ 0x00, 0x01, 0x00, 0x00};
  // Each row takes 4 bytes. In row 0 the 0x80 is in byte 2, so x is 16; in row 1 the 0x01 is in
  // byte 1, so x is 15.
  const HDC wideDc = viewOf(CreateBitmap(17, 2, 1, 1, wide));
  EXPECT_EQ(pixelAt(wideDc, 16, 0), kWhite);
  EXPECT_EQ(pixelAt(wideDc, 15, 1), kWhite);
  EXPECT_EQ(pixelAt(wideDc, 16, 1), kBlack);
  const std::uint8_t narrow[] = {0x01, 0xFF, /* row 1 */ 0x80, 0x00};
  // The 0xFF is padding and must be skipped. If rows were one byte long, it would be read as row 1
  // and pixel (1, 1) would be white.
  const HDC narrowDc = viewOf(CreateBitmap(8, 2, 1, 1, narrow));
  EXPECT_EQ(pixelAt(narrowDc, 7, 0), kWhite);
  EXPECT_EQ(pixelAt(narrowDc, 0, 1), kWhite);
  EXPECT_EQ(pixelAt(narrowDc, 1, 1), kBlack);
}

TEST(CreateBitmap, ColourBitmapsTakeOnePixelPerPixelAndStartBlackWithoutBits) {
  FixtureSystem world;
  const Pixel pixels[] = {0x112233, 0xFF445566, 0x778899, 0};
  const HDC dc = viewOf(CreateBitmap(2, 2, 1, 32, pixels));
  EXPECT_EQ(pixelAt(dc, 0, 0), 0x112233u);
  EXPECT_EQ(pixelAt(dc, 1, 0), 0x445566u) << "the unused byte is dropped";
  // Rows run from the top down: with a width of 2, entry 2 is the first pixel of row 1.
  EXPECT_EQ(pixelAt(dc, 0, 1), 0x778899u);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  const HDC blank = viewOf(CreateBitmap(3, 3, 1, 1, nullptr));
  EXPECT_EQ(pixelAt(blank, 2, 2), kBlack);
}

TEST(CreateBitmap, UnsupportedRequestsGiveNoBitmap) {
  FixtureSystem world;
  struct Request {
    int width, height;
    UINT planes, bits;
  };
  // Sizes must be positive, there is one plane, and the depths 8 and 24 are refused, although a
  // colour DC reports 24 bits. 40000 exceeds the signed 16-bit range. 20000 x 20000 stays within
  // it on each side, but would need 1.6 billion bytes at four a pixel.
  for (const Request r : {Request{0, 4, 1, 1}, Request{4, 0, 1, 1}, Request{-4, 4, 1, 1},
                          Request{4, 4, 2, 1}, Request{4, 4, 1, 8}, Request{4, 4, 1, 24},
                          Request{40000, 4, 1, 1}, Request{20000, 20000, 1, 32}}) {
    EXPECT_EQ(CreateBitmap(r.width, r.height, r.planes, r.bits, nullptr), 0)
        << r.width << "x" << r.height << " " << r.planes << "/" << r.bits;
  }
  EXPECT_EQ(gdiCounts(world.system).bitmaps, 0);
}

TEST(CreateCompatibleBitmap, FollowsTheFormatOfTheDc) {
  FixtureSystem world;
  const HDC window = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  // Nothing has been selected here yet, so this DC has a monochrome format even though it was made
  // from a colour window.
  const HDC fresh = CreateCompatibleDC(window);
  const HDC colour = CreateCompatibleDC(0);
  SelectObject(colour, colourBitmap(2, 2, 0));
  // A colour keeps its value only in a colour bitmap.
  const auto keepsColour = [](HBITMAP bitmap) {
    const HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, bitmap);
    const HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    SelectObject(dc, brush);
    PatBlt(dc, 0, 0, 1, 1, PATCOPY);
    // A monochrome bitmap can only give back black or white, so 0x123456 survives only where the
    // bitmap stores colours.
    return pixelAt(dc, 0, 0) == 0x123456;
  };
  EXPECT_TRUE(keepsColour(CreateCompatibleBitmap(window, 4, 4)));
  EXPECT_FALSE(keepsColour(CreateCompatibleBitmap(fresh, 4, 4))) << "default bitmap is mono";
  EXPECT_TRUE(keepsColour(CreateCompatibleBitmap(colour, 4, 4)));
  EXPECT_EQ(CreateCompatibleBitmap(window, 0, 4), 0);
  // A null DC is refused here, unlike in CreateCompatibleDC, where 0 is accepted.
  EXPECT_EQ(CreateCompatibleBitmap(0, 4, 4), 0);
}

// ---- Selection and deletion ----

class ObjectRules : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one starts with its own system
  // and no objects left from another. The calls need a current system, so it has to live as long
  // as the test.
  FixtureSystem world;
};

TEST_F(ObjectRules, SelectObjectReturnsThePreviousObjectOfItsKind) {
  const HDC dc = CreateCompatibleDC(0);
  const HBITMAP a = colourBitmap(2, 2, 0);
  const HBITMAP b = colourBitmap(2, 2, 0);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));

  // Kinds are tracked separately: selecting a bitmap returns the former bitmap and leaves the
  // brush alone. Callers keep the returned handle so that they can put the default object back
  // later.
  const HGDIOBJ original = SelectObject(dc, a);
  EXPECT_NE(original, 0) << "the default bitmap";
  EXPECT_EQ(SelectObject(dc, b), a);
  const HGDIOBJ originalBrush = SelectObject(dc, red);
  EXPECT_NE(originalBrush, 0) << "the default brush";
  EXPECT_EQ(SelectObject(dc, blue), red);
  EXPECT_EQ(SelectObject(dc, blue), blue) << "selecting again changes nothing";
  EXPECT_EQ(SelectObject(dc, original), b) << "the default bitmap goes back in";
  EXPECT_EQ(SelectObject(dc, originalBrush), blue);
  EXPECT_EQ(DeleteObject(original), FALSE) << "default objects stay";
  EXPECT_EQ(DeleteObject(originalBrush), FALSE);
}

TEST_F(ObjectRules, ABitmapIsInOneDcAtATime) {
  const HDC first = CreateCompatibleDC(0);
  const HDC second = CreateCompatibleDC(0);
  const HBITMAP bitmap = colourBitmap(2, 2, 0x010101);
  ASSERT_NE(SelectObject(first, bitmap), 0);
  // The refusal returns 0 and must leave both DCs as they were. The bitmap is a colour one, so the
  // second DC would report 24 bits below if it had taken it.
  EXPECT_EQ(SelectObject(second, bitmap), 0);
  EXPECT_EQ(GetDeviceCaps(second, BITSPIXEL), 1) << "the second DC kept its default bitmap";
  // The same brush may be in many DCs.
  const HBRUSH brush = CreateSolidBrush(0);
  EXPECT_NE(SelectObject(first, brush), 0);
  EXPECT_NE(SelectObject(second, brush), 0);
  // A window DC takes brushes but no bitmap.
  const HDC window = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  EXPECT_EQ(SelectObject(window, colourBitmap(1, 1, 0)), 0);
  EXPECT_NE(SelectObject(window, brush), 0);
}

TEST_F(ObjectRules, ASelectedObjectCannotBeDeletedUntilItsDcGoes) {
  const HDC work = CreateCompatibleDC(0);
  const HDC other = CreateCompatibleDC(0);
  const HBITMAP bitmap = colourBitmap(2, 2, 0x010101);
  // This brush goes into two DCs and the bitmap into one, so the brush must outlast the deletion
  // of the first DC.
  const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  SelectObject(work, bitmap);
  SelectObject(work, brush);
  SelectObject(other, brush);

  EXPECT_EQ(DeleteObject(bitmap), FALSE);
  EXPECT_EQ(DeleteObject(brush), FALSE);
  // Draws after the refused deletions: the pixels change from 0x010101 to 0x090909, which needs
  // both the bitmap and the brush to be intact.
  PatBlt(work, 0, 0, 2, 2, PATCOPY);
  EXPECT_EQ(pixelAt(work, 1, 1), 0x090909u) << "both still work";

  // Deleting the DC deselects its objects without deleting them. The bitmap is free from here on,
  // but the brush waits for the other DC.
  EXPECT_EQ(DeleteDC(work), TRUE);
  EXPECT_EQ(DeleteObject(brush), FALSE) << "still in the other DC";
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
  EXPECT_EQ(DeleteObject(bitmap), FALSE) << "already gone";
  EXPECT_EQ(DeleteDC(other), TRUE);
  EXPECT_EQ(DeleteObject(brush), TRUE);
  EXPECT_EQ(DeleteDC(other), FALSE);
}

TEST_F(ObjectRules, ADeselectedBitmapCanGoIntoAnotherDc) {
  const HDC first = CreateCompatibleDC(0);
  const HDC second = CreateCompatibleDC(0);
  const HBITMAP a = colourBitmap(1, 1, 0);
  const HBITMAP b = colourBitmap(1, 1, 0);
  SelectObject(first, a);
  // Putting b in pushes a out, which frees a for the second DC. That DC then hands back its stock
  // bitmap as the previous one.
  SelectObject(first, b);
  EXPECT_EQ(SelectObject(second, a), stockBitmap(world.system));
  // Each bitmap is now selected in one DC, so neither can be deleted.
  EXPECT_EQ(DeleteObject(b), FALSE);
  EXPECT_EQ(DeleteObject(a), FALSE);
}

TEST_F(ObjectRules, TheProgramsSetUpAndTearDownLeaveNothingBehind) {
  const GdiCounts none;
  const HDC desktop = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  const HBRUSH background = CreateSolidBrush(RGB(10, 200, 30));
  const HDC work = CreateCompatibleDC(desktop);
  const HDC sprite = CreateCompatibleDC(desktop);
  const HDC saveUnder = CreateCompatibleDC(desktop);
  const HBITMAP saveUnderBitmap = CreateCompatibleBitmap(desktop, 64, 64);
  SelectObject(saveUnder, saveUnderBitmap);
  const HBITMAP workBitmap = CreateCompatibleBitmap(desktop, 64, 64);
  SelectObject(work, workBitmap);
  SelectObject(work, background);
  PatBlt(work, 0, 0, 64, 64, PATCOPY);
  std::vector<HBITMAP> frames;
  const std::vector<std::uint8_t> bits(256, 0x5A);
  // 32 pixels a row are 4 bytes, and 64 rows make the 256 bytes of bits. The same data serves all
  // 33 frames.
  for (int i = 0; i < 33; ++i) frames.push_back(CreateBitmap(32, 64, 1, 1, bits.data()));
  SelectObject(sprite, frames[7]);
  // The memory DCs and bitmaps made from the desktop DC do not depend on it: they are still
  // counted after its release.
  releaseWindowDc(world.system, desktop);
  // Three memory DCs, 35 bitmaps (33 frames, the save-under and the work bitmap) and one brush.
  // The window DC has already gone.
  EXPECT_EQ(gdiCounts(world.system), (GdiCounts{3, 35, 1, 0, 0}));

  // The DCs have to go first: while they live, the two work bitmaps, the brush and frames[7] are
  // selected and DeleteObject would refuse them.
  EXPECT_EQ(DeleteDC(work), TRUE);
  EXPECT_EQ(DeleteDC(sprite), TRUE);
  EXPECT_EQ(DeleteDC(saveUnder), TRUE);
  EXPECT_EQ(DeleteObject(saveUnderBitmap), TRUE);
  EXPECT_EQ(DeleteObject(workBitmap), TRUE);
  EXPECT_EQ(DeleteObject(background), TRUE);
  for (const HBITMAP frame : frames) EXPECT_EQ(DeleteObject(frame), TRUE);
  EXPECT_EQ(gdiCounts(world.system), none);
  // Only the default bitmap and brush stay in the handle table.
  EXPECT_EQ(world.system.handles().live(HandleKind::DeviceContext), 0);
  // The handle table includes the stock objects, which gdiCounts leaves out, so one bitmap and one
  // brush remain here while the counts are zero.
  EXPECT_EQ(world.system.handles().live(HandleKind::Bitmap), 1);
  EXPECT_EQ(world.system.handles().live(HandleKind::Brush), 1);
}

// ---- Null and stale handles ----

struct HarmlessCall {
  // Also becomes the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Makes one call with `bad` where a handle belongs; `dc` and `brush` are good ones.
  std::function<int(HANDLE bad, HDC dc, HBRUSH brush)> call;
};

void PrintTo(const HarmlessCall& c, std::ostream* out) { *out << c.name; }

class NullHandles : public ::testing::TestWithParam<HarmlessCall> {};

// Every call with a null handle, a stale one and one of the wrong kind returns 0 and draws nothing.
TEST_P(NullHandles, AreHarmless) {
  FixtureSystem world;
  world.screen.fill(0x777777);
  const HDC dc = CreateCompatibleDC(0);
  const HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  const HBITMAP gone = colourBitmap(1, 1, 0);
  DeleteObject(gone);
  const HDC goneDc = CreateCompatibleDC(0);
  DeleteDC(goneDc);
  // A live handle, but to the arrow cursor, so it is neither a DC, a bitmap, a brush nor an icon.
  // It shows that the calls check the kind and not just whether the handle is in use.
  const HANDLE wrongKind = LoadCursor(0, IDC_ARROW);
  // Clears the records after the set-up, so that the check for zero transfers concerns the calls
  // under test alone. The object counts are taken at this point for the same reason.
  world.screen.clearCounts();
  const GdiCounts before = gdiCounts(world.system);
  for (const HANDLE bad : {HANDLE{0}, gone, goneDc, wrongKind, HANDLE{0xFFFF}})
    EXPECT_EQ(GetParam().call(bad, dc, brush), 0) << "handle " << bad;
  EXPECT_EQ(world.screen.transfers(), 0);
  EXPECT_EQ(gdiCounts(world.system), before);
  // The good DC was passed along with the bad handles, so this shows that no failed call changed
  // its selection or its pixel.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1) << "the good DC keeps its default bitmap";
  EXPECT_EQ(pixelAt(dc, 0, 0), kBlack);
}

// Not empty, so a fill or scroll that wrongly went ahead would have pixels to touch. Being at
// namespace scope, it can be used by the lambdas without a capture.
const RECT kSome{0, 0, 4, 4};

// The braces in int{...} reject a narrowing conversion at compile time. The calls that return a
// colour need a static_cast instead, since an unsigned 32-bit value may not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Calls, NullHandles,
    ::testing::Values(
        HarmlessCall{"SelectInto", [](HANDLE h, HDC, HBRUSH b) { return int{SelectObject(h, b)}; }},
        HarmlessCall{"Select", [](HANDLE h, HDC dc, HBRUSH) { return int{SelectObject(dc, h)}; }},
        HarmlessCall{"DeleteObject", [](HANDLE h, HDC, HBRUSH) { return int{DeleteObject(h)}; }},
        HarmlessCall{"DeleteDC", [](HANDLE h, HDC, HBRUSH) { return int{DeleteDC(h)}; }},
        HarmlessCall{"CreateCompatibleBitmap",
                     [](HANDLE h, HDC, HBRUSH) { return int{CreateCompatibleBitmap(h, 4, 4)}; }},
        HarmlessCall{"BitBltTo",
                     [](HANDLE h, HDC dc, HBRUSH) {
                       // The bad handle is the destination here and the source in the next case,
                       // because each side is looked up separately.
                       return int{BitBlt(h, 0, 0, 4, 4, dc, 0, 0, SRCCOPY)};
                     }},
        HarmlessCall{"BitBltFrom",
                     [](HANDLE h, HDC dc, HBRUSH) {
                       // The inverting operation makes a mistake visible: treating a missing
                       // source as zeros would turn the good DC's black pixel white.
                       return int{BitBlt(dc, 0, 0, 4, 4, h, 0, 0, NOTSRCCOPY)};
                     }},
        HarmlessCall{"StretchBlt",
                     [](HANDLE h, HDC dc, HBRUSH) {
                       return int{StretchBlt(dc, 0, 0, 4, 4, h, 0, 0, 4, 4, NOTSRCCOPY)};
                     }},
        HarmlessCall{"PatBlt",
                     [](HANDLE h, HDC, HBRUSH) { return int{PatBlt(h, 0, 0, 4, 4, PATCOPY)}; }},
        HarmlessCall{"FillRectOn",
                     [](HANDLE h, HDC, HBRUSH b) { return FillRect(h, &kSome, b); }},
        HarmlessCall{"FillRectWith",
                     [](HANDLE h, HDC dc, HBRUSH) { return FillRect(dc, &kSome, h); }},
        HarmlessCall{"ScrollDC",
                     [](HANDLE h, HDC, HBRUSH) {
                       // Both rectangles are good, so the handle is the only reason to fail.
                       return int{ScrollDC(h, 1, 1, &kSome, &kSome, 0, nullptr)};
                     }},
        HarmlessCall{"GetPixel",
                     [](HANDLE h, HDC, HBRUSH) { return static_cast<int>(GetPixel(h, 0, 0)); }},
        HarmlessCall{"GetDeviceCaps",
                     [](HANDLE h, HDC, HBRUSH) { return GetDeviceCaps(h, NUMCOLORS); }},
        HarmlessCall{"GetNearestColor",
                     [](HANDLE h, HDC, HBRUSH) {
                       return static_cast<int>(GetNearestColor(h, RGB(1, 2, 3)));
                     }},
        HarmlessCall{"DrawIconOn",
                     [](HANDLE h, HDC, HBRUSH) { return int{DrawIcon(h, 0, 0, 0)}; }},
        HarmlessCall{"DrawIconOf",
                     [](HANDLE h, HDC dc, HBRUSH) { return int{DrawIcon(dc, 0, 0, h)}; }},
        HarmlessCall{"WindowOfDc",
                     [](HANDLE h, HDC, HBRUSH) { return int{windowOfDc(*currentSystem(), h)}; }},
        HarmlessCall{"ReleaseWindowDc",
                     [](HANDLE h, HDC dc, HBRUSH) {
                       releaseWindowDc(*currentSystem(), h);
                       // The counts compared after the loop would drop by one if this released the
                       // memory DC. releaseWindowDc's result is not used, so the case returns 0
                       // itself and relies on those checks.
                       releaseWindowDc(*currentSystem(), dc);  // a memory DC is not released
                       return 0;
                     }},
        HarmlessCall{"BrushPixel",
                     [](HANDLE h, HDC, HBRUSH) {
                       return int{brushPixel(*currentSystem(), h, nullptr)};
                     }},
        HarmlessCall{"IconResource",
                     [](HANDLE h, HDC, HBRUSH) {
                       return iconResource(*currentSystem(), h) != nullptr ? 1 : 0;
                     }},
        HarmlessCall{"CursorResource",
                     [](HANDLE h, HDC, HBRUSH) {
                       // For the arrow, which is a real cursor, the result is null because it has
                       // no resource entry, and not because its kind is wrong.
                       return cursorResource(*currentSystem(), h) != nullptr ? 1 : 0;
                     }}),
    [](const auto& test) { return std::string(test.param.name); });

// No system is created here, so none is current on the thread. The small numbers stand where
// handles belong, and each call must give its failure value without looking them up.
TEST(NoSystem, EveryCallDoesNothing) {
  const RECT r{0, 0, 1, 1};
  EXPECT_EQ(CreateCompatibleDC(0), 0);
  EXPECT_EQ(CreateBitmap(1, 1, 1, 1, nullptr), 0);
  EXPECT_EQ(CreateSolidBrush(0), 0);
  EXPECT_EQ(SelectObject(1, 2), 0);
  EXPECT_EQ(DeleteObject(1), FALSE);
  EXPECT_EQ(DeleteDC(1), FALSE);
  EXPECT_EQ(BitBlt(1, 0, 0, 1, 1, 2, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(PatBlt(1, 0, 0, 1, 1, PATCOPY), FALSE);
  EXPECT_EQ(FillRect(1, &r, 2), 0);
  EXPECT_EQ(ScrollDC(1, 1, 1, &r, &r, 0, nullptr), FALSE);
  // Without a usable DC the result is 0, whereas a good DC gives 0xFFFFFFFF for a place outside
  // its bitmap.
  EXPECT_EQ(GetPixel(1, 0, 0), 0u);
  EXPECT_EQ(GetDeviceCaps(1, NUMCOLORS), 0);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), 0);
  EXPECT_EQ(LoadIcon(1, "X"), 0);
  EXPECT_EQ(DrawIcon(1, 0, 0, 2), FALSE);
}

}  // namespace
}  // namespace tibo::win
