// Tests of the raster operations: formulas, format meetings, clipping, backend traffic, scrolling.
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
using fixture::colourCanvas;
using fixture::FixtureSystem;
using fixture::pixelAt;
using fixture::ScreenFixture;

// What GetPixel is expected to return for a point outside the surface or outside the clip of a DC.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;
// Marks pixels that must stay untouched. It has to differ from black, from white and from the
// values of encoded() for the small pictures, or a stray write could pass unnoticed.
constexpr Pixel kSentinel = 0x777777;

// A distinct value for every pixel of a test picture.
Pixel encoded(int x, int y) { return 0x100000 + static_cast<Pixel>(x) * 0x100 + y; }

// A memory DC holding a 32-bit bitmap of encoded() values, so that a copied pixel tells where it
// came from. Pixel (2, 1) is 0x100201. Each column adds 0x100, so the values stay distinct for
// pictures of up to 256 rows.
HDC encodedCanvas(int width, int height) {
  std::vector<Pixel> pixels;
  // Rows go in top first and left to right, the order in which CreateBitmap takes its bits. With
  // the loops swapped, x and y would be exchanged.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(encoded(x, y));
  const HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, CreateBitmap(width, height, 1, 32, pixels.data()));
  return dc;
}

// ---- The table ----

TEST(RasterOpTable, EveryFormulaAgreesWithItsCodesTruthTable) {
  for (const RasterOp& op : rasterOps()) {
    // Bits 16 to 23 of a code are its truth table, one result bit for each combination of pattern,
    // source and destination. Index 5 means P=1, S=0, D=1. SRCCOPY has the byte 0xCC, whose set
    // bits 2, 3, 6 and 7 are exactly the indexes with S=1.
    for (int index = 0; index < 8; ++index) {
      const Pixel p = index & 4 ? kWhite : kBlack;
      const Pixel s = index & 2 ? kWhite : kBlack;
      const Pixel d = index & 1 ? kWhite : kBlack;
      const Pixel expected = (op.code >> (16 + index)) & 1 ? kWhite : kBlack;
      // The mask drops what a complement sets above the 24 colour bits, which would otherwise make
      // a correct result compare unequal.
      EXPECT_EQ(op.apply(d, s, p) & kWhite, expected) << op.name << " at P*4+S*2+D=" << index;
    }
  }
}

// An operand counts as used when changing it alone can change the result. The table byte of
// PATINVERT, 0x5A, varies with P and D but not with S. BLACKNESS has a byte of zero and so depends
// on nothing. The traffic checks in RopTest rely on the destination answer.
TEST(RasterOpTable, OperandsFollowFromTheCodes) {
  EXPECT_TRUE(ropUsesSource(SRCCOPY));
  EXPECT_FALSE(ropUsesDestination(SRCCOPY));
  EXPECT_FALSE(ropUsesPattern(SRCCOPY));
  EXPECT_TRUE(ropUsesDestination(SRCPAINT));
  EXPECT_TRUE(ropUsesPattern(PATINVERT));
  EXPECT_FALSE(ropUsesSource(PATINVERT));
  EXPECT_FALSE(ropUsesDestination(BLACKNESS) || ropUsesSource(BLACKNESS) ||
               ropUsesPattern(BLACKNESS));
}

// ---- Every operation on hand-computed pixels ----

constexpr Pixel kD = 0xC3A50F;
// The top bytes of the three operands, 0xC3, 0x5A and 0x33, line up all eight combinations of D, S
// and P bits. A formula wrong for even one combination therefore gives a wrong pixel; keep this
// property when changing the values.
constexpr Pixel kS = 0x5A0FF0;
constexpr Pixel kP = 0x3366CC;

// One operation and the pixel it must produce, kept as a literal so that the expectation does not
// come from the formula under test.
struct RopCase {
  const char* name;
  DWORD rop;
  Pixel expected;  // of kD, kS and kP
};

// Worked by hand, byte by byte. SRCERASE is S and not D: the complement of kD is 0x3C5AF0, and
// with kS that leaves 0x180AF0. DSTERASE is D and not S: the complement of kS is 0xA5F00F, and
// with kD that leaves 0x81A00F.
const RopCase kRopCases[] = {
    {"SRCCOPY", SRCCOPY, 0x5A0FF0},         {"SRCPAINT", SRCPAINT, 0xDBAFFF},
    {"SRCAND", SRCAND, 0x420500},           {"SRCINVERT", SRCINVERT, 0x99AAFF},
    {"SRCERASE", SRCERASE, 0x180AF0},       {"NOTSRCCOPY", NOTSRCCOPY, 0xA5F00F},
    {"NOTSRCERASE", NOTSRCERASE, 0x245000}, {"DSTERASE", DSTERASE, 0x81A00F},
    {"MERGEPAINT", MERGEPAINT, 0xE7F50F},   {"PATCOPY", PATCOPY, 0x3366CC},
    {"PATINVERT", PATINVERT, 0xF0C3C3},     {"DSTINVERT", DSTINVERT, 0x3C5AF0},
    {"BLACKNESS", BLACKNESS, 0x000000},     {"WHITENESS", WHITENESS, 0xFFFFFF},
};

// Where the drawing goes: a bitmap selected into a memory DC, or the fake screen through a window
// DC. The same expectations must hold for both.
enum class Target { Memory, Window };

// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of their types. Without one, a failing struct parameter is shown as raw bytes.
void PrintTo(const RopCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(Target t, std::ostream* out) { *out << (t == Target::Memory ? "memory" : "window"); }

class RopTest : public ::testing::TestWithParam<std::tuple<RopCase, Target>> {
 protected:
  // Built anew for each test, so screen content and transfer counts do not carry over from one
  // parameter to the next.
  FixtureSystem world;
};

TEST_P(RopTest, BitBltComputesTheFormula) {
  const auto& [c, target] = GetParam();
  // Client point (0, 0) lies at screen point (10, 10), which is why the direct screen accesses
  // below add 10. A blit that ignored the window origin would miss them.
  world.screen.setWindowClient({10, 10, 20, 20});
  const HDC src = colourCanvas(3, 1, kS);
  HDC dst = 0;
  if (target == Target::Memory) {
    dst = colourCanvas(3, 1, kD);
  } else {
    dst = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
    for (int x = 0; x < 3; ++x) world.screen.set(10 + x, 10, kD);
  }
  // Selected for every operation, including those without a pattern, so one that wrongly mixes in
  // the brush also fails.
  SelectObject(dst, CreateSolidBrush(colorrefFromPixel(kP)));
  world.screen.clearCounts();

  ASSERT_EQ(BitBlt(dst, 0, 0, 3, 1, src, 0, 0, c.rop), TRUE);

  for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(dst, x, 0), c.expected) << "x=" << x;
  if (target == Target::Window) {
    // The loop above reads back through the DC, where a wrong offset in both drawing and reading
    // would cancel out. Looking at the screen itself rules that out.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(world.screen.at(10 + x, 10), c.expected) << "x=" << x;
    EXPECT_EQ(world.screen.at(13, 10), 0u) << "nothing beside the blit";
    // The destination is read only for operations that use it; one transfer writes.
    world.screen.clearCounts();
    // The first blit replaced the destination, so it is set again before the counted one. Setting
    // screen pixels directly does not count as a transfer, which lets this come after the counts
    // are cleared.
    for (int x = 0; x < 3; ++x) world.screen.set(10 + x, 10, kD);
    BitBlt(dst, 0, 0, 3, 1, src, 0, 0, c.rop);
    EXPECT_EQ(world.screen.reads.size(), ropUsesDestination(c.rop) ? 1u : 0u);
    // The result may reach the screen as pixels or as a solid fill, depending on the operation,
    // but as one call in total.
    EXPECT_EQ(world.screen.writes.size() + world.screen.fills.size(), 1u);
  }
}

TEST_P(RopTest, PatBltComputesTheFormulaOfOperationsWithoutSource) {
  const auto& [c, target] = GetParam();
  // PatBlt has no source to offer, so it must refuse these operations and leave the pixel alone.
  // This branch uses a memory DC for both targets.
  if (ropUsesSource(c.rop)) {
    const HDC dc = colourCanvas(1, 1, kD);
    EXPECT_EQ(PatBlt(dc, 0, 0, 1, 1, c.rop), FALSE);
    EXPECT_EQ(pixelAt(dc, 0, 0), kD);
    return;
  }
  // Set before the desktop DC is used. The desktop's origin is the screen's origin, so (3, 4) is
  // the same point in both coordinate systems and needs no offset.
  world.screen.set(3, 4, kD);
  const HDC dc = target == Target::Memory
                     ? colourCanvas(1, 1, kD)
                     : createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  SelectObject(dc, CreateSolidBrush(colorrefFromPixel(kP)));
  const int x = target == Target::Memory ? 0 : 3;
  const int y = target == Target::Memory ? 0 : 4;
  ASSERT_EQ(PatBlt(dc, x, y, 1, 1, c.rop), TRUE);
  EXPECT_EQ(pixelAt(dc, x, y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Operations, RopTest,
                         ::testing::Combine(::testing::ValuesIn(kRopCases),
                                            ::testing::Values(Target::Memory, Target::Window)),
                         [](const auto& test) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique. The target suffix keeps the two runs of an
                           // operation apart, as in SRCCOPY_Memory and SRCCOPY_Window.
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == Target::Memory ? "_Memory"
                                                                             : "_Window");
                         });

TEST(RasterOps, AnUnknownCodeDoesNothing) {
  FixtureSystem world;
  world.screen.fill(kSentinel);
  const HDC src = colourCanvas(2, 2, kS);
  const HDC dst = colourCanvas(2, 2, kD);
  const HDC window = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  world.screen.clearCounts();
  // A plausible table byte is not enough for a code to be accepted. 0x00AA0029 has the byte 0xAA,
  // which by the truth table just keeps D, and 0 has the same zero byte as BLACKNESS, yet both
  // must return FALSE.
  for (const DWORD code : {DWORD{0x00AA0029}, DWORD{0x12345678}, DWORD{0}}) {
    EXPECT_EQ(BitBlt(dst, 0, 0, 2, 2, src, 0, 0, code), FALSE);
    EXPECT_EQ(BitBlt(window, 0, 0, 2, 2, src, 0, 0, code), FALSE);
    EXPECT_EQ(PatBlt(dst, 0, 0, 2, 2, code), FALSE);
  }
  EXPECT_EQ(pixelAt(dst, 1, 1), kD);
  // Refusal has to come before any screen access: not even a read of the destination is allowed.
  EXPECT_EQ(world.screen.transfers(), 0);
  EXPECT_EQ(world.screen.at(0, 0), kSentinel);
}

// ---- Monochrome and colour ----

