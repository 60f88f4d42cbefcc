// The phase-diagram window on the offscreen platform: a Txy diagram with its
// azeotrope marked and listed, a typed Antoine form that reaches
// DATABASE.PROPS and lets a component without data be drawn, and the
// exports.
#include "ui/phase/fphase.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../ui_database/window_driver.h"
#include "model/parameter_tables.h"
#include "tests/support/controls.h"

namespace solvexa {
namespace {

using testing::MessageBoxRecorder;
using testing::TemporaryFolder;
using testing::WhenShown;

// Drives a real phase-diagram window through its named controls and checks both what the controls
// show and the computed diagram behind them. Each test opens the window on two of the three stored
// components, clicks as a user would, then reads back series, marks, labels, files or the
// clipboard. The fixture owns the stores and the temporary folder the window works on, so a test
// can also check what the window left there. Forms and file choices that would wait for a user are
// answered by callbacks, which must be installed before the click that needs them.
class PhaseWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }

  // A constructor cannot hold ASSERT_ macros, since they return from the function, so a refused
  // component is reported with EXPECT and the test still runs.
  PhaseWindowTest() {
    EXPECT_EQ(store_.AddComponent("ethanol", "1,1;2,1;15,1;"), StoreStatus::kOk);
    EXPECT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
    EXPECT_EQ(store_.AddComponent("mystery", "10,5;12,1;42,1;"), StoreStatus::kOk);
  }
  // The chooser is set through a free function and outlives the test. Clearing it here keeps a
  // later test from calling a lambda whose captured locals are gone.
  ~PhaseWindowTest() override { SetSaveFileChooser({}); }

  // The returned reference is valid until the next Open or the end of the test, because the
  // fixture keeps the window.
  fPhase& Open(const std::string& first, const std::string& second) {
    window_ = std::make_unique<fPhase>(store_, properties_, folder_.Path(), LibraryCompounds(),
                                       first, second);
    window_->show();
    return *window_;
  }

  ComponentStore store_;
  PropertiesStore properties_;
  TemporaryFolder folder_;
  // Declared last so that it is destroyed first, while the stores and the folder handed to it
  // still exist.
  std::unique_ptr<fPhase> window_;
};

TEST_F(PhaseWindowTest, TxyAtOneAtmosphereWithTheAzeotropeMarked) {
  fPhase& w = Open("ethanol", "water");
  EXPECT_EQ(Control<QComboBox>(w, "Component1")->currentText(), "ethanol");
  EXPECT_EQ(UnnamedFields(w), std::vector<std::string>{});  // screen readers name each field
  // The component was stored with a name and groups only, so its vapour pressure has to come from
  // the library compounds passed in Open.
  EXPECT_EQ(Control<forms::Label>(w, "Source1")->text(),
            "Vapour pressure: library compound Ethanol");
  EXPECT_EQ(Control<QComboBox>(w, "FixedUnit")->currentText(), "atm");
  EXPECT_EQ(Control<forms::TextBox>(w, "Fixed")->text(), "1");
  QTest::keyClick(Control<forms::TextBox>(w, "Fixed"), Qt::Key_Return);  // Enter draws
  ASSERT_EQ(Control<plot::PlotWidget>(w, "Plot")->SeriesList().size(), 2u);
  // ASSERT rather than EXPECT, because the next line indexes the first mark.
  ASSERT_EQ(Control<plot::PlotWidget>(w, "Plot")->Marks().size(), 1u);
  EXPECT_NEAR(Control<plot::PlotWidget>(w, "Plot")->Marks()[0].x, 0.886, 0.001);
  EXPECT_EQ(Control<forms::Label>(w, "Azeotropes")->text(),
            "x1 = 0.8861   T = 351.51 K   minimum-boiling");
  // Another view keeps the components and asks for a temperature.
  Control<QComboBox>(w, "View")->setCurrentIndex(static_cast<int>(phase::PhaseView::kPxy));
  // With pressure now on the axis, the fixed value becomes a temperature, so its unit changes from
  // atm to K.
  EXPECT_EQ(Control<QComboBox>(w, "FixedUnit")->currentText(), "K");
  Control<QPushButton>(w, "Draw")->click();
  EXPECT_EQ(Control<plot::PlotWidget>(w, "Plot")->SeriesList().size(), 2u);
  EXPECT_EQ(Control<plot::PlotWidget>(w, "Plot")->Marks().size(), 1u);
  EXPECT_NE(Control<forms::Label>(w, "Azeotropes")->text().indexOf("P = "), -1);
}

