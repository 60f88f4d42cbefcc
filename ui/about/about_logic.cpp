#include "ui/about/about_logic.h"

#include <cmath>

namespace solvexa {

namespace {

// The difference in whole twips: nearest, halves to the even neighbour
// (the default rounding mode of nearbyint).
long WholeTwips(double twips) { return static_cast<long>(std::nearbyint(twips)); }

}  // namespace

AboutPosition AboutPlacement(double screenWidthTwips, double screenHeightTwips,
                             double boxWidthTwips, double boxHeightTwips) {
  // Integer division in C++ truncates toward zero, as the placement asks.
  const long freeWidth = WholeTwips(screenWidthTwips - boxWidthTwips);
  const long freeHeight = WholeTwips(screenHeightTwips - boxHeightTwips);
  return {static_cast<int>(freeWidth / 2), static_cast<int>(freeHeight / 3)};
}

AnimationTick StepAnimation(std::int16_t counter) {
  int next = counter + 1;
  const int frame = next <= kEmblemFrames ? next : 2 * kEmblemFrames + 1 - next;
  if (next >= kAnimationCycleTicks) next = 0;
  return {static_cast<std::int16_t>(next), frame};
}

}  // namespace solvexa
