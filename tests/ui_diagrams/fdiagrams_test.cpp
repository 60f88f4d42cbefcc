// The Diagrams window driven as a user drives it: opened with the main
// window's components, the curves and the values at infinite dilution, ln
// gamma, pictures, CSV and the clipboard; a third component and the
// triangle with its read-out; a component the database manager renamed;
// "Take from main window" as the only way the main window's choice comes in.
#include "ui/diagrams/fdiagrams.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"
#include "tests/support/controls.h"

namespace solvexa {
namespace {

// The fixture stands in for the two things the window needs from outside: the main window's
// choice, handed over through a callback, and the save dialog, answered by a lambda. A test sets
// selection_, nextPath_ or filterIndex_ first, then opens the window or clicks a button, and reads
// the result from the controls, from Outcome() or from the written file. Both lambdas capture the
// fixture, so a window must not outlive it; the tests keep theirs in a local unique_ptr.
class DiagramsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitParameters();
    // The order of these calls fixes the record positions, counted from 1: n-hexane 1, 2-butanone
    // 2, water 3. Row(3, ...) and the combo box index 3 used for water depend on it, so a new
    // component belongs at the end.
    ASSERT_EQ(store_.AddComponent("n-hexane", "1,2;2,4;"), StoreStatus::kOk);
    ASSERT_EQ(store_.AddComponent("2-butanone", "1,1;2,1;19,1;"), StoreStatus::kOk);
    ASSERT_EQ(store_.AddComponent("water", "17,1;"), StoreStatus::kOk);
    selection_.temperatureText = "333.15";
    selection_.unitIndex = 0;
    selection_.rows = {Row(1, "0.5", true), Row(2, "0.5", true)};
  }
  // AFailedSaveIsReported installs a seam that refers to a vector local to the test. Clearing it
  // here keeps a later message box from calling into a vector that is gone.
  void TearDown() override { forms::SetMessageBoxSeam({}); }

  // The main window's row of database record `position`.
  DiagramRow Row(int position, const std::string& fraction, bool varied) const {
    DiagramRow row;
    // Name and groups are read from the store at the time of the call, so the record has to exist
    // already. A rename afterwards does not change a row built before it.
    row.component =
        DiagramComponent{TrimCopy(store_.GetComponentName(position)),
                         TrimCopy(store_.GetComponentGroups(position)), ComponentSource::kDatabase};
    row.fractionText = fraction;
    row.varied = varied;
    return row;
  }

  std::unique_ptr<fDiagrams> Window() {
    // Each request for the main window's choice goes through this lambda, so taken_ tells a test
    // how often the window asked and not only what it shows.
    auto w = std::make_unique<fDiagrams>(store_, LibraryCompounds(), [this] {
      ++taken_;
      return selection_;
    });
    w->SetSaveFileAsker([this](const QString&, const QString& filters, QString& chosen) {
      // Qt separates the filters of a file dialog with ";;". QStringList::value gives an empty
      // string for an index past the end, so a filterIndex_ too large for a shorter filter list
      // yields no filter instead of a crash.
      const QStringList list = filters.split(QStringLiteral(";;"));
      chosen = list.value(filterIndex_);
      return nextPath_;
    });
    return w;
  }

