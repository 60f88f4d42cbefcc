// The about box's placement arithmetic and its animation sequence.
#include "ui/about/about_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace solvexa {
namespace {

// Checks two pure calculations of the about box without opening a window. The placement cases go
// through one table of screen sizes against a fixed box of 5112 by 4392 twips. The animation tests
// hold the counter themselves and feed each returned value into the next call, as StepAnimation is
// handed its state on each tick.
TEST(AboutPlacement, CentresHorizontallyWithAThirdOfTheFreeHeightAbove) {
  struct Case {
    const char* name;
    double screenWidth, screenHeight;
    int left, top;
  };
  // For 9600 x 7200, left is (9600 - 5112) / 2 = 2244 and top is (7200 - 4392) / 3 = 936. A
  // negative result drops its remainder toward zero too: (4000 - 4392) / 3 gives -130.
  const Case cases[] = {
      {"9600 x 7200", 9600, 7200, 2244, 936},
      {"one twip wider: remainder dropped", 9601, 7200, 2244, 936},
      {"screen narrower than the box", 5000, 7200, -56, 936},
      {"odd shortfall truncates toward zero", 5111, 7200, 0, 936},
      {"screen lower than the box", 9600, 4000, 2244, -130},
      {"half twip rounds down to even", 9600.5, 7200, 2244, 936},
      {"half twip rounds up to even", 9601.5, 7200, 2245, 936},
      {"height remainder dropped", 9600, 7202, 2244, 936},
  };
  for (const Case& c : cases) {
    const AboutPosition p = AboutPlacement(c.screenWidth, c.screenHeight, 5112, 4392);
    EXPECT_EQ(p.leftTwips, c.left) << c.name;
    EXPECT_EQ(p.topTwips, c.top) << c.name;
  }
}

TEST(StepAnimation, TurnsOutAndBackInACycleOf22Ticks) {
  // One cycle and two ticks more: both end pictures stay for two ticks, 11 at ticks 11 and 12, 1
  // at ticks 22 and 23.
  const std::vector<int> expected = {1,  2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11,
                                     10, 9, 8, 7, 6, 5, 4, 3, 2, 1,  1,  2};
  std::int16_t counter = 0;
  for (std::size_t tick = 1; tick <= expected.size(); ++tick) {
    const AnimationTick step = StepAnimation(counter);
    EXPECT_EQ(step.frame, expected[tick - 1]) << "tick " << tick;
    EXPECT_GE(step.counter, 0) << "tick " << tick;
    EXPECT_LT(step.counter, kAnimationCycleTicks) << "tick " << tick;
    counter = step.counter;
  }
}

TEST(StepAnimation, RepeatsEvery22TicksAndStaysInRange) {
  std::int16_t counter = 0;
  std::vector<int> frames;
  for (int tick = 0; tick < 3 * kAnimationCycleTicks; ++tick) {
    const AnimationTick step = StepAnimation(counter);
    ASSERT_GE(step.frame, 1);
    ASSERT_LE(step.frame, kEmblemFrames);
    frames.push_back(step.frame);
    counter = step.counter;
  }
  EXPECT_EQ(counter, 0);  // back at the start after whole cycles
  // Starts at the second cycle, so that the index one cycle back exists.
  for (std::size_t i = kAnimationCycleTicks; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i], frames[i - kAnimationCycleTicks]) << "tick " << i + 1;
  }
}

}  // namespace
}  // namespace solvexa
