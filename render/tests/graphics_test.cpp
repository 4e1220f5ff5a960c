// Making and deleting the drawing objects, and the choice of the background colour.
#include "render/graphics.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "render/frame_catalogue.h"
#include "render/tests/render_fixture.h"

namespace tibo::render::testing {
namespace {

// A display that shows every wanted colour as one fixed colour.
sim::SimulationOptions showingOnly(sim::Pixel shown) {
  sim::SimulationOptions options;
  // More than 4 colours, so that chooseBackgroundColour really tries random colours instead of
  // returning white at once.
  options.display.colours = 256;
  // The lambda holds its own copy of the colour, because it is called long after this function has
  // returned.
  options.display.nearest = [shown](sim::Pixel) { return shown; };
  return options;
}

sim::SimulationOptions withColours(int colours) {
  sim::SimulationOptions options;
  options.display = colours == 2 ? sim::Display::monochrome() : sim::Display::fourColour();
  options.display.colours = colours;
  return options;
}

class GraphicsTest : public RenderFixture {
 protected:
  // The display is fixed when the simulation is constructed, so the derived fixtures hand in their
  // options here and not in SetUp.
  explicit GraphicsTest(sim::SimulationOptions options = defaultOptions())
      : RenderFixture(std::move(options)) {}

  // Counts the draws without touching the chooser: a second source starts from the same seed and
  // is stepped until its state equals the one the chooser ended with. If the chooser drew nothing,
  // the states agree at once and the count is 0. The fixture's own random source is not used.
  COLORREF chosenWithSeed(std::uint16_t seed, int* draws) {
    COLORREF colour = 0;
    onTask([&] {
      RandomSource chooser;
      seedRandom(chooser, seed);
      HDC dc = GetDC(window);
      colour = chooseBackgroundColour(dc, chooser);
      ReleaseDC(window, dc);
      RandomSource counter;
      seedRandom(counter, seed);
      *draws = 0;
      while (counter.seed != chooser.seed) {
        nextRandom(counter);
        ++*draws;
      }
    });
    return colour;
  }