  ComponentStore store_;
  MainSelection selection_;
  // Number of times a window has fetched selection_; Open accounts for the first.
  int taken_ = 0;
  QString nextPath_;
  // Index into the filter list of the next save. It keeps its value between saves, so a test that
  // has chosen SVG or PDF must set it back before a save that needs the first filter.
  int filterIndex_ = 0;
};

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // Opened without QIODevice::Text, so line endings arrive as written and the "\r\n" checks hold
  // on any platform. A file that cannot be opened gives an empty array, which then fails the
  // caller's check of the contents.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(DiagramsWindowTest, BinaryCurvesPicturesDataAndClipboard) {
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(UnnamedFields(*w), std::vector<std::string>{});  // screen readers name each field
  // Opening the window takes the main window's choice exactly once.
  EXPECT_EQ(taken_, 1);
  EXPECT_TRUE(Control<plot::PlotWidget>(*w, "Plot")->isVisible());
  EXPECT_FALSE(Control<plot::TernaryWidget>(*w, "Ternary")->isVisible());
  // An ASSERT, because the lines below index the series and would read past the end of an empty
  // list.
  ASSERT_EQ(Control<plot::PlotWidget>(*w, "Plot")->SeriesList().size(), 3u);
  // 101 points are 100 intervals and both end points, so the curve includes x1 = 0 and x1 = 1,
  // where one component is infinitely dilute.
  EXPECT_EQ(Control<plot::PlotWidget>(*w, "Plot")->SeriesList()[0].ys.size(), 101u);
  EXPECT_TRUE(
      Control<forms::Label>(*w, "InfDilution")->Caption().contains(QStringLiteral("= 3.566")));
  EXPECT_TRUE(
      Control<forms::Label>(*w, "InfDilution")->Caption().contains(QStringLiteral("= 4.3285")));
  EXPECT_EQ(Control<plot::PlotWidget>(*w, "Plot")->XRange(), (plot::Range{0, 1}));

  // Clicked twice, on and off again, so the rest of the test runs on the linear axis it started
  // with.
  QTest::mouseClick(Control<QCheckBox>(*w, "LogY"), Qt::LeftButton);
  EXPECT_TRUE(Control<plot::PlotWidget>(*w, "Plot")->LogY());
  QTest::mouseClick(Control<QCheckBox>(*w, "LogY"), Qt::LeftButton);
  EXPECT_FALSE(Control<plot::PlotWidget>(*w, "Plot")->LogY());

  Control<QComboBox>(*w, "Quantity")->setCurrentIndex(1);  // ln gamma
  // The first point lies at x1 = 0, where n-hexane is infinitely dilute. Its ln gamma must
  // therefore agree with the 3.566 on the side panel: ln 3.566 is about 1.2714.
  EXPECT_NEAR(Control<plot::PlotWidget>(*w, "Plot")->SeriesList()[0].ys.front(), std::log(3.566),
              1e-4);
  EXPECT_TRUE(Control<plot::PlotWidget>(*w, "Plot")
                  ->SeriesList()[0]
                  .name.startsWith(QStringLiteral("ln ")));

  QTemporaryDir dir;
  nextPath_ = dir.filePath(QStringLiteral("binary.png"));
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  // A file that is missing or unreadable loads as a null image of size 0 by 0, so the size
  // comparison also catches a picture that was never written.
  const QImage png(nextPath_);
  EXPECT_EQ(png.size(), Control<plot::PlotWidget>(*w, "Plot")->size());
  // No extension typed: the chosen filter's is added.
  nextPath_ = dir.filePath(QStringLiteral("binary"));
  filterIndex_ = 1;
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  EXPECT_TRUE(ReadAll(dir.filePath(QStringLiteral("binary.svg"))).contains("<svg"));
  filterIndex_ = 2;
  nextPath_ = dir.filePath(QStringLiteral("binary.pdf"));
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  EXPECT_TRUE(ReadAll(nextPath_).startsWith("%PDF"));

  nextPath_ = dir.filePath(QStringLiteral("binary"));
  // The PDF step left the index at 2; the data save starts again from its own first filter, whose
  // extension turns "binary" into "binary.csv".
  filterIndex_ = 0;
  QTest::mouseClick(Control<QPushButton>(*w, "SaveData"), Qt::LeftButton);
  const QByteArray csv = ReadAll(dir.filePath(QStringLiteral("binary.csv")));
  EXPECT_EQ(csv.toStdString(), CsvText(w->Outcome().data));
  // The columns name their components; the temperature and the parameter
  // set have columns of their own.
  EXPECT_TRUE(
      csv.startsWith("x1 (n-hexane),x2 (2-butanone),gamma1 (n-hexane),gamma2 "
                     "(2-butanone),ln_gamma1 (n-hexane),ln_gamma2 (2-butanone),gE_RT,"
                     "T (K),parameter set\r\n0,1,"))
      << csv.left(200).toStdString();
  // The temperature and the set name do not vary along the curve, yet they are written at the end
  // of a data row, so a row keeps its conditions when copied elsewhere.
  EXPECT_TRUE(csv.contains(",333.15,standard\r\n"));

  // Every button and box has a letter of its own.
  QSet<QKeySequence> letters;
  for (QAbstractButton* button : w->findChildren<QAbstractButton*>()) {
    // findChildren also descends into nested widgets, where buttons without text may turn up;
    // these have no place for a letter.
    if (button->text().isEmpty()) continue;
    // For a text such as "&Save" this gives Alt+S, and an empty sequence where no letter is
    // marked. Two controls sharing a letter would make the shortcut ambiguous.
    const QKeySequence letter = QKeySequence::mnemonic(button->text());
    EXPECT_FALSE(letter.isEmpty()) << button->text().toStdString();
    EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString();
    letters.insert(letter);
  }
  QTest::mouseClick(Control<QPushButton>(*w, "Copy"), Qt::LeftButton);
  const QString clip = forms::ClipboardText();
  EXPECT_TRUE(
      clip.startsWith(QStringLiteral("x1 (n-hexane)\tx2 (2-butanone)\tgamma1 (n-hexane)\t")));
  // Clipboard lines end in "\n\r", the reverse of the CSV's "\r\n". One header and 101 points make
  // 102 line ends, so the last line is terminated too.
  EXPECT_EQ(clip.count(QStringLiteral("\n\r")), 102);

  QTest::mouseClick(Control<QPushButton>(*w, "Close"), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(DiagramsWindowTest, AThirdComponentGivesTheTriangleAndItsReadOut) {
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  // Water, the database's third entry, into the third row.
  Control<QComboBox>(*w, "Component", 2)->setCurrentIndex(3);
  EXPECT_EQ(Control<QComboBox>(*w, "Component", 2)->currentText(), QStringLiteral("water"));
  Control<QComboBox>(*w, "View")->setCurrentIndex(1);
  ASSERT_EQ(w->Outcome().kind, PlotKind::kTriangle) << w->Outcome().error;
  EXPECT_TRUE(Control<plot::TernaryWidget>(*w, "Ternary")->isVisible());
  EXPECT_FALSE(Control<plot::PlotWidget>(*w, "Plot")->isVisible());
  EXPECT_EQ(Control<plot::TernaryWidget>(*w, "Ternary")->Steps(), 100);
  // The corners come in the order of the component rows, so corners[1] is pure 2-butanone. They
  // are computed from the widget's current rectangle, which keeps the mouse positions right at any
  // window size.
  const auto corners =
      plot::TernaryWidget::Corners(QRectF(Control<plot::TernaryWidget>(*w, "Ternary")->rect()));
  // Near 2-butanone the liquid is one: its values; at the middle, where
  // water splits from the others, the two liquids of its tie line, over
  // the shaded two-liquid region.
  const QPointF middle = (corners[0] + corners[1] + corners[2]) / 3;
  // A fifth of the way from the 2-butanone corner to the middle is 0.8 of the corner plus 0.2 of
  // (1/3, 1/3, 1/3), a composition of about (0.067, 0.867, 0.067).
  QTest::mouseMove(Control<plot::TernaryWidget>(*w, "Ternary"),
                   (corners[1] + (middle - corners[1]) * 0.2).toPoint());
  EXPECT_TRUE(
      Control<forms::Label>(*w, "ReadOut")->Caption().contains(QString::fromUtf8("g\u1d31/RT")))
      << Control<forms::Label>(*w, "ReadOut")->Caption().toStdString();
  QTest::mouseMove(Control<plot::TernaryWidget>(*w, "Ternary"), middle.toPoint());
  EXPECT_TRUE(
      Control<forms::Label>(*w, "ReadOut")->Caption().contains(QStringLiteral("two liquids")))
      << Control<forms::Label>(*w, "ReadOut")->Caption().toStdString();
  EXPECT_EQ(Control<plot::TernaryWidget>(*w, "Ternary")->LiquidOverlay().regions.size(), 1u);

  QTemporaryDir dir;
  nextPath_ = dir.filePath(QStringLiteral("ternary.png"));
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  EXPECT_EQ(QImage(nextPath_).size(), Control<plot::TernaryWidget>(*w, "Ternary")->size());
  // Save data writes the map's table and its tie lines beside it.
  nextPath_ = dir.filePath(QStringLiteral("ternary.csv"));
  QTest::mouseClick(Control<QPushButton>(*w, "SaveData"), Qt::LeftButton);
  EXPECT_EQ(ReadAll(nextPath_).toStdString(), CsvText(w->Outcome().data));
  // The second file's name is formed from the first: "ternary.csv" gives "ternary-tie-lines.csv"
  // in the same folder.
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("ternary-tie-lines.csv"))).toStdString(),
            CsvText(w->Outcome().tieLines));
  // Without this, an empty table matching an equally empty file would pass the comparison above.
  EXPECT_FALSE(w->Outcome().tieLines.rows.empty());
  w->hide();
}

