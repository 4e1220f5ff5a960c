// Tests of icons and cursors: loading from a task's resources, the system arrow, drawing icons.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/gdi.h"
#include "platform/core/gdi_state.h"
#include "platform/tests/screen_fixture.h"

namespace tibo::win {
namespace {

using fixture::colourCanvas;
using fixture::FixtureSystem;
using fixture::pixelAt;
using fixture::ScreenFixture;

// Fills a canvas before drawing. It differs from each colour in the icons, so a pixel that still
// has it was not drawn on.
constexpr Pixel kSentinel = 0x777777;

// A 2x2 icon: red, transparent / white, green.
constexpr std::array<std::uint32_t, 4> kBirdPixels = {0xFFFF0000, 0x00123456, 0xFFFFFFFF,
                                                      0xFF00FF00};
// One opaque blue pixel: the top byte is the alpha, the rest is 0xRRGGBB.
constexpr std::array<std::uint32_t, 1> kCatPixels = {0xFF0000FF};
// 32 x 32 pixels at one bit each take 4 bytes a row, 128 in all.
constexpr std::array<std::uint8_t, 128> kCursorAnd{};
constexpr std::array<std::uint8_t, 128> kCursorXor{};
// The tests compare addresses with &kIcons[0] and &kIcons[1], so the order of the entries matters.
const IconResource kIcons[] = {{"BIRD_ICON", 2, 2, kBirdPixels.data()},
                               {"TIBO_ICON", 1, 1, kCatPixels.data()}};
const CursorResource kCursors[] = {
    {"TIBO_CUR", 32, 32, 15, 12, kCursorAnd.data(), kCursorXor.data()}};
const ResourceTable kResources{kIcons, kCursors};

// The body of the task being run; set only while runAsTask runs it.
thread_local const std::function<void(HINSTANCE)>* tBody = nullptr;

// runTask takes a plain function pointer, which cannot carry a capturing lambda, so the body is
// reached through tBody.
int taskMain(HINSTANCE instance, HINSTANCE, const char*, int) {
  (*tBody)(instance);
  return 0;
}

// Runs `body` as a task of the program, on this thread, until it returns.
void runAsTask(System& system, const std::function<void(HINSTANCE)>& body) {
  // Calls can nest, as in the TaskEnd test. The outer body's pointer is put back once the inner
  // task has ended, and after the outermost call tBody is null again, so it never outlives the
  // function it points to.
  const auto* saved = tBody;
  tBody = &body;
  system.runTask("tibo", kResources, &taskMain);
  tBody = saved;
}

TEST(LoadIcon, GivesOneHandlePerNameAndInstance) {
  FixtureSystem world;
  runAsTask(world.system, [&](HINSTANCE instance) {
    const HICON bird = LoadIcon(instance, "BIRD_ICON");
    // ASSERT_NE returns from the lambda only; the test goes on after runAsTask.
    ASSERT_NE(bird, 0);
    EXPECT_EQ(LoadIcon(instance, "BIRD_ICON"), bird);
    EXPECT_EQ(LoadIcon(instance, "bird_icon"), bird) << "names ignore case";
    EXPECT_EQ(iconResource(world.system, bird), &kIcons[0]);
    const HICON cat = LoadIcon(instance, "TIBO_ICON");
    EXPECT_NE(cat, bird);
    EXPECT_EQ(iconResource(world.system, cat), &kIcons[1]);
    EXPECT_EQ(LoadIcon(instance, "NO_ICON"), 0);
    EXPECT_EQ(LoadIcon(instance, "TIBO_CUR"), 0) << "a cursor is not an icon";
    EXPECT_EQ(LoadIcon(instance, nullptr), 0);
    EXPECT_EQ(LoadIcon(0, "BIRD_ICON"), 0);
    // An instance number that belongs to no running task finds nothing, just like instance 0
    // above.
    EXPECT_EQ(LoadIcon(static_cast<HINSTANCE>(instance + 1000), "BIRD_ICON"), 0);
    // Two handles for all the calls above: repeated loads share one, and failed loads add none.
    EXPECT_EQ(gdiCounts(world.system).icons, 2);
  });
}

TEST(LoadCursor, FromTheInstanceOrTheSystemArrow) {
  FixtureSystem world;
  runAsTask(world.system, [&](HINSTANCE instance) {
    const HCURSOR mouse = LoadCursor(instance, "TIBO_CUR");
    ASSERT_NE(mouse, 0);
    EXPECT_EQ(LoadCursor(instance, "TIBO_CUR"), mouse);
    EXPECT_EQ(cursorResource(world.system, mouse), &kCursors[0]);
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    ASSERT_NE(arrow, 0);
    EXPECT_NE(arrow, mouse);
    // "#32512" is the text form of the number behind IDC_ARROW, so both spellings must give the
    // same handle.
    EXPECT_EQ(LoadCursor(0, "#32512"), arrow);
    // The arrow is a live cursor handle without an entry in a resource table, so a null resource
    // alone does not mean that the handle is stale.
    EXPECT_EQ(cursorResource(world.system, arrow), nullptr);
    // Instance 0 offers system cursors only; the program's own need its instance.
    EXPECT_EQ(LoadCursor(0, "TIBO_CUR"), 0);
    EXPECT_EQ(LoadCursor(instance, IDC_ARROW), 0) << "the program has no arrow of its own";
    EXPECT_EQ(LoadCursor(instance, "BIRD_ICON"), 0);
  });
}

TEST(TaskEnd, FreesTheTasksIconsAndCursorsOnly) {
  FixtureSystem world;
  // Declared outside the tasks so that the handles can still be examined after their owners have
  // ended.
  HICON outerIcon = 0;
  HICON innerIcon = 0;
  HCURSOR innerCursor = 0;
  HCURSOR arrow = 0;
  runAsTask(world.system, [&](HINSTANCE outer) {
    outerIcon = LoadIcon(outer, "BIRD_ICON");
    arrow = LoadCursor(0, IDC_ARROW);
    // A second instance of the program runs and ends meanwhile.
    runAsTask(world.system, [&](HINSTANCE inner) {
      // The same name in a second instance gets its own handle. Ending that instance must free
      // this one and leave the outer task's icon usable.
      innerIcon = LoadIcon(inner, "BIRD_ICON");
      innerCursor = LoadCursor(inner, "TIBO_CUR");
    });
    EXPECT_NE(innerIcon, outerIcon);
    EXPECT_EQ(iconResource(world.system, innerIcon), nullptr);
    EXPECT_EQ(cursorResource(world.system, innerCursor), nullptr);
    EXPECT_EQ(world.system.handles().kindOf(innerIcon), HandleKind::Free);
    EXPECT_EQ(iconResource(world.system, outerIcon), &kIcons[0]);
  });
  EXPECT_EQ(iconResource(world.system, outerIcon), nullptr);
  // The arrow is not part of these counts, which is why they are all zero while the handle table
  // below still holds one cursor.
  EXPECT_EQ(gdiCounts(world.system), GdiCounts{});
  EXPECT_EQ(world.system.handles().live(HandleKind::Icon), 0);
  EXPECT_EQ(world.system.handles().live(HandleKind::Cursor), 1) << "the arrow stays";
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);
}

struct IconPlace {
  const char* name;
  int x, y;
};

void PrintTo(const IconPlace& c, std::ostream* out) { *out << c.name; }

class DrawIconTest : public ::testing::TestWithParam<IconPlace> {};

// Opaque pixels replace, transparent ones keep, and nothing outside the bitmap is touched.
TEST_P(DrawIconTest, CompositesIntoTheSelectedBitmap) {
  const IconPlace& place = GetParam();
  FixtureSystem world;
  runAsTask(world.system, [&](HINSTANCE instance) {
    const HICON bird = LoadIcon(instance, "BIRD_ICON");
    const HDC colour = colourCanvas(3, 3, kSentinel);
    const HDC mono = CreateCompatibleDC(0);
    // Made without bits, so it starts black; a pixel that the icon leaves alone is expected to be
    // black.
    SelectObject(mono, CreateBitmap(3, 3, 1, 1, nullptr));
    EXPECT_EQ(DrawIcon(colour, place.x, place.y, bird), TRUE);
    EXPECT_EQ(DrawIcon(mono, place.x, place.y, bird), TRUE);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        // (u, v) is the place within the icon, and v * 2 + u its index. With the icon at (-1, -1),
        // canvas pixel (0, 0) gives u = 1 and v = 1, so it must show entry 3, the green one.
        const int u = x - place.x;
        const int v = y - place.y;
        const bool onIcon = u >= 0 && u < 2 && v >= 0 && v < 2;
        // Pixels beside the icon get 0, whose alpha is 0, so they take the same path as
        // transparent ones.
        const std::uint32_t argb = onIcon ? kBirdPixels[v * 2 + u] : 0;
        const bool opaque = (argb >> 24) == 0xFF;
        EXPECT_EQ(pixelAt(colour, x, y), opaque ? (argb & kWhite) : kSentinel) << x << "," << y;
        // In a monochrome bitmap only white sets a pixel, so the opaque red and green ones come
        // out black.
        const Pixel monoExpected = opaque && (argb & kWhite) == kWhite ? kWhite : kBlack;
        EXPECT_EQ(pixelAt(mono, x, y), monoExpected) << "mono " << x << "," << y;
      }
    }
    // Drawing into memory DCs must not reach the backend's drawIcon.
    EXPECT_TRUE(world.screen.icons.empty());
  });
}

