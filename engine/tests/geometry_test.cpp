// Tests of the rectangle arithmetic beyond what the window system's calls show: containment,
// size, the clamped and wrapped constructions, and wide edges.
#include "engine/geometry.h"

#include <gtest/gtest.h>

namespace tibo {
namespace {

// Only edges are compared, so the empty {20, 30, 20, 30} counts as contained while {0, 0, 0, 0}
// does not: its left edge 0 lies outside 10. Four of the false cases move a single edge out by one
// pixel.
TEST(RectTest, ContainsRectanglesEdgeOnEdgeAndEmptyOnesInside) {
  const Rect outer{10, 20, 30, 40};
  struct Case {
    Rect inner;
    bool contained;
  };
  const Case cases[] = {
      {{10, 20, 30, 40}, true},  {{15, 25, 20, 30}, true},  {{20, 30, 20, 30}, true},
      {{9, 20, 30, 40}, false},  {{10, 20, 31, 40}, false}, {{10, 19, 30, 40}, false},
      {{10, 20, 30, 41}, false}, {{0, 0, 0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outer.contains(c.inner), c.contained)
        << c.inner.left << "," << c.inner.top << "," << c.inner.right << "," << c.inner.bottom;
}

// Sizes are computed in int: 32767 - (-32768) is 65535, which would be -1 in 16 bits.
TEST(RectTest, SizesCountPastTheSixteenBitRange) {
  const Rect whole{-32768, -32768, 32767, 32767};
  EXPECT_EQ(whole.width(), 65535);
  EXPECT_EQ(whole.height(), 65535);
  EXPECT_EQ((Rect{5, 5, 2, 9}).width(), -3) << "an inverted rectangle has a negative width";
}

// Wrapping adds or subtracts 65536: -40000 becomes 25536 and 70000 becomes 4464. offset wraps too,
// so 32760 + 10 turns into -32766.
TEST(RectTest, WiderEdgesAreClampedOrWrappedAsAsked) {
  EXPECT_EQ(clampedRect(-40000, 5, 40000, 70000), (Rect{-32768, 5, 32767, 32767}));
  EXPECT_EQ(wrappedRect(-40000, 5, 40000, 70000), (Rect{25536, 5, -25536, 4464}));
  EXPECT_EQ((Rect{32760, 0, 32767, 1}).offset(10, -1), (Rect{-32766, -1, -32759, 0}));
}

// The same operations on int edges must not narrow to 16 bits on the way. The right edge 65534
// itself is outside.
TEST(RectTest, WideRectanglesKeepEdgesBeyondSixteenBits) {
  const WideRect far{-65534, 0, 65534, 10};
  EXPECT_EQ(far.offset(-1000, 0), (WideRect{-66534, 0, 64534, 10}));
  EXPECT_EQ(far.intersected(WideRect{-32768, -32768, 32767, 32767}),
            (WideRect{-32768, 0, 32767, 10}));
  EXPECT_EQ(far.united(WideRect{70000, 5, 70001, 20}), (WideRect{-65534, 0, 70001, 20}));
  EXPECT_TRUE(far.contains(65533, 9));
  EXPECT_FALSE(far.contains(65534, 9));
}

}  // namespace
}  // namespace tibo