// Composition curves… with three components opens the triangle; curves of
// two of three say on the side that the solvent holds the third.
TEST_F(DiagramsWindowTest, ThreeComponentsOpenTheTriangleAndTheSidePanelNamesTheMixture) {
  // Set before Open, which is when the window fetches the rows. The third row is not varied: it is
  // the one held in the solvent once the view is switched to curves.
  selection_.rows = {Row(1, "0.4", true), Row(2, "0.4", true), Row(3, "0.2", false)};
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  EXPECT_EQ(w->Outcome().kind, PlotKind::kTriangle) << w->Outcome().error;
  EXPECT_EQ(Control<QComboBox>(*w, "View")->currentText(), QStringLiteral("Ternary map"));

  Control<QComboBox>(*w, "View")->setCurrentIndex(0);
  ASSERT_EQ(w->Outcome().kind, PlotKind::kCurves) << w->Outcome().error;
  const QString side = Control<forms::Label>(*w, "InfDilution")->Caption();
  EXPECT_TRUE(side.contains(QStringLiteral("n-hexane in 2-butanone + water")))
      << side.toStdString();
  EXPECT_TRUE(side.contains(QStringLiteral("2-butanone in n-hexane + water")));
  EXPECT_EQ(Control<plot::PlotWidget>(*w, "Plot")->Title(),
            QStringLiteral("n-hexane + 2-butanone + water at 333.15 K"));
  w->hide();
}