TEST_F(PhaseWindowTest, SolubilityViewNeedsNoVapourPressure) {
  // "mystery" (the groups of toluene) has no vapour pressure, and splits
  // from water everywhere from 250 to 450 K.
  fPhase& w = Open("mystery", "water");
  auto* view = Control<QComboBox>(w, "View");
  view->setCurrentIndex(static_cast<int>(phase::PhaseView::kSolubility));
  // The view was picked by casting the enum to an index, so this confirms that the list's order
  // matches the enum's.
  EXPECT_EQ(view->currentText(), "Solubility");
  Control<QPushButton>(w, "Draw")->click();
  EXPECT_TRUE(w.Diagram().failure.empty()) << w.Diagram().failure;
  EXPECT_EQ(Control<plot::PlotWidget>(w, "Plot")->SeriesList().size(), 1u);
  EXPECT_EQ(Control<forms::Label>(w, "Azeotropes")->text(),
            "No critical solution temperature in the range.");
}

TEST_F(PhaseWindowTest, AnAntoineFormEnteredForAComponentIsSavedAndUsed) {
  MessageBoxRecorder boxes;
  fPhase& w = Open("mystery", "water");
  EXPECT_EQ(Control<forms::Label>(w, "Source1")->text(),
            "No vapour-pressure data: enter an Antoine form");
  Control<QPushButton>(w, "Draw")->click();
  // The value is the zero-based position of the component lacking data: 0 is "mystery", the first
  // one opened.
  EXPECT_EQ(w.Diagram().needsVaporPressure, 0);
  EXPECT_TRUE(Control<plot::PlotWidget>(w, "Plot")->SeriesList().empty());

  bool refusedFirst = false;
  // The callback has run by the time the click on VaporPressure returns, which is why the locals
  // it captures by reference can be checked right after.
  WhenShown("fAntoine", [&](QWidget* shown) {
    auto* form = static_cast<fAntoine*>(shown);
    Control<forms::TextBox>(*form, "CoefficientA")->setText("6.95");  // toluene-like, log10 mmHg °C
    Control<forms::TextBox>(*form, "CoefficientB")->setText("1344.8");
    Control<forms::TextBox>(*form, "CoefficientC")->setText("219.48");
    Control<forms::TextBox>(*form, "Minimum")->setText("100");
    Control<forms::TextBox>(*form, "Maximum")->setText("10");
    Control<QPushButton>(*form, "Command2")->click();  // refused: the range is upside down
    // The form must still be visible after the refusal: 100 to 10 is rejected in place, and the
    // same form then accepts 6 to 137.
    refusedFirst =
        form->isVisible() && Control<forms::Label>(*form, "Problem")->text() ==
                                 "The lower end of the range must lie below its upper end.";
    Control<forms::TextBox>(*form, "Minimum")->setText("6");
    Control<forms::TextBox>(*form, "Maximum")->setText("137");
    Control<QPushButton>(*form, "Command2")->click();
  });
  Control<QPushButton>(w, "VaporPressure")->click();
  // The flag starts false, so this also fails if the form never appeared.
  EXPECT_TRUE(refusedFirst);
  EXPECT_TRUE(boxes.calls.empty());

  EXPECT_EQ(Control<forms::Label>(w, "Source1")->text(),
            "Vapour pressure: the Antoine form entered (DATABASE.PROPS)");
  // Draw is not clicked again after the form closes; accepting the form must recompute the diagram
  // by itself.
  EXPECT_EQ(w.Diagram().failure, "");
  // Its liquid splits with water: the two curves, the three-phase line and
  // the boundary of the two-liquid region.
  EXPECT_EQ(Control<plot::PlotWidget>(w, "Plot")->SeriesList().size(), 4u);
  EXPECT_NE(Control<forms::Label>(w, "Azeotropes")->text().indexOf("heterogeneous"), -1);
  std::ifstream file(folder_.Path() / "DATABASE.PROPS", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(text.find("name=mystery\tgroups=10,5;12,1;42,1;"), std::string::npos) << text;
  // The record holds A, B and C, the logarithm's base 10, the two units, then the range from 6 to
  // 137.
  EXPECT_NE(text.find("antoine=6.95 1344.8 219.48 10 mmHg C 6 137"), std::string::npos) << text;
  EXPECT_NE(properties_.Find(KeyOf("mystery", "10,5;12,1;42,1;")), nullptr);

  // Opened again, the form shows the numbers as they were typed.
  QStringList again;
  WhenShown("fAntoine", [&](QWidget* shown) {
    auto* form = static_cast<fAntoine*>(shown);
    EXPECT_EQ(UnnamedFields(*form), std::vector<std::string>{});
    for (const char* name : {"CoefficientA", "CoefficientB", "CoefficientC", "Minimum", "Maximum"})
      again << Control<forms::TextBox>(*form, name)->text();
    Control<QPushButton>(*form, "Command1")->click();
  });
  Control<QPushButton>(w, "VaporPressure")->click();
  // The list stays empty if the form does not open, so that case fails here too.
  EXPECT_EQ(again, (QStringList{"6.95", "1344.8", "219.48", "6", "137"}));
}

TEST_F(PhaseWindowTest, PictureDataAndClipboard) {
  MessageBoxRecorder boxes;
  fPhase& w = Open("ethanol", "water");
  Control<QPushButton>(w, "Draw")->click();
  const std::filesystem::path png = folder_.Path() / "txy.png";
  const std::filesystem::path csv = folder_.Path() / "txy";
  std::string next = png.string();
  // The lambda captures the path by reference, so assigning to it redirects the next save without
  // installing a new chooser.
  SetSaveFileChooser(
      [&](QWidget*, const QString&, const QString&) { return QString::fromStdString(next); });
  Control<QPushButton>(w, "SavePicture")->click();
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  // Equal sizes make widget coordinates usable as image pixels, which the check of the mark's
  // colour below relies on.
  EXPECT_EQ(image.size(), Control<plot::PlotWidget>(w, "Plot")->size());
  // The azeotrope's diamond is drawn where the axes put it.
  const QRectF area = plot::PlotWidget::PlotArea(
      QRectF(QPointF(0, 0), QSizeF(Control<plot::PlotWidget>(w, "Plot")->size())));
  const plot::Range xr = Control<plot::PlotWidget>(w, "Plot")->XRange();
  const plot::Range yr = Control<plot::PlotWidget>(w, "Plot")->YRange();
  const plot::AxisMap xm{xr.lo, xr.hi, area.left(), area.right(), false};
  // Bottom comes before top because pixel rows grow downwards while the axis grows upwards.
  const plot::AxisMap ym{yr.lo, yr.hi, area.bottom(), area.top(), false};
  const plot::PlotMark& mark = Control<plot::PlotWidget>(w, "Plot")->Marks().at(0);
  const QPoint at(static_cast<int>(std::lround(xm.ToPixel(mark.x))),
                  static_cast<int>(std::lround(ym.ToPixel(mark.y))));
  EXPECT_EQ(image.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
  next = csv.string();  // ".csv" is added
  Control<QPushButton>(w, "SaveData")->click();
  std::ifstream file(csv.string() + ".csv", std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(written, phase::TableCsv(w.Diagram()));
  Control<QPushButton>(w, "Copy")->click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            phase::TableClipboardText(w.Diagram()));
  // The folder "missing" is not created, so the picture cannot be written.
  next = (folder_.Path() / "missing" / "x.png").string();
  Control<QPushButton>(w, "SavePicture")->click();
  // The recorder has listened since the start of the test, so a count of one also shows that the
  // earlier saves and the copy raised no box.
  ASSERT_EQ(boxes.calls.size(), 1u);
  EXPECT_EQ(boxes.calls[0].title, "Error");
}

}  // namespace
}  // namespace solvexa
