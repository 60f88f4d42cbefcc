// The about box: the program's title, version and a short description above
// the emblem, which turns on a 125 ms timer while the box is shown. OK (or
// Enter) is the only way out; Escape does nothing, and a close by the window
// system counts as OK.
#pragma once

#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>

#include "platform/forms/forms.h"
#include "ui/about/about_logic.h"

class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;
class QWidget;

namespace solvexa {

// The caption: "About " and the application title.
[[nodiscard]] QString AboutCaption();

// The texts of the box that are the program's own.
inline constexpr const char* kAboutTitle = "Solvexa";
inline constexpr const char* kAboutVersion = "Version 3.0 - September 1996";
inline constexpr const char* kAboutAuthors = "Written by the Solvexa developers";
inline constexpr const char* kAboutPurpose =
    "This program was developed to give a user-freindly interface to calculating activity "
    "coefficients using the UNIFAC method.";
inline constexpr const char* kAboutNote =
    "Parameters: the published tables of the original UNIFAC method. The results are estimates "
    "for liquid mixtures at low pressure; check them against measured data.";
inline constexpr const char* kAboutInstitution1 = "Solvexa Project";
inline constexpr const char* kAboutInstitution2 = "Thermodynamics Software";
inline constexpr const char* kAboutInstitution3 = "For teaching and research";

inline constexpr int kAboutWidthTwips = 5112;
inline constexpr int kAboutHeightTwips = 4392;
inline constexpr int kAnimationIntervalMs = 125;

class fAbout : public forms::Form {
  Q_OBJECT

 public:
  // Loads the box: builds its controls and the emblem pictures, places it on
  // the screen and starts the animation timer. No emblem picture is shown
  // before the first tick.
  explicit fAbout(QWidget* parent = nullptr);

  // The animation counter (0 at each showing, at most 21 between ticks) and
  // the picture number now shown (0 before the first tick of a showing).
  [[nodiscard]] std::int16_t AnimationCounter() const { return counter_; }
  [[nodiscard]] int ShownFrame() const { return shownFrame_; }

 protected:
  void SystemClose() override;
  void showEvent(QShowEvent* event) override;

 private:
  // Timer1's tick: advances the counter and shows the next emblem picture.
  void Timer1Timer();
  // OK: stops the animation and closes the box.
  void BtnOKClick();
  void ShowFrame(int frame);

  QLabel* Crest = nullptr;  // the current emblem picture, shown at its own size
  QPushButton* BtnOK = nullptr;
  QTimer* Timer1 = nullptr;
  // The image list of emblem pictures; picture k (1..11) at index k - 1.
  std::array<QPixmap, kEmblemFrames> Crests;

  std::int16_t counter_ = 0;
  int shownFrame_ = 0;
};

}  // namespace solvexa
