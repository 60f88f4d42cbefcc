// The arithmetic of the about box, kept apart from the window: where the box
// goes on the screen, and which emblem picture each animation tick shows.
#pragma once

#include <cstdint>

namespace solvexa {

struct AboutPosition {
  int leftTwips = 0;
  int topTwips = 0;
};

// Centres the box horizontally and puts a third of the free height above it:
// left = (screen width - box width) \ 2, top = (screen height - box height) \ 3.
// Each difference is first rounded to whole twips (halves to the even
// neighbour), then divided with the quotient truncated toward zero. A box
// larger than the screen gets a negative left or top.
[[nodiscard]] AboutPosition AboutPlacement(double screenWidthTwips, double screenHeightTwips,
                                           double boxWidthTwips, double boxHeightTwips);

inline constexpr int kEmblemFrames = 11;
inline constexpr std::int16_t kAnimationCycleTicks = 22;  // 11 frames out, 11 back

struct AnimationTick {
  std::int16_t counter = 0;  // the counter after the tick, ready for the next one (0..21)
  int frame = 1;             // the emblem picture to show, 1..kEmblemFrames
};

// One tick of the emblem animation from `counter` (0 at the start of a
// cycle): frames 1, 2, .., 11, 11, 10, .., 2, 1, then 1 again at the start
// of the next cycle, so that the turn from front to back and back again
// takes 22 ticks and frames 1 and 11 each stay for two ticks.
[[nodiscard]] AnimationTick StepAnimation(std::int16_t counter);

}  // namespace solvexa