TEST_F(DiagramsWindowTest, ScreeningSortsNumbersAsNumbersUnderWordedHeaders) {
  auto w = Window();
  w->Open(DiagramView::kSolventScreening);
  ASSERT_EQ(w->Outcome().kind, PlotKind::kTable) << w->Outcome().error;
  auto* table = Control<QTableWidget>(*w, "Screening");
  QStringList headers;
  for (int c = 0; c < table->columnCount(); ++c) headers << table->horizontalHeaderItem(c)->text();
  // A and B are the first and second rows of the main window's choice. For example, gammas of 9
  // and 3 in a solvent mean a selectivity of 9/3 = 3 and a capacity of 1/3.
  EXPECT_EQ(headers,
            (QStringList{"solvent S", "γ∞ of n-hexane in S", "γ∞ of 2-butanone in S",
                         "selectivity γ∞(A,S)/γ∞(B,S)", "capacity 1/γ∞(B,S)", "Tm (K)", "Tb (K)"}));
  // Sorted by each numeric column, both ways, the values are in order (as
  // text, 9.43 came before 10.2 and 8.05e-33 between 8.83 and 7.77).
  for (int column = 1; column < table->columnCount(); ++column) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      table->sortByColumn(column, order);
      std::vector<double> values;
      for (int r = 0; r < table->rowCount(); ++r) {
        // The number is kept under Qt::UserRole, apart from the displayed text. A cell without a
        // number has no such data and must look empty; it is skipped, so where sorting places it
        // is not tested.
        const QVariant v = table->item(r, column)->data(Qt::UserRole);
        if (v.isValid()) {
          values.push_back(v.toDouble());
        } else {
          EXPECT_EQ(table->item(r, column)->text(), "");
        }
      }
      // Guards against a pass on nothing, since an empty or one-element list counts as sorted.
      ASSERT_GT(values.size(), 100u) << column;
      // Turning the descending list round lets one ascending check serve both orders; equal
      // neighbours are allowed.
      if (order == Qt::DescendingOrder) std::reverse(values.begin(), values.end());
      EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << column << ' ' << order;
    }
  }
  w->hide();
}

// The check box lists the solvents the screening does not rank after the
// ranked ones; the set the main window chose reaches every view.
TEST_F(DiagramsWindowTest, ScreeningListsEverySolventOnRequestWithTheChosenSet) {
  auto w = Window();
  w->Open(DiagramView::kSolventScreening);
  auto* table = Control<QTableWidget>(*w, "Screening");
  auto* all = Control<QCheckBox>(*w, "AllSolvents");
  EXPECT_TRUE(all->isEnabled());
  EXPECT_FALSE(all->isChecked());
  // Counted before the box is ticked, because the same table widget is refilled in place.
  const int ranked = table->rowCount();
  all->setChecked(true);
  EXPECT_GT(table->rowCount(), ranked);
  EXPECT_EQ(table->horizontalHeaderItem(table->columnCount() - 1)->text(), "not ranked");
  EXPECT_EQ(w->Outcome().parameterSet, "standard");
  // SetParameters recalculates by itself; no Redraw is called before the outcome is read.
  w->SetParameters(Unifac2Parameters());
  EXPECT_EQ(w->Outcome().parameterSet, "unifac2");
  // Compares addresses: the input points to the set and does not copy it, so a set passed in must
  // live as long as the window uses it.
  EXPECT_EQ(w->Input().parameters, &Unifac2Parameters());
  w->Open(DiagramView::kCompositionCurves);
  EXPECT_FALSE(all->isEnabled());
  // Every exported picture names the set; the screen does not.
  QTemporaryDir dir;
  nextPath_ = dir.filePath(QStringLiteral("curves.svg"));
  // Index 1 is SVG, a text format, so the note can be found by searching the file's bytes.
  filterIndex_ = 1;
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  EXPECT_TRUE(ReadAll(nextPath_).contains("UNIFAC parameter set: unifac2"));
  EXPECT_EQ(Control<plot::PlotWidget>(*w, "Plot")->ExportNote(),
            QStringLiteral("UNIFAC parameter set: unifac2"));
  w->hide();
}