// The icon is 2 x 2 on a 3 x 3 canvas: at (2, 2) only its red pixel is visible, and at (3, 0) none
// is. The far place lies beyond the 16-bit range as well. The last argument supplies the test
// names, which GoogleTest requires to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Places, DrawIconTest,
                         ::testing::Values(IconPlace{"Inside", 0, 1},
                                           IconPlace{"PastTopLeft", -1, -1},
                                           IconPlace{"PastBottomRight", 2, 2},
                                           IconPlace{"PastLeft", -1, 1}, IconPlace{"Outside", 3, 0},
                                           IconPlace{"FarOutside", -40000, 40000}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DrawIcon, OnAWindowGoesToTheBackendWhole) {
  FixtureSystem world;
  runAsTask(world.system, [&](HINSTANCE instance) {
    const HICON bird = LoadIcon(instance, "BIRD_ICON");
    const RECT paint{0, 0, 32, 32};
    const HDC dc = createWindowDc(world.system, ScreenFixture::kWindow, &paint);
    EXPECT_EQ(DrawIcon(dc, 2, 2, bird), TRUE);
    ASSERT_EQ(world.screen.icons.size(), 1u);
    EXPECT_EQ(world.screen.icons[0].target, ScreenFixture::kWindow);
    EXPECT_EQ(world.screen.icons[0].x, 2);
    EXPECT_EQ(world.screen.icons[0].y, 2);
    // The backend receives the resource entry itself, at the unchanged position, instead of
    // composited pixels.
    EXPECT_EQ(world.screen.icons[0].icon, &kIcons[0]);
    EXPECT_EQ(DrawIcon(dc, 2, 2, LoadCursor(0, IDC_ARROW)), FALSE) << "a cursor is no icon";
    // The refused call must not have reached the backend, so the earlier entry is still the only
    // one.
    EXPECT_EQ(world.screen.icons.size(), 1u);
    releaseWindowDc(world.system, dc);
  });
}

}  // namespace
}  // namespace tibo::win