TEST(FormatMeeting, MonochromeSourceOnColourGivesWhiteForOnesAndBlackForZeros) {
  FixtureSystem world;
  const std::uint8_t bits[] = {0xA5, 0x0F};  // one 16-pixel row
  const HDC mono = CreateCompatibleDC(0);
  SelectObject(mono, CreateBitmap(16, 1, 1, 1, bits));
  const HDC colour = colourCanvas(16, 1, 0x123456);
  const HDC screen = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  BitBlt(colour, 0, 0, 16, 1, mono, 0, 0, SRCCOPY);
  BitBlt(screen, 0, 0, 16, 1, mono, 0, 0, SRCCOPY);
  for (int x = 0; x < 16; ++x) {
    // The leftmost pixel is the highest bit of a byte. 0xA5 is 10100101, so pixel 0 shifts by 7
    // and is one, and pixel 1 is zero. Pixel 8 starts the second byte, where the top bit of 0x0F
    // is zero.
    const bool one = ((x < 8 ? 0xA5 : 0x0F) >> (7 - x % 8)) & 1;
    EXPECT_EQ(pixelAt(colour, x, 0), one ? kWhite : kBlack) << "x=" << x;
    EXPECT_EQ(world.screen.at(x, 0), one ? kWhite : kBlack) << "x=" << x;
  }
}

TEST(FormatMeeting, ColourOnMonochromeGivesOneForWhiteOnly) {
  FixtureSystem world;
  // 0xFEFFFF is one step from white in a single channel and must still give zero. A conversion by
  // brightness or nearest colour would turn it white and fail here.
  const Pixel colours[] = {kWhite, 0xFEFFFF, 0x808080, kBlack, 0x00FF00};
  const Pixel expected[] = {kWhite, kBlack, kBlack, kBlack, kBlack};
  const HDC colour = CreateCompatibleDC(0);
  SelectObject(colour, CreateBitmap(5, 1, 1, 32, colours));
  const HDC mono = CreateCompatibleDC(0);
  SelectObject(mono, CreateBitmap(5, 1, 1, 1, nullptr));
  BitBlt(mono, 0, 0, 5, 1, colour, 0, 0, SRCCOPY);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(mono, x, 0), expected[x]) << "x=" << x;

  // The same from the screen, and for a brush's colour.
  for (int x = 0; x < 5; ++x) world.screen.set(x, 0, colours[x]);
  const HDC screen = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  const HDC mono2 = CreateCompatibleDC(0);
  SelectObject(mono2, CreateBitmap(5, 1, 1, 1, nullptr));
  BitBlt(mono2, 0, 0, 5, 1, screen, 0, 0, SRCCOPY);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(pixelAt(mono2, x, 0), expected[x]) << "x=" << x;
  for (int x = 0; x < 5; ++x) {
    const HBRUSH brush = CreateSolidBrush(colorrefFromPixel(colours[x]));
    // A monochrome surface must reduce the brush's colour by the same rule as source pixels, so a
    // PATCOPY with a nearly white brush gives black.
    SelectObject(mono, brush);
    PatBlt(mono, x, 0, 1, 1, PATCOPY);
    EXPECT_EQ(pixelAt(mono, x, 0), expected[x]) << "brush x=" << x;
  }
}

// The sprite's two blits: mask row then ink row of a two-row monochrome frame.
struct CatCase {
  const char* name;
  // Combines the mask row with the background: a one sets the body colour, a zero keeps what is
  // there.
  DWORD maskRop;
  // Combines the ink row, with the opposite sense: a zero draws the line colour, a one keeps what
  // is there.
  DWORD inkRop;
  Pixel body;
  Pixel line;
};

void PrintTo(const CatCase& c, std::ostream* out) { *out << c.name; }

class CatCompositionTest : public ::testing::TestWithParam<CatCase> {};