TEST_F(DiagramsWindowTest, AComponentGoneFromTheDatabaseIsSaidSoNotReplaced) {
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  ASSERT_EQ(store_.SetComponentName(1, "hexane"), StoreStatus::kOk);  // renamed meanwhile
  // Water now sits at position 1 and the renamed hexane at 3. A window that remembered positions
  // would silently show water in the first row; 2-butanone stays at 2 and must be found as before.
  store_.SwapComponents(1, 3);
  w->ReloadChoices();
  w->Redraw();
  EXPECT_EQ(Control<QComboBox>(*w, "Component", 0)->currentText(),
            QStringLiteral("n-hexane (no longer in the database)"));
  EXPECT_EQ(Control<QComboBox>(*w, "Component", 1)->currentText(), QStringLiteral("2-butanone"));
  EXPECT_EQ(w->Outcome().kind, PlotKind::kNone);
  EXPECT_NE(w->Outcome().error.find("no longer in the database"), std::string::npos);
  EXPECT_FALSE(Control<QPushButton>(*w, "SaveData")->isEnabled());
  // Choosing it again under its new name draws again.
  Control<QComboBox>(*w, "Component", 0)
      ->setCurrentIndex(Control<QComboBox>(*w, "Component", 0)->findText(QStringLiteral("hexane")));
  // The choice in the combo box triggers the drawing; Redraw is not called again.
  EXPECT_EQ(w->Outcome().kind, PlotKind::kCurves);
  w->hide();
}

TEST_F(DiagramsWindowTest, TheMainWindowsChoiceComesInOnlyWhenAskedFor) {
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  selection_.rows = {Row(3, "0.5", true), Row(2, "0.5", true)};
  selection_.temperatureText = "25";
  selection_.unitIndex = 1;
  // Redraw must work from the window's own controls: n-hexane stays and taken_ remains 1 although
  // selection_ has changed.
  w->Redraw();
  EXPECT_EQ(Control<QComboBox>(*w, "Component", 0)->currentText(), QStringLiteral("n-hexane"));
  EXPECT_EQ(taken_, 1);
  QTest::mouseClick(Control<QPushButton>(*w, "TakeFromMain"), Qt::LeftButton);
  EXPECT_EQ(taken_, 2);
  EXPECT_EQ(Control<QComboBox>(*w, "Component", 0)->currentText(), QStringLiteral("water"));
  // The text is taken over unconverted together with its unit, so "25" is only right with unit
  // index 1, checked next.
  EXPECT_EQ(Control<forms::TextBox>(*w, "Temp")->text(), QStringLiteral("25"));
  EXPECT_EQ(Control<QComboBox>(*w, "TempUnits")->currentIndex(), 1);
  EXPECT_EQ(Control<forms::TextBox>(*w, "TempFrom")->text(),
            QStringLiteral("0"));  // the default range in °C
  EXPECT_EQ(Control<forms::TextBox>(*w, "TempTo")->text(), QStringLiteral("100"));
  w->hide();
}

TEST_F(DiagramsWindowTest, AFailedSaveIsReported) {
  std::vector<forms::MessageBoxCall> boxes;
  // Records each message box and answers OK at once, so the test neither blocks nor needs a click.
  forms::SetMessageBoxSeam([&boxes](const forms::MessageBoxCall& call) {
    boxes.push_back(call);
    return forms::kIdOk;
  });
  auto w = Window();
  w->Open(DiagramView::kCompositionCurves);
  // The parent folder does not exist, so the file cannot be created whatever its format.
  nextPath_ = QStringLiteral("/nonexistent-folder/diagram.png");
  QTest::mouseClick(Control<QPushButton>(*w, "SavePicture"), Qt::LeftButton);
  nextPath_ = QStringLiteral("/nonexistent-folder/diagram.csv");
  QTest::mouseClick(Control<QPushButton>(*w, "SaveData"), Qt::LeftButton);
  // Exactly one box for each failed save, the picture's first; the ASSERT also protects the
  // indexing below.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_NE(boxes[0].text.find("picture could not be written"), std::string::npos);
  EXPECT_NE(boxes[1].text.find("data could not be written"), std::string::npos);
  w->hide();
}

}  // namespace
}  // namespace solvexa
