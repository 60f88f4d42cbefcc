// The phase diagram's decisions without a window: the curves and titles of
// each view in the units chosen, the azeotrope marked and listed, what is
// said when a component has no vapour pressure, the exported table, and the
// fields of a typed Antoine form.
#include "ui/phase/phase_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/parameter_tables.h"

namespace solvexa::phase {
namespace {

// Calls ComputePhaseDiagram on hand-built requests and checks the result as plain data: curves,
// marks, listed texts, notes and table. Each test starts from the ethanol and water request and
// changes only what it is about, such as the view, a unit, the components or the number of points.
// The properties store stays empty, so the vapour pressures come from the library compounds.
// Problems arrive as text in the failure field, which is why tests check it before they look at
// curves. The last test covers the reading of typed Antoine fields on its own.
class PhaseLogicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }

  // The fixed value is a pressure in atm for the Txy, xy and relative volatility views, but a
  // temperature in kelvin for Pxy. Ethanol comes first, so x1 is its mole fraction.
  static PhaseRequest EthanolWater(PhaseView view, double fixed) {
    PhaseRequest r;
    r.components = {PhaseComponent{"ethanol", "1,1;2,1;15,1;"}, PhaseComponent{"water", "17,1;"}};
    r.view = view;
    r.fixedValue = fixed;
    return r;
  }
  PhaseDiagram Compute(const PhaseRequest& r) const {
    return ComputePhaseDiagram(r, properties_, LibraryCompounds());
  }
  PropertiesStore properties_;
};

TEST_F(PhaseLogicTest, TxyMarksAndListsTheAzeotropeInTheChosenUnits) {
  PhaseRequest r = EthanolWater(PhaseView::kTxy, 1.0);  // 1 atm
  r.temperatureUnit = 1;                                // °C
  const PhaseDiagram d = Compute(r);
  ASSERT_EQ(d.failure, "");
  ASSERT_EQ(d.curves.size(), 2u);
  EXPECT_EQ(d.curves[0].name, "Liquid (bubble point)");
  EXPECT_EQ(d.curves[1].name, "Vapour (dew point)");
  EXPECT_EQ(d.yTitle, "T (\u00B0C)");
  EXPECT_EQ(d.xTitle, "x1, y1 (mole fraction of ethanol)");
  // With the default number of points x1 runs from 0 to 1 in steps of 0.01, so the first point is
  // pure water.
  ASSERT_EQ(d.curves[0].xs.size(), 101u);
  EXPECT_NEAR(d.curves[0].ys.front(), 100.0, 0.1);  // water boils near 100 °C
  ASSERT_EQ(d.marks.size(), 1u);
  EXPECT_NEAR(d.marks[0].x, 0.886, 0.001);
  EXPECT_NEAR(d.marks[0].y, 351.51 - 273.15, 0.01);
  ASSERT_EQ(d.azeotropes.size(), 1u);
  EXPECT_EQ(d.azeotropes[0], "x1 = 0.8861   T = 78.36 \u00B0C   minimum-boiling");
  EXPECT_TRUE(d.notes.empty());
  // The minimum of the boiling curve lies at the mark.
  double lowest = 1e9;
  // The samples next to the azeotrope are x1 = 0.88 and 0.89, on either side of 0.8861. The lowest
  // sample may therefore lie a little above the mark but not below it, beyond rounding.
  for (const double t : d.curves[0].ys) lowest = std::min(lowest, t);
  EXPECT_GE(lowest, d.marks[0].y - 1e-9);
}