TEST_P(CatCompositionTest, BodyAndLinesOverTheBackground) {
  const CatCase& c = GetParam();
  FixtureSystem world;
  // Pixel 0 body, 1 body and line, 2 line outside the body, 3 neither.
  const std::uint8_t frame[] = {0xC0, 0x00, 0x9F, 0xFF};
  const HDC sprite = CreateCompatibleDC(0);
  SelectObject(sprite, CreateBitmap(16, 2, 1, 1, frame));
  constexpr Pixel kBackground = 0x204060;
  const HDC work = colourCanvas(4, 1, kBackground);
  // The mask must go first. For the white cat, SRCPAINT makes pixels 0 and 1 white, then SRCAND
  // turns pixels 1 and 2 black where the ink bits are zero. In the other order the body would
  // paint over the line at pixel 1.
  BitBlt(work, 0, 0, 4, 1, sprite, 0, 0, c.maskRop);
  // The second row of the frame, at source y 1. For the black cat, MERGEPAINT is not S or D, so
  // ink zeros give white and ones leave the blackened body and the background alone.
  BitBlt(work, 0, 0, 4, 1, sprite, 0, 1, c.inkRop);
  EXPECT_EQ(pixelAt(work, 0, 0), c.body);
  EXPECT_EQ(pixelAt(work, 1, 0), c.line);
  EXPECT_EQ(pixelAt(work, 2, 0), c.line);
  EXPECT_EQ(pixelAt(work, 3, 0), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Cats, CatCompositionTest,
                         ::testing::Values(CatCase{"White", SRCPAINT, SRCAND, kWhite, kBlack},
                                           CatCase{"Black", DSTERASE, MERGEPAINT, kBlack, kWhite}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Clipping ----

struct ClipCase {
  const char* name;
  // The destination rectangle and the source point matching its top left corner. Either may be
  // negative, and clipping one side must shift the other by the same amount.
  int x, y, width, height, srcX, srcY;
};

// A 4x4 picture blitted into a 6x6 destination.
const ClipCase kClipCases[] = {
    {"Inside", 1, 1, 4, 4, 0, 0},
    {"PastLeft", -2, 1, 4, 4, 0, 0},
    {"PastTop", 1, -3, 4, 4, 0, 0},
    {"PastRight", 4, 1, 4, 4, 0, 0},
    {"PastBottom", 1, 5, 4, 4, 0, 0},
    {"SourcePastLeft", 1, 1, 4, 4, -2, 0},
    {"SourcePastTop", 1, 1, 4, 4, 0, -1},
    {"SourcePastRight", 0, 0, 4, 4, 3, 0},
    {"SourcePastBottom", 0, 0, 4, 4, 0, 2},
    {"LargerThanBoth", -3, -3, 12, 12, -1, -2},
    {"AllOutside", 7, 0, 4, 4, 0, 0},
    {"SourceAllOutside", 0, 0, 4, 4, 4, 0},
    {"Empty", 1, 1, 0, 3, 0, 0},
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

// What a clipped copy leaves at destination point (px, py).
Pixel expectedAfterCopy(const ClipCase& c, int px, int py) {
  const bool inBlit = px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height;
  // Maps a destination point back to the source. In PastLeft, x is -2, so column 0 shows source
  // column 2. In SourcePastLeft, x is 1 and srcX is -2, so columns 1 and 2 fall outside the source
  // and column 3 shows source column 0.
  const int sx = px - c.x + c.srcX;
  const int sy = py - c.y + c.srcY;
  const bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
  return inBlit && inSource ? encoded(sx, sy) : kSentinel;
}

class ClipTest : public ::testing::TestWithParam<std::tuple<ClipCase, Target>> {};

TEST_P(ClipTest, OnlyPixelsInsideBothSurfacesChange) {
  const auto& [c, target] = GetParam();
  FixtureSystem world;
  world.screen.fill(kSentinel);
  world.screen.setWindowClient({20, 10, 26, 16});  // 6x6, wholly on the screen
  const HDC src = encodedCanvas(4, 4);
  const HDC dst = target == Target::Memory
                      ? colourCanvas(6, 6, kSentinel)
                      : createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  // Clipping is not a failure: TRUE is expected even when nothing remains to be copied, as in
  // AllOutside and Empty.
  EXPECT_EQ(BitBlt(dst, c.x, c.y, c.width, c.height, src, c.srcX, c.srcY, SRCCOPY), TRUE);
  for (int py = 0; py < 6; ++py)
    for (int px = 0; px < 6; ++px)
      EXPECT_EQ(pixelAt(dst, px, py), expectedAfterCopy(c, px, py)) << px << "," << py;
  if (target == Target::Window) {
    // Counts changes over the whole screen. The client pixels were already compared one by one, so
    // an equal total means nothing outside the client area changed. This works because no
    // encoded() value of the picture equals the sentinel.
    int changed = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) changed += world.screen.at(x, y) != kSentinel ? 1 : 0;
    int expectedChanges = 0;
    for (int py = 0; py < 6; ++py)
      for (int px = 0; px < 6; ++px)
        expectedChanges += expectedAfterCopy(c, px, py) != kSentinel ? 1 : 0;
    EXPECT_EQ(changed, expectedChanges) << "no pixel outside the client area";
  }
}

class WindowSourceClipTest : public ::testing::TestWithParam<ClipCase> {};

// The same geometry read from a window DC clipped to 4x4, into a 6x6 bitmap.
TEST_P(WindowSourceClipTest, ReadsOnlyInsideTheSource) {
  const ClipCase& c = GetParam();
  FixtureSystem world;
  world.screen.fill(kSentinel);
  world.screen.setWindowClient({20, 10, 30, 20});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) world.screen.set(20 + x, 10 + y, encoded(x, y));
  // Makes the 10x10 client area behave like a 4x4 source, so that expectedAfterCopy() applies here
  // unchanged.
  const RECT clip{0, 0, 4, 4};
  const HDC window = createWindowDc(world.system, ScreenFixture::kWindow, &clip);
  const HDC dst = colourCanvas(6, 6, kSentinel);
  BitBlt(dst, c.x, c.y, c.width, c.height, window, c.srcX, c.srcY, SRCCOPY);
  for (int py = 0; py < 6; ++py)
    for (int px = 0; px < 6; ++px)
      EXPECT_EQ(pixelAt(dst, px, py), expectedAfterCopy(c, px, py)) << px << "," << py;
  EXPECT_LE(world.screen.reads.size(), 1u);
  // The pixels alone could not reveal a read beyond the clip, as the screen there holds the same
  // sentinel as the destination. The recorded areas can; they are in client coordinates, so the
  // limits are 0 and 4. No read at all is fine when nothing overlaps.
  for (const auto& read : world.screen.reads) {
    EXPECT_GE(read.area.left, 0);
    EXPECT_GE(read.area.top, 0);
    EXPECT_LE(read.area.right, 4);
    EXPECT_LE(read.area.bottom, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, WindowSourceClipTest, ::testing::ValuesIn(kClipCases),
                         [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(Edges, ClipTest,
                         ::testing::Combine(::testing::ValuesIn(kClipCases),
                                            ::testing::Values(Target::Memory, Target::Window)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == Target::Memory ? "_Memory"
                                                                             : "_Window");
                         });

TEST(Clipping, TheScreenEdgesLimitWhatReachesTheScreen) {
  struct Corner {
    int x, y;
  };
  // Each position leaves a 2x2 quarter of the picture on the 64x48 screen. At -2, screen columns 0
  // and 1 show picture columns 2 and 3; at 62, columns 62 and 63 show picture columns 0 and 1.
  for (const Corner corner : {Corner{-2, -2}, Corner{62, -2}, Corner{-2, 46}, Corner{62, 46}}) {
    FixtureSystem world;
    world.screen.fill(kSentinel);
    const HDC src = encodedCanvas(4, 4);
    const HDC desktop = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
    BitBlt(desktop, corner.x, corner.y, 4, 4, src, 0, 0, SRCCOPY);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int sx = x - corner.x;
        const int sy = y - corner.y;
        const bool covered = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
        ASSERT_EQ(world.screen.at(x, y), covered ? encoded(sx, sy) : kSentinel)
            << "corner " << corner.x << "," << corner.y << " at " << x << "," << y;
      }
    }
    // Off the screen reads as black.
    const HDC back = colourCanvas(4, 4, kSentinel);
    BitBlt(back, 0, 0, 4, 4, desktop, corner.x, corner.y, SRCCOPY);
    // Picks the corner of the copy that lies on the screen; the opposite corner is off it. For
    // (-2, -2) that is (3, 3), while (0, 0) came from screen point (-2, -2) and must be black.
    // Unlike pixels outside a clip rectangle, these are written to the destination.
    const int onX = corner.x < 0 ? 3 : 0;
    const int onY = corner.y < 0 ? 3 : 0;
    EXPECT_EQ(pixelAt(back, onX, onY), encoded(onX, onY));
    EXPECT_EQ(pixelAt(back, 3 - onX, 3 - onY), kBlack);
  }
}

TEST(Clipping, APaintDcTouchesOnlyItsPaintRectangle) {
  FixtureSystem world;
  world.screen.fill(kSentinel);
  world.screen.setWindowClient({10, 10, 30, 30});
  // Four columns by two rows, in client coordinates; right and bottom are excluded. The recorded
  // areas below are compared with it directly, without the window's offset of 10.
  const RECT paint{2, 3, 6, 5};
  const HDC dc = createWindowDc(world.system, ScreenFixture::kWindow, &paint);
  const HDC src = encodedCanvas(8, 8);

  BitBlt(dc, 0, 0, 8, 8, src, 0, 0, SRCCOPY);
  ASSERT_EQ(world.screen.writes.size(), 1u);
  EXPECT_EQ(world.screen.writes[0].area, paint);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(world.screen.at(10 + x, 10 + y), inside ? encoded(x, y) : kSentinel)
          << x << "," << y;
    }

  world.screen.clearCounts();
  // DSTINVERT needs the old pixels, so this checks that the read is clipped as well as the write.
  PatBlt(dc, -5, -5, 100, 100, DSTINVERT);
  ASSERT_EQ(world.screen.reads.size(), 1u);
  EXPECT_EQ(world.screen.reads[0].area, paint);
  EXPECT_EQ(world.screen.writes[0].area, paint);
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, brush);
  ASSERT_EQ(world.screen.fills.size(), 1u);
  EXPECT_EQ(world.screen.fills[0].area, paint);
  // RGB() keeps red in the lowest byte and Pixel keeps it in the highest, so RGB(1, 2, 3) appears
  // as 0x010203. The fill is opaque, so the earlier inversion leaves no trace.
  EXPECT_EQ(world.screen.at(10 + 2, 10 + 3), 0x010203u);
  EXPECT_EQ(world.screen.at(10 + 1, 10 + 3), kSentinel);
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(1, 2, 3));
  // Column 1 is on the screen and in the window but left of the paint rectangle, so reading it
  // fails like a point off the surface.
  EXPECT_EQ(GetPixel(dc, 1, 3), kInvalidColour);
}

