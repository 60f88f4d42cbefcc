#include "ui/main/layout.h"

namespace solvexa {

MainLayout LayoutForButtons(int buttonWidthTwips, int buttonHeightTwips, int menuBarHeightTwips) {
  MainLayout layout;
  layout.frameTopTwips = menuBarHeightTwips + buttonHeightTwips + 100;
  layout.windowHeightTwips =
      menuBarHeightTwips + buttonHeightTwips + 100 + kFrame1HeightTwips + 500;
  // The comparison is made in single precision, as the window's width is a
  // single-precision property; for whole twips this is exact.
  const float buttonsWidth =
      static_cast<float>(kToolbarButtons) * static_cast<float>(buttonWidthTwips) + 80.0f;
  layout.windowWidthTwips = buttonsWidth > static_cast<float>(kMinimumWindowWidthTwips)
                                ? kToolbarButtons * buttonWidthTwips + 80
                                : kMinimumWindowWidthTwips;
  layout.frameWidthTwips = layout.windowWidthTwips - kFrame1MarginTwips;
  return layout;
}

}  // namespace solvexa
