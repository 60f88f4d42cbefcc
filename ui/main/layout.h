// The main window's size and the place of its frame, worked out from the
// size of the toolbar's buttons once the toolbar has measured them: the
// window is wide enough for the seven buttons side by side plus 80 twips,
// and never narrower than 5800 twips.
#pragma once

namespace solvexa {

inline constexpr int kFrame1HeightTwips = 3132;  // Frame1 keeps its stored height
inline constexpr int kFrame1MarginTwips = 200;   // Frame1 is this much narrower than the window
inline constexpr int kMinimumWindowWidthTwips = 5800;
inline constexpr int kToolbarButtons = 7;

struct MainLayout {
  int windowWidthTwips = 0;
  int windowHeightTwips = 0;
  int frameTopTwips = 0;
  int frameWidthTwips = 0;
  friend bool operator==(const MainLayout&, const MainLayout&) = default;
};

// Buttons of 924 x 696 twips give a window of 6548 x 4428 with the frame at
// top 796, 6348 wide. The frame is 200 twips narrower than the window. A
// menu bar above the toolbar moves the toolbar and the frame down by its
// height and makes the window taller by as much.
[[nodiscard]] MainLayout LayoutForButtons(int buttonWidthTwips, int buttonHeightTwips,
                                          int menuBarHeightTwips = 0);

}  // namespace solvexa