  sim::Pixel workSurfacePixel(int x, int y) {
    sim::Pixel p = 0;
    onTask([&] { p = pixelFromColorref(GetPixel(renderer.graphics.workSurface, x, y)); });
    return p;
  }
};

TEST_F(GraphicsTest, SetUpFillsTheWorkSurfaceAndStartsFromTheEmptyFrame) {
  setUpGraphics();
  sim::Pixel background = 0;
  onTask([&] {
    Pixel p;
    // The colour is chosen at random, so the expected value is read from the brush itself. The
    // steps of 9 and 7 then sample 8 rows and 10 columns of the work surface, its four corners
    // among them.
    brushPixel(sim.system(), renderer.graphics.backgroundBrush, &p);
    background = p;
  });
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 7) ASSERT_EQ(workSurfacePixel(x, y), background);
  // drawnFrame has to name a frame that no cat image uses, or the first draw could be taken for a
  // repetition and skipped.
  EXPECT_EQ(renderer.compositor.drawnFrame, renderer.graphics.frames.entries[kSpaceXbm].handle);
  EXPECT_NE(renderer.graphics.birdIcon, 0);
  for (const FrameEntry& entry : renderer.graphics.frames.entries) EXPECT_NE(entry.handle, 0);
}

// Set-up has already drawn from the source, so its first seed can no longer be read. The test
// computes that seed again from the calendar and the window handle and steps forward until it
// meets the present state.
TEST_F(GraphicsTest, TheSeedComesFromTheCalendarAndTheWindowHandle) {
  setUpGraphics();
  RandomSource expected;
  DWORD seconds = sim.call([] { return GetCalendarTime(); });
  seedRandom(expected, static_cast<std::uint16_t>((seconds + window) % 65536));
  int draws = 0;
  // 90 draws are the limit of the choice, 30 tries of 3. With a wrong starting seed the loop still
  // ends there, and the comparison below fails instead of the test hanging.
  while (expected.seed != random.seed && draws < 90) {
    nextRandom(expected);
    ++draws;
  }
  EXPECT_EQ(expected.seed, random.seed);
  EXPECT_EQ(draws % 3, 0) << "three draws per try";
}

TEST_F(GraphicsTest, TearDownDeletesEverythingItMade) {
  // Taken after the program has made its window, so the comparison covers just what set-up adds
  // and tear-down removes.
  GdiCounts before = counts();
  setUpGraphics();
  onTask([this] { graphicsTearDown(renderer); });
  GdiCounts after = counts();
  EXPECT_EQ(after.deviceContexts, before.deviceContexts);
  EXPECT_EQ(after.bitmaps, before.bitmaps) << "a bitmap still selected would not be deleted";
  EXPECT_EQ(after.brushes, before.brushes);
}

// A frame handle is good for one set-up only: after the next one it has to be looked up in the
// catalogue again. The test also ties the first frame of the Still state to kMati2Xbm.
TEST_F(GraphicsTest, ASecondSetUpYieldsNewFrameHandles) {
  setUpGraphics();
  HBITMAP first = renderer.graphics.frames.entries[frameFor(BehaviourState::Still, 0)].handle;
  onTask([this] { graphicsTearDown(renderer); });
  setUpGraphics();
  HBITMAP second = renderer.graphics.frames.entries[frameFor(BehaviourState::Still, 0)].handle;
  EXPECT_NE(second, 0);
  EXPECT_EQ(second, renderer.graphics.frames.entries[kMati2Xbm].handle);
  EXPECT_NE(first, second);
}

TEST_F(GraphicsTest, OnATrueColourDisplayTheColourIsClearlyNotGrey) {
  // 0 and 65535 are the ends of the seed's 16-bit range. One pair of channels more than 20 apart
  // is enough, and rejected tries also cost 3 draws each, so the count stays a multiple of 3.
  for (std::uint16_t seed : {0, 1, 77, 4242, 65535}) {
    int draws = 0;
    COLORREF colour = chosenWithSeed(seed, &draws);
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    EXPECT_TRUE(std::abs(r - g) > 20 || std::abs(g - b) > 20 || std::abs(b - r) > 20) << seed;
    EXPECT_EQ(draws % 3, 0);
  }
}

class GreyDisplay : public GraphicsTest {
 protected:
  GreyDisplay()
      : GraphicsTest(showingOnly(0x786E64)) {}  // RGB(120, 110, 100): differences 10, 10, 20
};

// The largest difference is 20, between blue and red, which is not more than 20. Every try gets
// the same answer from this display, so the seed does not matter, and the result is the colour
// shown, not the one asked for.
TEST_F(GreyDisplay, ThirtyRejectedTriesKeepTheLastNearestColourAfterNinetyDraws) {
  int draws = 0;
  EXPECT_EQ(chosenWithSeed(99, &draws), RGB(120, 110, 100));
  EXPECT_EQ(draws, 90);
}

class JustColouredDisplay : public GraphicsTest {
 protected:
  JustColouredDisplay() : GraphicsTest(showingOnly(0x79646E)) {}  // RGB(121, 100, 110): 21 apart
};

// Red and green are 121 - 100 = 21 apart, and the other pairs only 10 and 11. One pair over the
// limit is enough, so the first try succeeds after 3 draws.
TEST_F(JustColouredDisplay, ADifferenceOfTwentyOneIsAccepted) {
  int draws = 0;
  EXPECT_EQ(chosenWithSeed(99, &draws), RGB(121, 100, 110));
  EXPECT_EQ(draws, 3);
}

class ExactlyGreyDisplay : public GraphicsTest {
 protected:
  ExactlyGreyDisplay()
      : GraphicsTest(showingOnly(0x78646E)) {}  // RGB(120, 100, 110): 20 apart at most
};

// One step less red than in the accepted colour: 120 - 100 = 20. Together the two tests pin the
// limit between 20 and 21.
TEST_F(ExactlyGreyDisplay, ADifferenceOfExactlyTwentyIsRejected) {
  int draws = 0;
  EXPECT_EQ(chosenWithSeed(5, &draws), RGB(120, 100, 110));
  EXPECT_EQ(draws, 90);
}

class MonochromeDisplay : public GraphicsTest {
 protected:
  MonochromeDisplay() : GraphicsTest(withColours(2)) {}
};

TEST_F(MonochromeDisplay, GivesWhiteAndDrawsNothing) {
  // Starts at -1, so that the 0 expected below must have come from the count.
  int draws = -1;
  EXPECT_EQ(chosenWithSeed(1234, &draws), RGB(255, 255, 255));
  EXPECT_EQ(draws, 0);
}

class FourColourDisplay : public GraphicsTest {
 protected:
  FourColourDisplay() : GraphicsTest(withColours(4)) {}
};

// 4 is the largest number of colours that still gives white without a try.
TEST_F(FourColourDisplay, GivesWhiteAndDrawsNothing) {
  int draws = -1;
  EXPECT_EQ(chosenWithSeed(1234, &draws), RGB(255, 255, 255));
  EXPECT_EQ(draws, 0);
}

}  // namespace
}  // namespace tibo::render::testing
