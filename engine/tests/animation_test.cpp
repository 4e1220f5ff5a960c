// Tests of the frame choice: the table's pairs, the sleep rhythm, the wrap and bad states.
#include "engine/animation.h"

#include <gtest/gtest.h>

namespace tibo {
namespace {

using enum BehaviourState;

// The two ends of the table and three entries between them show that names and frame constants
// share one order; a frame inserted in only one list shifts later entries. DownRight1Xbm has
// exactly 13 characters, the longest length allowed.
TEST(FrameNamesTest, NameEachFrameInCatalogueOrderWithinThirteenCharacters) {
  EXPECT_EQ(kFrameCount, 33);
  EXPECT_EQ(kFrameNames[kSpaceXbm], "SpaceXbm");
  EXPECT_EQ(kFrameNames[kMati2Xbm], "Mati2Xbm");
  EXPECT_EQ(kFrameNames[kDownRight1Xbm], "DownRight1Xbm");
  EXPECT_EQ(kFrameNames[kRightTogi2Xbm], "RightTogi2Xbm");
  EXPECT_EQ(kRightTogi2Xbm, kFrameCount - 1);
  for (std::string_view name : kFrameNames) EXPECT_LE(name.size(), 13u) << name;
}

// Sleep holds each frame for four ticks: 9996 / 4 is 2499, which is odd, so the second frame
// shows. The other states with two frames go by the parity of tickCount, so 9998 gives RunLeft its
// first frame and 9997 its second.
TEST(FrameForTest, WorkedValues) {
  struct Case {
    BehaviourState state;
    std::int16_t tickCount;
    FrameId expected;
  };
  const Case cases[] = {
      {Sleep, 0, kSleep1Xbm},     {Sleep, 3, kSleep1Xbm},
      {Sleep, 4, kSleep2Xbm},     {Sleep, 7, kSleep2Xbm},
      {Sleep, 8, kSleep1Xbm},     {Sleep, 9996, kSleep2Xbm},
      {Sleep, 9998, kSleep2Xbm},  {Groom, 0, kJare2Xbm},
      {Groom, 1, kMati2Xbm},      {Still, 0, kMati2Xbm},
      {Still, 1, kMati2Xbm},      {RunLeft, 9998, kLeft1Xbm},
      {RunLeft, 9997, kLeft2Xbm}, {Scratch, 1, kKaki2Xbm},
      {Yawn, 1, kMati3Xbm},       {Awake, 1, kAwakeXbm},
      {RunUp, 1, kUp2Xbm},        {RunDownRight, 0, kDownRight1Xbm},
      {ClawUp, 0, kUpTogi1Xbm},   {ClawRight, 1, kRightTogi2Xbm},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameFor(c.state, c.tickCount), c.expected)
        << "state " << static_cast<int>(c.state) << " tickCount " << c.tickCount;
  }
}

TEST(FrameForTest, EachStateStartsOnFrameAAndAlternatesWithB) {
  // Frame A of each state in BehaviourState order, then frame B.
  const FrameId a[kStateCount] = {
      kMati2Xbm,     kJare2Xbm,      kKaki1Xbm,   kMati3Xbm,     kSleep1Xbm,    kAwakeXbm,
      kUp1Xbm,       kDown1Xbm,      kLeft1Xbm,   kRight1Xbm,    kUpLeft1Xbm,   kUpRight1Xbm,
      kDownLeft1Xbm, kDownRight1Xbm, kUpTogi1Xbm, kDownTogi1Xbm, kLeftTogi1Xbm, kRightTogi1Xbm};
  // States whose entry equals the one in a, such as Still, Yawn and Awake, show a single frame.
  const FrameId b[kStateCount] = {
      kMati2Xbm,     kMati2Xbm,      kKaki2Xbm,   kMati3Xbm,     kSleep2Xbm,    kAwakeXbm,
      kUp2Xbm,       kDown2Xbm,      kLeft2Xbm,   kRight2Xbm,    kUpLeft2Xbm,   kUpRight2Xbm,
      kDownLeft2Xbm, kDownRight2Xbm, kUpTogi2Xbm, kDownTogi2Xbm, kLeftTogi2Xbm, kRightTogi2Xbm};
  for (int s = 0; s < kStateCount; ++s) {
    const auto state = static_cast<BehaviourState>(s);
    // At tick 1 a sleeping cat still shows frame A, so its frame B is looked up at tick 4.
    const std::int16_t secondFrameTick = state == Sleep ? 4 : 1;
    EXPECT_EQ(frameFor(state, 0), a[s]) << "state " << s;
    EXPECT_EQ(frameFor(state, secondFrameTick), b[s]) << "state " << s;
  }
}

// The loop covers every tickCount a running cat can reach, because the counter wraps to 0 after
// 9998.
TEST(FrameForTest, NeverTheEmptyFrame) {
  for (int s = 0; s < kStateCount; ++s) {
    for (int t = 0; t <= 9998; ++t) {
      // ASSERT ends the test at the first failure; EXPECT could print about 180000 messages.
      ASSERT_NE(frameFor(static_cast<BehaviourState>(s), static_cast<std::int16_t>(t)), kSpaceXbm)
          << "state " << s << " tickCount " << t;
    }
  }
}

// 18 is the first value past the last state. The negative values matter as well: a check of the
// upper bound alone would let -1 index in front of the table.
TEST(FrameForTest, BadStatesShowTheStillFrame) {
  for (int s : {18, 100, 32767, -1, -32768}) {
    EXPECT_EQ(frameFor(static_cast<BehaviourState>(s), 1), kMati2Xbm) << "state " << s;
  }
}

}  // namespace
}  // namespace tibo