// ---- Backend traffic ----

struct TrafficCase {
  const char* name;
  // Receives all three DCs and uses those it needs, so one body can run copies in every direction.
  std::function<void(HDC memory, HDC window, HDC desktop)> draw;
  // Exact counts, not upper limits: an operation split into several transfers fails, and so does
  // one that reads a destination it does not need.
  std::size_t reads, writes, fills;
};

void PrintTo(const TrafficCase& c, std::ostream* out) { *out << c.name; }

class TrafficTest : public ::testing::TestWithParam<TrafficCase> {};

TEST_P(TrafficTest, EachCallIsOneTransferPerDirection) {
  FixtureSystem world(640, 480);
  // A client area of 300x200, the exact size that the PatCopy case fills.
  world.screen.setWindowClient({100, 100, 400, 300});
  const HDC memory = colourCanvas(64, 64, 0x336699);
  const HDC window = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  const HDC desktop = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  // Starts the count after the setup, so that only the call in draw() is measured.
  world.screen.clearCounts();
  GetParam().draw(memory, window, desktop);
  EXPECT_EQ(world.screen.reads.size(), GetParam().reads);
  EXPECT_EQ(world.screen.writes.size(), GetParam().writes);
  EXPECT_EQ(world.screen.fills.size(), GetParam().fills);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TrafficTest,
    ::testing::Values(
        TrafficCase{"CopyToWindow",
                    [](HDC m, HDC w, HDC) { BitBlt(w, 10, 10, 48, 48, m, 0, 16, SRCCOPY); }, 0, 1,
                    0},
        TrafficCase{"PaintToWindow",
                    [](HDC m, HDC w, HDC) { BitBlt(w, 10, 10, 32, 32, m, 0, 0, SRCPAINT); }, 1, 1,
                    0},
        TrafficCase{"CopyFromDesktop",
                    [](HDC m, HDC, HDC d) { BitBlt(m, 0, 0, 64, 64, d, 84, 84, SRCCOPY); }, 1, 0,
                    0},
        TrafficCase{"DesktopToWindow",
                    [](HDC, HDC w, HDC d) { BitBlt(w, 0, 0, 64, 64, d, 0, 0, SRCCOPY); }, 1, 1, 0},
        TrafficCase{"WholeScreen",
                    [](HDC, HDC, HDC d) { BitBlt(d, 0, 0, 640, 480, d, 1, 0, SRCCOPY); }, 1, 1, 0},
        TrafficCase{"PatCopy", [](HDC, HDC w, HDC) { PatBlt(w, 0, 0, 300, 200, PATCOPY); }, 0, 0,
                    1},
        TrafficCase{"PatInvert", [](HDC, HDC w, HDC) { PatBlt(w, 0, 0, 30, 20, PATINVERT); }, 1, 1,
                    0},
        TrafficCase{"ScrollDesktop",
                    [](HDC, HDC, HDC d) {
                      // Source and destination overlap on the screen here. One read of the whole
                      // block followed by one write handles that without a pixel being overwritten
                      // before it is read.
                      const RECT r{100, 100, 164, 164};
                      ScrollDC(d, -16, 0, &r, &r, 0, nullptr);
                    },
                    1, 1, 0},
        TrafficCase{"MemoryOnly",
                    [](HDC m, HDC, HDC) {
                      // Drawing between bitmaps must not touch the screen at all.
                      BitBlt(m, 0, 0, 32, 32, m, 16, 16, SRCCOPY);
                      PatBlt(m, 0, 0, 64, 64, PATCOPY);
                    },
                    0, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Traffic, AWriteAfterAReadCoversTheSameArea) {
  FixtureSystem world;
  const HDC memory = colourCanvas(8, 8, kWhite);
  const HDC desktop = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  BitBlt(desktop, 5, 6, 8, 8, memory, 0, 0, SRCAND);
  ASSERT_EQ(world.screen.reads.size(), 1u);
  ASSERT_EQ(world.screen.writes.size(), 1u);
  // Equal areas matter because a write larger than its read would put pixels on the screen that
  // were never fetched. The 8x8 block at (5, 6) ends before (13, 14).
  EXPECT_EQ(world.screen.reads[0].area, (RECT{5, 6, 13, 14}));
  EXPECT_EQ(world.screen.writes[0].area, (RECT{5, 6, 13, 14}));
}

// ---- Scrolling ----

struct ScrollCase {
  const char* name;
  // Positive values move right and down.
  int dx, dy;
  // The pixels to move, before the move. Parts outside the surface have no content and are not
  // moved.
  RECT scroll;
  // Limits where moved pixels may land; pixels outside it keep their content.
  RECT clip;
  // The bounding box of the part of the scroll rectangle, within clip and surface, that no moved
  // pixel covers. It is all zeros when there is no such part.
  RECT update;  // expected
};

// In Diagonal the block lands on {11, 0, 64, 53}. That leaves an L of the left 11 columns and the
// bottom 11 rows, whose bounding box is the whole scroll rectangle. In ClipSmallerThanScroll the
// moved pixels cover the entire clip, so the update is empty.
const ScrollCase kScrollCases[] = {
    // The save-under buffer after a move of (16, 0) from the middle of the screen.
    {"SaveUnderStep", -16, 0, {16, 0, 64, 64}, {0, 0, 64, 64}, {48, 0, 64, 64}},
    // The same along the top edge of the screen: the valid part starts at row 16.
    {"SaveUnderAtTheTopEdge", -16, 0, {16, 16, 64, 64}, {0, 0, 64, 64}, {48, 16, 64, 64}},
    {"Up", 0, -16, {0, 16, 64, 64}, {0, 0, 64, 64}, {0, 48, 64, 64}},
    {"DownOverlapping", 0, 16, {0, 0, 64, 48}, {0, 0, 64, 64}, {0, 0, 64, 16}},
    {"RightOverlapping", 5, 0, {0, 0, 64, 64}, {0, 0, 64, 64}, {0, 0, 5, 64}},
    {"Diagonal", 11, -11, {0, 11, 53, 64}, {0, 0, 64, 64}, {0, 11, 53, 64}},
    {"ClipSmallerThanScroll", -16, 0, {16, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 0, 0}},
    {"ScrollPastTheSurface", -16, 0, {16, 0, 80, 64}, {0, 0, 64, 64}, {48, 0, 64, 64}},
    {"ClipPastTheSurface", 8, 8, {-8, -8, 56, 56}, {-20, -20, 90, 90}, {0, 0, 56, 56}},
    {"FartherThanTheSurface", -70, 0, {0, 0, 64, 64}, {0, 0, 64, 64}, {0, 0, 64, 64}},
    {"NoMove", 0, 0, {4, 4, 20, 20}, {0, 0, 64, 64}, {0, 0, 0, 0}},
};

void PrintTo(const ScrollCase& c, std::ostream* out) { *out << c.name; }

// Right and bottom are outside, as for every RECT here, so adjoining rectangles share no pixel.
bool inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

class ScrollTest : public ::testing::TestWithParam<std::tuple<ScrollCase, Target>> {};

TEST_P(ScrollTest, MovesTheScrolledPixelsAndKeepsTheRest) {
  const auto& [c, target] = GetParam();
  FixtureSystem world(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) world.screen.set(x, y, encoded(x, y));
  // The desktop DC limited to the screen, as the bitmap is to its size.
  const RECT screen{0, 0, 64, 64};
  const HDC dc = target == Target::Memory
                     ? encodedCanvas(64, 64)
                     : createWindowDc(world.system, ScreenFixture::kDesktop, &screen);
  world.screen.clearCounts();
  // Starts with values no case expects, so an empty result must have been written by ScrollDC and
  // cannot be left over.
  RECT update{1, 1, 1, 1};

  ASSERT_EQ(ScrollDC(dc, c.dx, c.dy, &c.scroll, &c.clip, 0, &update), TRUE);
  // Taken before the checks, since reading pixels back through a window DC can add transfers of
  // its own.
  const int transfers = world.screen.transfers();

  const RECT surface{0, 0, 64, 64};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int sx = x - c.dx;
      const int sy = y - c.dy;
      // A pixel changes only if it may be written and its origin was part of the scroll and exists
      // on the surface. Everything else keeps its old value, including the update area, which
      // ScrollDC reports but does not erase.
      const bool moved =
          inside(c.clip, x, y) && inside(c.scroll, sx, sy) && inside(surface, sx, sy);
      ASSERT_EQ(pixelAt(dc, x, y), moved ? encoded(sx, sy) : encoded(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(update, c.update);
  if (target == Target::Window) {
    // Not exactly two, because cases such as NoMove and FartherThanTheSurface have nothing to
    // transfer.
    EXPECT_LE(transfers, 2) << "one read and one write at most";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollTest,
                         ::testing::Combine(::testing::ValuesIn(kScrollCases),
                                            ::testing::Values(Target::Memory, Target::Window)),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) == Target::Memory ? "_Memory"
                                                                             : "_Window");
                         });

TEST(Scrolling, TheSaveUnderExampleColumnByColumn) {
  FixtureSystem world;
  const HDC buffer = encodedCanvas(64, 64);
  const RECT scroll{16, 0, 64, 64};
  const RECT clip{0, 0, 64, 64};
  // The update rectangle is optional; a null pointer is accepted.
  ScrollDC(buffer, -16, 0, &scroll, &clip, 0, nullptr);
  // Column 0 takes column 16 and column 47 takes column 63. Columns from 48 on would need sources
  // beyond the right edge.
  EXPECT_EQ(pixelAt(buffer, 0, 30), encoded(16, 30));
  EXPECT_EQ(pixelAt(buffer, 47, 63), encoded(63, 63));
  EXPECT_EQ(pixelAt(buffer, 48, 0), encoded(48, 0)) << "columns 48 to 63 keep their content";
  EXPECT_EQ(pixelAt(buffer, 63, 10), encoded(63, 10));
}

// A scroll too large for one transfer goes in bands, each reading rows not yet overwritten.
class BandedScrollTest : public ::testing::TestWithParam<std::tuple<int, Target>> {};

TEST_P(BandedScrollTest, MovesEveryRowOnce) {
  const auto& [dy, target] = GetParam();
  constexpr int kWidth = 2048;
  constexpr int kHeight = 1100;
  FixtureSystem world(kWidth, kHeight);
  const RECT all{0, 0, kWidth, kHeight};
  HDC dc = 0;
  if (target == Target::Memory) {
    dc = encodedCanvas(kWidth, kHeight);
  } else {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) world.screen.set(x, y, encoded(x, y));
    dc = createWindowDc(world.system, ScreenFixture::kDesktop, &all);
  }
  // With dy 3, row y takes row y - 3, so bands have to run from the bottom up; with -3, from the
  // top down. The wrong order would read rows that an earlier band has already replaced. The step
  // of 1 to the right also checks the columns.
  ScrollDC(dc, 1, dy, &all, &all, 0, nullptr);
  // Fetches one row at a time, so a window target needs one screen read for each row instead of
  // one for each pixel.
  const HDC view = colourCanvas(kWidth, 1, 0);
  for (int y = 0; y < kHeight; ++y) {
    BitBlt(view, 0, 0, kWidth, 1, dc, 0, y, SRCCOPY);
    const int sy = y - dy;
    // Sampling every 97th column keeps the check quick. Column 0 is among the samples and has no
    // source at -1, so it must keep its value, as must the three rows that the scroll leaves
    // uncovered.
    for (int x = 0; x < kWidth; x += 97) {
      const bool moved = x >= 1 && sy >= 0 && sy < kHeight;
      ASSERT_EQ(pixelAt(view, x, 0), moved ? encoded(x - 1, sy) : encoded(x, y)) << x << "," << y;
    }
  }
  if (target == Target::Window) {
    // Only the scroll writes to the screen in this test; the row copies just read it, so they
    // cannot raise this count.
    EXPECT_GT(world.screen.writes.size(), 1u) << "several bands";
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, BandedScrollTest,
                         ::testing::Combine(::testing::Values(3, -3),
                                            ::testing::Values(Target::Memory, Target::Window)));

// ---- Fills, pixels, stretching ----

TEST(Fills, PatBltUsesTheSelectedBrushAndFillRectItsOwn) {
  FixtureSystem world;
  const HDC dc = colourCanvas(4, 4, kSentinel);
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(pixelAt(dc, 0, 0), kWhite) << "the default brush is white";

  const HBRUSH selected = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
  const HBRUSH other = CreateSolidBrush(RGB(0x44, 0x55, 0x66));
  SelectObject(dc, selected);
  // Just the two pixels (1, 1) and (2, 1), with sentinel pixels to the right and below to show an
  // edge treated as included.
  const RECT r{1, 1, 3, 2};
  EXPECT_NE(FillRect(dc, &r, other), 0);
  EXPECT_EQ(pixelAt(dc, 1, 1), 0x445566u);
  EXPECT_EQ(pixelAt(dc, 2, 1), 0x445566u);
  EXPECT_EQ(pixelAt(dc, 3, 1), kSentinel) << "right is outside";
  EXPECT_EQ(pixelAt(dc, 1, 2), kSentinel) << "bottom is outside";

  EXPECT_EQ(PatBlt(dc, 0, 3, 4, 1, PATCOPY), TRUE);
  EXPECT_EQ(pixelAt(dc, 3, 3), 0x112233u) << "FillRect left the selection alone";

  EXPECT_EQ(FillRect(dc, &r, 0), 0);
  EXPECT_EQ(FillRect(dc, nullptr, other), 0);
  EXPECT_EQ(PatBlt(dc, 0, 0, -1, 1, PATCOPY), FALSE);
  // Still white from the first PatBlt, although another brush is selected now, so the refused call
  // with the negative width drew nothing.
  EXPECT_EQ(pixelAt(dc, 0, 0), kWhite);
}

TEST(Pixels, GetPixelReadsTheSurfaceOrTheScreen) {
  FixtureSystem world;
  world.screen.setWindowClient({10, 20, 30, 40});
  // Client point (3, 4) of a window whose client area starts at (10, 20).
  world.screen.set(13, 24, 0xABCDEF);
  const HDC window = createWindowDc(world.system, ScreenFixture::kWindow, nullptr);
  world.screen.clearCounts();
  EXPECT_EQ(GetPixel(window, 3, 4), RGB(0xAB, 0xCD, 0xEF));
  ASSERT_EQ(world.screen.reads.size(), 1u);
  // A single pixel is fetched as a 1x1 area, in client coordinates.
  EXPECT_EQ(world.screen.reads[0].area, (RECT{3, 4, 4, 5}));

  const HDC memory = colourCanvas(2, 2, 0x010203);
  EXPECT_EQ(GetPixel(memory, 1, 1), RGB(1, 2, 3));
  // One point just beyond each side of the 2x2 bitmap, so every one of the four bounds is checked.
  for (const POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{2, 0}, POINT{0, 2}})
    EXPECT_EQ(GetPixel(memory, p.x, p.y), kInvalidColour) << p.x << "," << p.y;
}

TEST(Stretching, OnlyEqualSizesAreCopied) {
  FixtureSystem world;
  const HDC src = encodedCanvas(4, 4);
  const HDC dst = colourCanvas(4, 4, kSentinel);
  const HDC screen = createWindowDc(world.system, ScreenFixture::kDesktop, nullptr);
  world.screen.clearCounts();
  // Height, width and both differ in turn; each must fail before any pixel or transfer happens,
  // not copy the common part.
  EXPECT_EQ(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 4, 4, SRCCOPY), FALSE);
  EXPECT_EQ(StretchBlt(dst, 0, 0, 2, 4, src, 0, 0, 4, 4, SRCCOPY), FALSE);
  EXPECT_EQ(StretchBlt(screen, 0, 0, 8, 8, src, 0, 0, 4, 4, SRCCOPY), FALSE);
  EXPECT_EQ(pixelAt(dst, 0, 0), kSentinel);
  EXPECT_EQ(world.screen.transfers(), 0);
  // With equal sizes it acts as a plain copy and honours both offsets: source (2, 2) lands on (1,
  // 1), and (3, 3) lies outside the 2x2 target.
  EXPECT_EQ(StretchBlt(dst, 1, 1, 2, 2, src, 2, 2, 2, 2, SRCCOPY), TRUE);
  EXPECT_EQ(pixelAt(dst, 1, 1), encoded(2, 2));
  EXPECT_EQ(pixelAt(dst, 2, 2), encoded(3, 3));
  EXPECT_EQ(pixelAt(dst, 3, 3), kSentinel);
}

TEST(Blits, ACopyWithinOneBitmapOverlapping) {
  FixtureSystem world;
  const HDC dc = encodedCanvas(8, 8);
  // A plain top-down copy in place would fail: row 3 is overwritten from row 0, and row 6 would
  // then read the new row 3 instead of the old one. The blit must act as if the source had been
  // read in full first.
  BitBlt(dc, 2, 3, 6, 5, dc, 0, 0, SRCCOPY);  // down and right over itself
  for (int y = 3; y < 8; ++y)
    for (int x = 2; x < 8; ++x) EXPECT_EQ(pixelAt(dc, x, y), encoded(x - 2, y - 3)) << x << y;
  // Column 1 lies just left of the destination and must not change.
  EXPECT_EQ(pixelAt(dc, 1, 7), encoded(1, 7));
}

}  // namespace
}  // namespace tibo::win
