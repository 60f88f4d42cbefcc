// Composition and temperature sweeps: every point is the model's own
// single-point result, gE/RT is the sum of x ln gamma, the published
// infinite-dilution values of n-hexane / 2-butanone, the Gibbs-Duhem
// relation, the grids' fractions, sections through larger mixtures, and
// points the model refuses.
#include "model/sweeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "database/mixture.h"
#include "model/parameter_tables.h"

namespace solvexa {
namespace {

// Holds the sweep functions against references that do not pass through them: direct calls of
// UnifacGamma, sums and fractions worked out in the test, and published figures. A component
// starts as a text of "subgroup,count;" pairs, so "1,2;2,4;" is two groups of subgroup 1 and four
// of subgroup 2. Matrix turns such texts into the count matrix that the sweeps take together with
// a temperature and a grid, a Section or a list of temperatures. Comparisons are exact where both
// sides should run the same arithmetic; tolerances are kept for numerical derivatives,
// pure-component limits and published values.
constexpr const char* kHexane = "1,2;2,4;";
constexpr const char* kButanone = "1,1;2,1;19,1;";
constexpr const char* kBenzene = "10,6;";
constexpr const char* kWater = "17,1;";
constexpr const char* kEthanol = "1,1;2,1;15,1;";
constexpr const char* kToluene = "10,5;12,1;";

// The parameter tables are shared by the whole suite and filled once, before its first test. A
// test that calls the model has to use TEST_F with this fixture, since a plain TEST run alone
// would find them not yet initialised.
class SweepsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

// EXPECT rather than ASSERT, because a fatal assertion can only stand in a function returning
// void. After a failed conversion the test therefore goes on with whatever matrix came back.
GroupCountMatrix Matrix(const std::vector<std::string>& groups) {
  const GroupMatrixResult matrix = MatrixOfGroupTexts(groups);
  EXPECT_TRUE(matrix.ok());
  return matrix.matrix;
}

// The model called directly, as a single-point calculation does.
std::vector<double> Direct(const GroupCountMatrix& m, std::vector<double> x, double t) {
  // UnifacGamma writes 1e-120 over fractions that are zero or negative, so x is taken by value:
  // the replacement stays in this copy and the caller's point keeps its exact 0. The result array
  // must have one entry per component before the call.
  std::vector<double> gamma(x.size(), 0.0);
  EXPECT_TRUE(UnifacGamma(m, x, t, gamma));
  return gamma;
}

// Compares at the precision of the published figures, trailing zeros included: 3.5659995 becomes
// "3.56600".
std::string Fixed5(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5f", value);
  return text;
}

TEST_F(SweepsTest, EveryPointIsTheSinglePointResultAndGeIsTheSumOfXLnGamma) {
  struct Case {
    const char* name;
    std::vector<std::string> groups;
    int steps;
  };
  const Case cases[] = {
      {"n-hexane / 2-butanone", {kHexane, kButanone}, 20},
      {"benzene / water", {kBenzene, kWater}, 7},
      {"ethanol / water / benzene", {kEthanol, kWater, kBenzene}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GroupCountMatrix m = Matrix(c.groups);
    const std::vector<MixturePoint> points = SweepComposition(m, 333.15, c.steps);
    ASSERT_FALSE(points.empty());
    for (const MixturePoint& p : points) {
      ASSERT_TRUE(p.computed);
      // At the ends of the grid p.x still holds an exact 0, so this also shows that the sweep
      // hands the model the same input as a direct call on those fractions.
      EXPECT_EQ(p.gamma, Direct(m, p.x, 333.15));  // to the last bit
      double sum = 0;
      for (std::size_t i = 0; i < p.x.size(); ++i) {
        EXPECT_EQ(p.lnGamma[i], std::log(p.gamma[i]));
        // Terms are added in component order, because floating-point addition depends on order and
        // gERT is compared exactly below. An absent component contributes no term.
        if (p.x[i] != 0) sum += p.x[i] * p.lnGamma[i];
      }
      EXPECT_EQ(p.gERT, sum);
    }
  }
}

TEST_F(SweepsTest, HexaneButanoneEndsGiveThePublishedInfiniteDilutionValues) {
  const GroupCountMatrix m = Matrix({kHexane, kButanone});
  const std::vector<MixturePoint> points = SweepComposition(m, 333.15, 100);
  // Both ends belong to the grid, so 100 steps make 101 points. The check is fatal because front()
  // and back() on an empty vector are undefined.
  ASSERT_EQ(points.size(), 101u);
  // x1 = 0: n-hexane infinitely dilute in 2-butanone; x1 = 1: the reverse.
  EXPECT_EQ(points.front().x, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(points.back().x, (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(Fixed5(points.front().gamma[0]), "3.56600");
  EXPECT_EQ(Fixed5(points.back().gamma[1]), "4.32850");
  // A published peer implementation gives 3.5659995 and 4.3284970.
  EXPECT_NEAR(points.front().gamma[0], 3.5659995, 2e-5);
  EXPECT_NEAR(points.back().gamma[1], 4.3284970, 2e-5);
  // The pure ends: gamma of the pure component is 1 and gE/RT is 0.
  EXPECT_NEAR(points.front().gamma[1], 1.0, 1e-12);
  EXPECT_EQ(points.front().gERT, 0.0);

  const InfiniteDilution ends = InfiniteDilutionOf(m, WholeMixture(2), 333.15);
  // Each value belongs to the component that is absent at its end: first is component 0 at x1 = 0,
  // second is component 1 at x1 = 1.
  EXPECT_EQ(ends.first, points.front().gamma[0]);
  EXPECT_EQ(ends.second, points.back().gamma[1]);
}

TEST_F(SweepsTest, GibbsDuhemHoldsAtEveryInteriorPointOfTheGrid) {
  const std::vector<std::vector<std::string>> pairs = {
      {kHexane, kButanone}, {kBenzene, kWater}, {kEthanol, kToluene}};
  // Half-width of the central difference. The outermost centres are 0.05 and 0.95, so the shifted
  // fractions, such as 0.0499 and 0.0501, stay well inside 0 to 1 and never meet the replacement
  // of zero fractions.
  constexpr double kH = 1e-4;
  for (const auto& groups : pairs) {
    SCOPED_TRACE(groups[0] + " / " + groups[1]);
    const GroupCountMatrix m = Matrix(groups);
    for (int i = 1; i < 20; ++i) {
      const double x1 = i * 0.05;
      const auto lo = ComputePoint(m, std::vector<double>{x1 - kH, 1 - (x1 - kH)}, 333.15);
      const auto hi = ComputePoint(m, std::vector<double>{x1 + kH, 1 - (x1 + kH)}, 333.15);
      ASSERT_TRUE(lo.computed && hi.computed);
      const double d1 = (hi.lnGamma[0] - lo.lnGamma[0]) / (2 * kH);
      const double d2 = (hi.lnGamma[1] - lo.lnGamma[1]) / (2 * kH);
      // At constant temperature the two slopes, both taken along x1, must cancel when weighted by
      // the mole fractions. An error in one component's ln gamma that the other does not balance
      // shows up here.
      EXPECT_NEAR(x1 * d1 + (1 - x1) * d2, 0.0, 1e-6) << "x1 = " << x1;
    }
  }
}

TEST_F(SweepsTest, TernaryGridComesFromItsIntegersInOrder) {
  const GroupCountMatrix m = Matrix({kEthanol, kWater, kBenzene});
  constexpr int kSteps = 7;
  const std::vector<MixturePoint> points = SweepComposition(m, 298.15, kSteps);
  // With 7 steps this is 8 * 9 / 2 = 36 points, one for each pair i, j with i + j <= 7.
  ASSERT_EQ(points.size(), static_cast<std::size_t>((kSteps + 1) * (kSteps + 2) / 2));
  std::size_t k = 0;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps - i; ++j, ++k) {
      // The last fraction also comes from its integer. Taking it as 1 - i/7 - j/7 could differ in
      // the last bit and fail the exact comparison. The order starts (0, 0, 7)/7, (0, 1, 6)/7, and
      // i moves on after j has run through its range.
      const std::vector<double> expected = {i / 7.0, j / 7.0, (kSteps - i - j) / 7.0};
      EXPECT_EQ(points[k].x, expected) << i << "," << j;
    }
  }
}

TEST_F(SweepsTest, SectionKeepsTheFixedFractionsAndSharesTheRest) {
  const GroupCountMatrix m = Matrix({kHexane, kEthanol, kButanone, kWater});
  // Components 2 and 0 are varied, in that order, and the other two keep 0.1 and 0.15. The
  // reversed order makes a mix-up between position in the list and component index visible.
  Section section{{2, 0}, {0.0, 0.1, 0.0, 0.15}};
  SectionStatus status = SectionStatus::kBadSteps;
  const auto points = SweepSection(m, section, 320.0, 4, status);
  ASSERT_EQ(status, SectionStatus::kOk);
  ASSERT_EQ(points.size(), 5u);
  // The varied pair shares 0.75. At k = 1, t = 0.25 and the point is {0.5625, 0.1, 0.1875, 0.15}:
  // the component named first in the section grows from zero while the second shrinks.
  const double share = 1.0 - (0.1 + 0.15);
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double t = static_cast<double>(k) / 4;
    const std::vector<double> expected = {share * (1 - t), 0.1, share * t, 0.15};
    EXPECT_EQ(points[k].x, expected);
    EXPECT_EQ(points[k].gamma, Direct(m, expected, 320.0));
  }
  const InfiniteDilution ends = InfiniteDilutionOf(m, section, 320.0);
  // first follows the section's order, not the matrix's: it is component 2, absent at t = 0.
  EXPECT_EQ(ends.first, points.front().gamma[2]);
  EXPECT_EQ(ends.second, points.back().gamma[0]);

  struct Refused {
    const char* name;
    Section section;
    int steps;
    SectionStatus status;
  };
  // The rows start from valid input and break one condition each. Index 4 is just past the four
  // components, and fixed fractions of 0.5 + 0.5 leave a share of 0 for the varied ones.
  const Refused refused[] = {
      {"one varied", {{0}, {0, 0.1, 0, 0.15}}, 4, SectionStatus::kBadVaried},
      {"four varied", {{0, 1, 2, 3}, {0, 0, 0, 0}}, 4, SectionStatus::kBadVaried},
      {"twice the same", {{1, 1}, {0, 0.1, 0, 0.15}}, 4, SectionStatus::kBadVaried},
      {"outside the matrix", {{0, 4}, {0, 0.1, 0, 0.15}}, 4, SectionStatus::kBadVaried},
      {"fractions missing", {{0, 1}, {0, 0}}, 4, SectionStatus::kBadFractions},
      {"negative fraction", {{0, 1}, {0, 0, -0.1, 0.5}}, 4, SectionStatus::kBadFractions},
      {"NaN fraction", {{0, 1}, {0, 0, NAN, 0.5}}, 4, SectionStatus::kBadFractions},
      {"nothing left", {{0, 1}, {0, 0, 0.5, 0.5}}, 4, SectionStatus::kNoShare},
      {"no steps", {{0, 1}, {0, 0, 0.2, 0.2}}, 0, SectionStatus::kBadSteps},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(SweepSection(m, r.section, 320.0, r.steps, status).empty());
    EXPECT_EQ(status, r.status);
  }
}

TEST_F(SweepsTest, RefusedPointsAreMarkedAndKeepTheirFractions) {
  // Subgroup 4 ("C") alone has Q = 0: the model refuses every mixture with it.
  const GroupCountMatrix m = Matrix({"4,1;", kBenzene});
  // Two steps give x1 = 0, 0.5 and 1. The point at x1 = 0 is refused too, since the component
  // still has its row in the matrix even when its fraction is zero.
  const auto points = SweepComposition(m, 298.15, 2);
  ASSERT_EQ(points.size(), 3u);
  for (const MixturePoint& p : points) {
    EXPECT_FALSE(p.computed);
    EXPECT_TRUE(p.gamma.empty());
    EXPECT_EQ(p.x.size(), 2u);
  }
  EXPECT_FALSE(InfiniteDilutionOf(m, WholeMixture(2), 298.15).first.has_value());
}

TEST_F(SweepsTest, TemperatureSweepIsTheInfiniteDilutionAtEachTemperature) {
  // Water and HCOO (subgroup 24) have no parameter (9000 K): at 10 K every
  // Psi of water's group underflows, and the model refuses the point.
  const GroupCountMatrix m = Matrix({kWater, "24,1;"});
  // exp(-9000 / 10) is far below the smallest double and becomes 0. The refused temperature stands
  // first, so the values after it show that one refusal neither ends the sweep nor shifts later
  // results.
  const std::vector<double> temperatures = {10.0, 273.15, 323.15, 373.15};
  const auto points = SweepTemperature(m, WholeMixture(2), temperatures);
  ASSERT_EQ(points.size(), temperatures.size());
  EXPECT_FALSE(points[0].values.first.has_value());
  EXPECT_FALSE(points[0].values.second.has_value());
  for (std::size_t k = 1; k < points.size(); ++k) {
    EXPECT_EQ(points[k].temperatureK, temperatures[k]);
    // Only the two end points are read, so the number of steps has no influence on the comparison.
    const auto sweep = SweepComposition(m, temperatures[k], 10);
    EXPECT_EQ(points[k].values.first, sweep.front().gamma[0]);
    EXPECT_EQ(points[k].values.second, sweep.back().gamma[1]);
  }
}

}  // namespace
}  // namespace solvexa
