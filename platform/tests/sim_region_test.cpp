// Areas made of disjoint rectangles: subtraction, difference, intersection and offsets.
#include <gtest/gtest.h>

#include "platform/sim/region.h"

namespace tibo::sim {
namespace {

using win::RECT;

// Checks Region's arithmetic on a table of rectangle pairs and on one worked pair of overlapping
// squares. A case passes from the table through the fixture into the parameterised test, which
// compares the region's own area and bounds with the expected ones, then recounts the area through
// contains. In Corner the hole takes 5 x 5 of 100 pixels, so 75 remain within unchanged bounds.
struct RegionCase {
  const char* name;
  RECT from;
  RECT hole;
  long area;
  RECT bounds;
};

class SimRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(SimRegion, SubtractingLeavesDisjointPieces) {
  Region region(GetParam().from);
  region.subtract(GetParam().hole);
  EXPECT_EQ(region.area(), GetParam().area);
  EXPECT_EQ(region.bounds(), GetParam().bounds);
  // Disjoint: the pieces' areas add up to the area of their union, counted pixel by pixel.
  long covered = 0;
  // The scan from -10 to 59 reaches past every rectangle in the table, so overlapping pieces would
  // show as an area above this count.
  for (int y = -10; y < 60; ++y)
    for (int x = -10; x < 60; ++x) covered += region.contains(x, y) ? 1 : 0;
  EXPECT_EQ(covered, GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SimRegion,
    ::testing::Values(RegionCase{"Apart", {0, 0, 10, 10}, {20, 20, 30, 30}, 100, {0, 0, 10, 10}},
                      RegionCase{"Inside", {0, 0, 10, 10}, {2, 2, 8, 8}, 64, {0, 0, 10, 10}},
                      RegionCase{"Covering", {2, 2, 8, 8}, {0, 0, 10, 10}, 0, {0, 0, 0, 0}},
                      RegionCase{"Corner", {0, 0, 10, 10}, {5, 5, 20, 20}, 75, {0, 0, 10, 10}},
                      RegionCase{"LeftSide", {0, 0, 10, 10}, {-5, -5, 4, 20}, 60, {4, 0, 10, 10}},
                      RegionCase{"Empty", {0, 0, 0, 10}, {0, 0, 1, 1}, 0, {0, 0, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

// Taking before from after leaves x 10 to 15; the intersection is 1 wide and 3 high.
TEST(SimRegion, DifferenceIsWhatIsNewAndOffsetMoves) {
  Region before(RECT{0, 0, 10, 10});
  Region after(RECT{5, 0, 15, 10});
  const Region uncovered = difference(after, before);
  EXPECT_EQ(uncovered.bounds(), (RECT{10, 0, 15, 10}));
  EXPECT_EQ(uncovered.offset(-10, 2).bounds(), (RECT{0, 2, 5, 12}));
  EXPECT_EQ(after.intersected(RECT{0, 0, 6, 3}).area(), 3);
}

}  // namespace
}  // namespace tibo::sim
