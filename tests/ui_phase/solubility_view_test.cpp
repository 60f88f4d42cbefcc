// The phase-diagram window's Solubility view without a window: the binodal
// of methanol and n-hexane joined through its UCST, which is marked, listed
// and the last row of the table, and a pair that is one liquid throughout.
#include "ui/phase/solubility_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "database/mixture.h"
#include "model/liquid_liquid.h"
#include "model/parameter_tables.h"

namespace solvexa::phase {
namespace {

class SolubilityViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
  static PhaseRequest Pair(const char* name1, const char* groups1, const char* name2,
                           const char* groups2) {
    PhaseRequest r;
    r.components = {PhaseComponent{name1, groups1}, PhaseComponent{name2, groups2}};
    r.view = PhaseView::kSolubility;
    r.points = 21;  // every 10 K
    return r;
  }
};

TEST_F(SolubilityViewTest, BinodalRunsThroughTheCriticalPoint) {
  const PhaseRequest r = Pair("methanol", "16,1;", "n-hexane", "1,2;2,4;");
  // Through ComputePhaseDiagram, as the window asks: no vapour pressure needed.
  const PhaseDiagram d = ComputePhaseDiagram(r, PropertiesStore{}, {});
  ASSERT_TRUE(d.failure.empty()) << d.failure;
  ASSERT_EQ(d.curves.size(), 1u);
  ASSERT_EQ(d.marks.size(), 1u);
  const Curve& c = d.curves[0];
  // Up the methanol-poor branch, through the UCST, down the other: the
  // highest point of the curve is the mark.
  const auto top = std::max_element(c.ys.begin(), c.ys.end()) - c.ys.begin();
  EXPECT_EQ(c.xs[static_cast<std::size_t>(top)], d.marks[0].x);
  EXPECT_EQ(c.ys[static_cast<std::size_t>(top)], d.marks[0].y);
  EXPECT_EQ(c.ys.front(), 250.0);
  EXPECT_EQ(c.ys.back(), 250.0);
  EXPECT_LT(c.xs.front(), d.marks[0].x);
  EXPECT_GT(c.xs.back(), d.marks[0].x);
  EXPECT_EQ(d.azeotropes, (std::vector<std::string>{"UCST = 438.12 K   x1 = 0.5969"}));
  EXPECT_EQ(d.pointsCaption, "Critical points:");
  EXPECT_EQ(d.markName, "critical point");
  EXPECT_EQ(d.yTitle, "T (K)");

  const std::string csv = TableCsv(d);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "T,x1_L1,x1_L2,point");
  EXPECT_NE(csv.find("\r\n450,,,\r\n"), std::string::npos) << csv;  // one liquid at 450 K
  // The critical row last, as the core finds it over the same rows.
  const SolubilityCurve core = MutualSolubilityCurve(
      MatrixOfGroupTexts(std::vector<std::string>{"16,1;", "1,2;2,4;"}).matrix, 250, 450, 20);
  ASSERT_EQ(core.critical.size(), 1u);
  const std::string last = csv.substr(csv.rfind("\r\n", csv.size() - 3) + 2);
  EXPECT_EQ(last.substr(last.size() - 7), ",UCST\r\n");
  EXPECT_NEAR(std::stod(last), core.critical[0].temperatureK, 1e-6);
}

TEST_F(SolubilityViewTest, OneLiquidThroughoutAndTheUnitChosen) {
  PhaseRequest r = Pair("ethanol", "1,1;2,1;15,1;", "water", "17,1;");
  r.temperatureUnit = 1;  // °C
  const PhaseDiagram d = SolubilityDiagram(r);
  ASSERT_TRUE(d.failure.empty());
  EXPECT_TRUE(d.curves[0].xs.empty());
  EXPECT_TRUE(d.marks.empty());
  EXPECT_EQ(d.azeotropes, (std::vector<std::string>{"One liquid from -23.15 to 176.85 \u00B0C."}));
  r.points = 1;
  EXPECT_EQ(SolubilityDiagram(r).failure, "A diagram needs at least 2 points.");
}

}  // namespace
}  // namespace solvexa::phase
