// Tests of the rectangle helpers: intersections, unions, emptiness, points, 16-bit storage.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/win.h"

namespace tibo::win {
namespace {

struct PairCase {
  const char* name;
  RECT a, b;
  RECT intersection;
  BOOL intersects;
  RECT unionRect;
  BOOL unionNonEmpty;
};

// Right and bottom edges are exclusive, so rectangles that share the edge x = 10 do not intersect,
// and an empty intersection is stored as all zeros. An empty operand adds nothing to a union: {5,
// 5, 5, 50} has no width, so FirstEmpty yields {1, 2, 3, 4} and not {1, 2, 5, 50}. {9, 9, 2, 2} is
// inverted and counts as empty too.
const PairCase kPairs[] = {
    {"Overlapping", {0, 0, 10, 10}, {5, 5, 15, 20}, {5, 5, 10, 10}, TRUE, {0, 0, 15, 20}, TRUE},
    {"Nested", {0, 0, 64, 64}, {16, 16, 48, 48}, {16, 16, 48, 48}, TRUE, {0, 0, 64, 64}, TRUE},
    {"Touching", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE, {0, 0, 20, 10}, TRUE},
    {"Apart", {0, 0, 4, 4}, {100, 100, 104, 104}, {0, 0, 0, 0}, FALSE, {0, 0, 104, 104}, TRUE},
    {"Negative",
     {-20, -20, -5, 3},
     {-10, -30, 0, 0},
     {-10, -20, -5, 0},
     TRUE,
     {-20, -30, 0, 3},
     TRUE},
    // The compositor's dirty rectangle of a move by (16, 0).
    {"CatMove", {16, 16, 48, 48}, {0, 16, 32, 48}, {16, 16, 32, 48}, TRUE, {0, 16, 48, 48}, TRUE},
    {"FirstEmpty", {5, 5, 5, 50}, {1, 2, 3, 4}, {0, 0, 0, 0}, FALSE, {1, 2, 3, 4}, TRUE},
    {"SecondEmpty", {1, 2, 3, 4}, {9, 9, 2, 2}, {0, 0, 0, 0}, FALSE, {1, 2, 3, 4}, TRUE},
    {"BothEmpty", {5, 5, 5, 5}, {9, 9, 2, 2}, {0, 0, 0, 0}, FALSE, {0, 0, 0, 0}, FALSE},
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class RectPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(RectPairTest, IntersectionAndUnion) {
  const PairCase& c = GetParam();
  // The sevens match no expected result, so a call that returns without writing its output is
  // noticed.
  RECT out{7, 7, 7, 7};
  EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
  EXPECT_EQ(out, c.intersection);
  // Both operations must give the same result with the operands swapped.
  EXPECT_EQ(IntersectRect(&out, &c.b, &c.a), c.intersects);
  EXPECT_EQ(out, c.intersection);
  out = {7, 7, 7, 7};
  EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.unionNonEmpty);
  EXPECT_EQ(out, c.unionRect);
  EXPECT_EQ(UnionRect(&out, &c.b, &c.a), c.unionNonEmpty);
  EXPECT_EQ(out, c.unionRect);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RectPairTest, ::testing::ValuesIn(kPairs),
                         [](const auto& test) { return std::string(test.param.name); });

// The output may alias either operand. A helper that cleared its output before reading both inputs
// would lose one of them here.
TEST(Rect, ResultsMayOverwriteAnInput) {
  RECT a{0, 0, 10, 10};
  const RECT b{5, 5, 15, 15};
  IntersectRect(&a, &a, &b);
  EXPECT_EQ(a, (RECT{5, 5, 10, 10}));
  RECT c{0, 0, 10, 10};
  UnionRect(&c, &b, &c);
  EXPECT_EQ(c, (RECT{0, 0, 15, 15}));
}

TEST(Rect, SetOffsetAndEmptiness) {
  RECT r;
  SetRect(&r, 1, 2, 3, 4);
  EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
  OffsetRect(&r, -16, 10);
  EXPECT_EQ(r, (RECT{-15, 12, -13, 14}));
  EXPECT_EQ(IsRectEmpty(&r), FALSE);
  SetRectEmpty(&r);
  EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
  EXPECT_EQ(IsRectEmpty(&r), TRUE);
  // A width or height of zero or less is enough: {5, 0, 4, 5} is -1 wide, and {0, 5, 5, 4} is -1
  // high.
  for (const RECT empty : {RECT{0, 0, 0, 5}, RECT{0, 0, 5, 0}, RECT{5, 0, 4, 5}, RECT{0, 5, 5, 4}})
    EXPECT_EQ(IsRectEmpty(&empty), TRUE);
}

TEST(Rect, ValuesAreStoredInSixteenBits) {
  RECT r;
  // Each coordinate keeps its low 16 bits as a signed number: 32768 becomes -32768, and 65536 + 5
  // becomes 5.
  SetRect(&r, 32767, -32768, 32768, 65536 + 5);
  EXPECT_EQ(r, (RECT{32767, -32768, -32768, 5}));
  SetRect(&r, 32760, 0, 32767, 1);
  // The sums wrap in the same way: 32760 + 10 = 32770, less 65536 is -32766, and 32777 becomes
  // -32759.
  OffsetRect(&r, 10, 0);
  EXPECT_EQ(r.left, -32766);
  EXPECT_EQ(r.right, -32759);
}

TEST(Rect, EqualityAndPoints) {
  const RECT a{1, 2, 3, 4};
  const RECT b{1, 2, 3, 4};
  const RECT c{1, 2, 3, 5};
  EXPECT_EQ(EqualRect(&a, &b), TRUE);
  EXPECT_EQ(EqualRect(&a, &c), FALSE);
  const RECT r{10, 20, 30, 40};
  struct PointCase {
    POINT p;
    BOOL in;
  };
  // The left and top edges belong to the rectangle, the right and bottom ones do not: (10, 20) and
  // (29, 39) are inside, x = 30 or y = 40 is outside.
  for (const PointCase pc :
       {PointCase{{10, 20}, TRUE}, PointCase{{29, 39}, TRUE}, PointCase{{30, 25}, FALSE},
        PointCase{{15, 40}, FALSE}, PointCase{{9, 25}, FALSE}, PointCase{{15, 19}, FALSE}})
    EXPECT_EQ(PtInRect(&r, pc.p), pc.in) << pc.p.x << "," << pc.p.y;
}

// A null operand counts as an empty rectangle: the intersection zeroes its output, and the union
// is the other operand. A null output makes both return FALSE, even where the result would not be
// empty.
TEST(Rect, NullPointersAreHarmless) {
  const RECT a{0, 0, 4, 4};
  RECT out{1, 1, 2, 2};
  SetRect(nullptr, 1, 2, 3, 4);
  SetRectEmpty(nullptr);
  OffsetRect(nullptr, 1, 1);
  EXPECT_EQ(IsRectEmpty(nullptr), TRUE);
  EXPECT_EQ(IntersectRect(nullptr, &a, &a), FALSE);
  EXPECT_EQ(IntersectRect(&out, nullptr, &a), FALSE);
  EXPECT_EQ(out, (RECT{0, 0, 0, 0}));
  EXPECT_EQ(UnionRect(nullptr, &a, &a), FALSE);
  EXPECT_EQ(UnionRect(&out, nullptr, &a), TRUE);
  EXPECT_EQ(out, a);
  EXPECT_EQ(EqualRect(nullptr, &a), FALSE);
  EXPECT_EQ(PtInRect(nullptr, POINT{1, 1}), FALSE);
}

}  // namespace
}  // namespace tibo::win