TEST_F(PhaseLogicTest, HeterogeneousAzeotropeIsListedWithItsLiquidsAndItsThreePhaseLine) {
  PhaseRequest r = EthanolWater(PhaseView::kTxy, 1.0);  // 1 atm, kelvin
  r.components = {PhaseComponent{"benzene", "10,6;"}, PhaseComponent{"water", "17,1;"}};
  const PhaseDiagram d = Compute(r);
  ASSERT_EQ(d.failure, "");
  ASSERT_EQ(d.azeotropes.size(), 1u);
  EXPECT_EQ(d.azeotropes[0],
            "y1 = 0.7018   T = 342.40 K   heterogeneous: liquids x1 = 0.0007 and 0.9953");
  ASSERT_EQ(d.curves.size(), 4u);
  EXPECT_EQ(d.curves[2].name, "Three-phase line");
  ASSERT_EQ(d.marks.size(), 1u);
  const double t3 = d.curves[2].ys[0];
  EXPECT_EQ(d.curves[2].ys[1], t3);
  EXPECT_NEAR(d.marks[0].y, t3, 1e-8);
  EXPECT_NEAR(d.curves[2].xs[0], 0.00065, 0.00001);
  EXPECT_NEAR(d.curves[2].xs[1], 0.9953, 0.0001);
  // No liquid below the line: between the two liquids the liquid curve runs
  // along it.
  const Curve& liquid = d.curves[0];
  for (std::size_t i = 0; i < liquid.xs.size(); ++i) {
    EXPECT_GE(liquid.ys[i], t3 - 1e-9) << liquid.xs[i];
    if (liquid.xs[i] >= d.curves[2].xs[0] && liquid.xs[i] <= d.curves[2].xs[1]) {
      EXPECT_EQ(liquid.ys[i], t3) << liquid.xs[i];
    }
  }
  // Both dew branches fall to the line's vapour.
  const Curve& vapour = d.curves[1];
  const auto lowest = std::min_element(vapour.ys.begin(), vapour.ys.end());
  EXPECT_NEAR(*lowest, t3, 1e-6);
  const double y3 = vapour.xs[static_cast<std::size_t>(lowest - vapour.ys.begin())];
  EXPECT_NEAR(y3, d.marks[0].x, 1e-9);
  EXPECT_GT(vapour.ys.front(), t3 + 25);  // water's dew point side
  // The two-liquid region below it, the benzene-rich liquid nearly pure.
  EXPECT_EQ(d.curves[3].name, "Two liquids (mutual solubilities)");
  for (std::size_t i = 0; i < d.curves[3].xs.size(); ++i) {
    if (std::isnan(d.curves[3].xs[i])) continue;
    EXPECT_LE(d.curves[3].ys[i], t3);
    EXPECT_TRUE(d.curves[3].xs[i] < 0.01 || d.curves[3].xs[i] > 0.99) << d.curves[3].xs[i];
  }
  EXPECT_LT(d.curves[3].ys.back(), t3 - 9);
  // The table marks the rows of two liquids.
  EXPECT_EQ(d.table[50].phases, "LL");
  EXPECT_EQ(*d.table[50].value, t3);
  EXPECT_FALSE(d.table[50].relativeVolatility);
  EXPECT_EQ(d.table[0].phases, "L");
  // The xy view: the horizontal segment at the three-phase vapour.
  r.view = PhaseView::kXy;
  const PhaseDiagram xy = Compute(r);
  std::size_t onSegment = 0;
  for (std::size_t i = 0; i < xy.curves[0].xs.size(); ++i)
    onSegment += xy.curves[0].ys[i] == y3 ? 1 : 0;
  EXPECT_EQ(onSegment, 101u);  // 99 rows and both ends of the line
  // At a temperature the two liquids lie above the three-phase pressure,
  // at compositions that do not depend on it.
  r.view = PhaseView::kPxy;
  r.fixedValue = 350;
  const PhaseDiagram pxy = Compute(r);
  ASSERT_EQ(pxy.curves.size(), 4u);
  const double p3 = pxy.curves[2].ys[0];
  const Curve& boundary = pxy.curves[3];
  ASSERT_EQ(boundary.xs.size(), 5u);
  EXPECT_EQ(boundary.xs[0], boundary.xs[1]);
  EXPECT_EQ(boundary.ys[0], p3);
  EXPECT_GT(boundary.ys[1], p3);
  for (const double p : pxy.curves[0].ys) EXPECT_LE(p, p3);  // no liquid boils above it
}

TEST_F(PhaseLogicTest, EachViewPutsTheMarkOnItsOwnAxes) {
  PhaseRequest pxy = EthanolWater(PhaseView::kPxy, 351.51);
  pxy.pressureUnit = PressureUnit::kKPa;
  const PhaseDiagram p = Compute(pxy);
  ASSERT_EQ(p.marks.size(), 1u);
  EXPECT_EQ(p.yTitle, "P (kPa)");
  EXPECT_NEAR(p.marks[0].y, 101.325, 0.02);
  EXPECT_EQ(p.azeotropes[0].substr(0, 13), "x1 = 0.8861  ");
  EXPECT_NE(p.azeotropes[0].find("P = 101.3"), std::string::npos) << p.azeotropes[0];
  EXPECT_EQ(p.tableHeader, (std::vector<std::string>{"x1 (ethanol)", "y1 (ethanol)", "P (kPa)",
                                                     "alpha12", "phases"}));
  EXPECT_EQ(p.title, "ethanol + water at 351.51 K");

  const PhaseDiagram xy = Compute(EthanolWater(PhaseView::kXy, 1.0));
  ASSERT_EQ(xy.curves.size(), 2u);
  EXPECT_EQ(xy.curves[1].name, "Diagonal");
  EXPECT_EQ(xy.marks[0].x, xy.marks[0].y);

  const PhaseDiagram alpha = Compute(EthanolWater(PhaseView::kRelativeVolatility, 1.0));
  ASSERT_EQ(alpha.curves.size(), 1u);
  EXPECT_EQ(alpha.marks[0].y, 1.0);
  EXPECT_GT(alpha.curves[0].ys.front(), 5.0);  // ethanol at infinite dilution in water
}

TEST_F(PhaseLogicTest, NothingIsDrawnWithoutVapourPressuresOrAPositiveValue) {
  PhaseRequest r = EthanolWater(PhaseView::kTxy, 1.0);
  r.components[1] = {"mystery", "10,5;12,1;42,1;"};
  const PhaseDiagram d = Compute(r);
  EXPECT_EQ(d.failure,
            "mystery has no vapour-pressure data. Enter an Antoine form for it with Vapour "
            "pressure\u2026");
  EXPECT_EQ(d.needsVaporPressure, 1);
  EXPECT_TRUE(d.curves.empty());

  // Read as kelvin, -300 lies below zero. The index stays -1 because the fault is in the fixed
  // value and not in a component's data.
  const PhaseDiagram cold = Compute(EthanolWater(PhaseView::kPxy, -300.0));
  EXPECT_EQ(cold.failure, "The temperature must lie above absolute zero.");
  EXPECT_EQ(cold.needsVaporPressure, -1);
  EXPECT_EQ(Compute(EthanolWater(PhaseView::kTxy, 0.0)).failure,
            "The pressure must be a positive number.");
}

TEST_F(PhaseLogicTest, PointsWithoutSolutionAreGapsNotedAndEmptyCells) {
  // At 2961 atm pure ethanol boils beyond 1.5 times its critical
  // temperature, where no temperature is sought.
  PhaseRequest r = EthanolWater(PhaseView::kTxy, 2961.0);
  r.points = 3;
  const PhaseDiagram d = Compute(r);
  ASSERT_EQ(d.failure, "");
  EXPECT_FALSE(std::isnan(d.curves[0].ys[1]));
  EXPECT_TRUE(std::isnan(d.curves[0].ys[2]));
  ASSERT_FALSE(d.notes.empty());
  EXPECT_EQ(d.notes[0].substr(0, 49), "1 of 3 points have no solution and are left out (");
  const std::string csv = TableCsv(d);
  // The components, the fixed pressure and the parameter set in the header.
  const std::string header =
      "x1 (ethanol),y1 (ethanol),T (K),alpha12,phases,P (atm),parameter set\r\n";
  EXPECT_EQ(csv.substr(0, header.size() + 2), header + "0,");
  EXPECT_NE(csv.find(",L,2961,standard\r\n1,,,,-,2961,standard\r\n"), std::string::npos) << csv;
  EXPECT_EQ(d.title, "ethanol + water at 2961 atm");
  const std::string copied = TableClipboardText(d);
  EXPECT_EQ(copied.substr(0, 25), "x1 (ethanol)\ty1 (ethanol)");
  EXPECT_EQ(copied.substr(copied.size() - 22), "1\t\t\t\t-\t2961\tstandard\n\r");
}

TEST(AntoineFieldText, TheShortestTextThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{8.20417, "8.20417"}, {1642.89, "1642.89"},
                        {230.3, "230.3"},     {-0.1, "-0.1"},
                        {100, "100"},         {0, "0"},
                        {1e-30, "1e-30"},     {0.1 + 0.2, "0.30000000000000004"}};
  for (const Case& c : cases) {
    const std::string text = AntoineFieldText(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::stod(text), c.value) << text;
  }
}

TEST_F(PhaseLogicTest, TypedAntoineFieldsAreReadOrRefusedWithTheReason) {
  std::string problem;
  // A leading space and a plus sign are accepted.
  const auto good =
      ReadAntoineFields(" 8.07131", "1730.63", "+233.426", "1", "100", AntoineLogarithm::kBase10,
                        PressureUnit::kMmHg, AntoineTemperatureUnit::kCelsius, problem);
  ASSERT_TRUE(good);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(good->c, 233.426);
  struct Case {
    const char* a;
    const char* minimum;
    const char* maximum;
    const char* problem;
  };
  // A decimal comma is refused, not cut off at 8. In the last case T + C is -250 + 233.426 =
  // -16.574, which would put the Antoine denominator below zero.
  const Case refused[] = {
      {"", "1", "100", "A is not a number."},
      {"8,07", "1", "100", "A is not a number."},
      {"8", "x", "100", "The lower end of the range is not a number."},
      {"8", "100", "1", "The lower end of the range must lie below its upper end."},
      {"8", "-250", "100", "T + C must stay positive over the range (it is not at its lower end)."},
  };
  // The same string is passed each time, so each refusal has to replace the reason left by the one
  // before.
  for (const Case& c : refused) {
    EXPECT_FALSE(ReadAntoineFields(c.a, "1730.63", "233.426", c.minimum, c.maximum,
                                   AntoineLogarithm::kBase10, PressureUnit::kMmHg,
                                   AntoineTemperatureUnit::kCelsius, problem));
    EXPECT_EQ(problem, c.problem);
  }
}

}  // namespace
}  // namespace solvexa::phase
