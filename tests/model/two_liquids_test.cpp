// The tangent-plane stability test and the two-liquid solver: binaries
// against their equal-activity equations solved directly from the model,
// ternary tie lines, the refusals, and a property test over random library
// pairs and triples in which every split satisfies its own equations and
// every liquid called stable has no negative tangent-plane distance at any
// liquid tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "database/library.h"
#include "database/mixture.h"
#include "model/liquid_split.h"
#include "model/parameter_tables.h"
#include "tests/support/liquid_checks.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

using liquidtest::ActivityResidual;
using liquidtest::TangentPlaneDistance;
using vletest::MixtureOf;

class TwoLiquidsTest : public ::testing::Test {
 protected:
  // googletest runs this once, before the first test of the suite, so the tests share one
  // initialization of the parameters.
  static void SetUpTestSuite() { InitParameters(); }
};

// Every check a returned split must pass: equal activities afresh, the
// mass balance, the share inside (0, 1), two distinct liquids, each stable.
void ExpectSplitHolds(const GroupCountMatrix& groups, std::span<const double> feed,
                      double temperatureK, const TwoLiquids& l) {
  // Worked out again from the two compositions, so a wrong residual in the solver's own report
  // cannot hide a bad split.
  EXPECT_LE(ActivityResidual(groups, l.xFirst, l.xSecond, temperatureK), kLiquidResidual);
  const double beta = l.phaseFractionSecond;
  // A failed ASSERT leaves only this helper; the calling test goes on. The checks below need a
  // share strictly between 0 and 1 to mean anything.
  ASSERT_GT(beta, 0.0);
  ASSERT_LT(beta, 1.0);
  // The feed need not sum to 1: the property test passes raw amounts. The mass balance is
  // therefore held against feed[i] / sum.
  double sum = 0;
  for (const double f : feed) sum += f;
  double apart = 0;
  for (std::size_t i = 0; i < feed.size(); ++i) {
    EXPECT_NEAR((1 - beta) * l.xFirst[i] + beta * l.xSecond[i], feed[i] / sum, 1e-12) << i;
    // A component absent from the feed is 0 in both liquids, and 0 / 0 would put a NaN into the
    // logarithm. Among the others the largest |ln ratio| counts, so one component differing by
    // more than about 0.1 percent is enough to tell the liquids apart.
    if (feed[i] > 0) apart = std::max(apart, std::fabs(std::log(l.xFirst[i] / l.xSecond[i])));
  }
  EXPECT_GT(apart, 1e-3);
  // At equal activities each liquid lies at a tangent-plane distance of zero from the other, so
  // the stability test must still call a liquid stable when its lowest distance is zero to within
  // rounding.
  for (const auto* x : {&l.xFirst, &l.xSecond}) {
    const StabilityTest s = LiquidStability(groups, *x, temperatureK);
    EXPECT_TRUE(s.computed && s.stable) << "tpd " << s.tpd;
  }
}

TEST_F(TwoLiquidsTest, BinariesMatchTheirEqualActivitiesSolvedDirectly) {
  struct Case {
    const char* name;
    vletest::Compound first;
    vletest::Compound second;
    double temperatureK;
    // Both are mole fractions of the first compound, one for each liquid. Swapping the compounds,
    // as the last two cases do, moves the pair from 0.02 and 0.45 to 0.55 and 0.98.
    double start1, start2;  // of the direct solution, near the split
  };
  const Case cases[] = {
      {"benzene-water 298", vletest::kBenzene, vletest::kWater, 298.15, 1e-3, 0.99},
      {"n-hexane-water 323", vletest::kHexane, vletest::kWater, 323.15, 1e-5, 0.999},
      {"1-butanol-water 298", vletest::kButanol, vletest::kWater, 298.15, 0.02, 0.45},
      {"water-1-butanol 323", vletest::kWater, vletest::kButanol, 323.15, 0.55, 0.98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf({c.first, c.second});
    const auto direct =
        liquidtest::SolveBinaryLiquids(m.groups, c.temperatureK, c.start1, c.start2);
    ASSERT_TRUE(direct);
    const LiquidSplitOutcome binary = BinaryLiquidSplit(m.groups, c.temperatureK);
    ASSERT_TRUE(binary.computed) << binary.reason;
    ASSERT_TRUE(binary.split);
    // The logarithm of the ratio makes the tolerance relative. For a fraction near 1e-5, as with
    // hexane in water, an absolute 1e-9 would let an error of 1e-4 of the value pass.
    EXPECT_NEAR(std::log(binary.split->x1First / direct->first), 0.0, 1e-9);
    EXPECT_NEAR(std::log(binary.split->x1Second / direct->second), 0.0, 1e-9);

    // From feeds across the split, the same two liquids.
    for (const double t : {0.05, 0.5, 0.95}) {
      // By the lever rule a feed at this point has the share t in the second liquid, which the
      // phaseFractionSecond check relies on. With ends at 0.02 and 0.45, t = 0.5 gives z1 = 0.235.
      const double z1 = direct->first + t * (direct->second - direct->first);
      const std::vector<double> feed{z1, 1 - z1};
      const TwoLiquidOutcome o = SplitLiquid(m.groups, feed, c.temperatureK);
      ASSERT_TRUE(o.computed) << o.reason;
      ASSERT_TRUE(o.liquids);
      EXPECT_EQ(o.report.stop, SolverReport::Stop::kConverged);
      EXPECT_LE(o.report.residual, kLiquidResidual);
      EXPECT_NEAR(std::log(o.liquids->xFirst[0] / direct->first), 0.0, 1e-9) << t;
      EXPECT_NEAR(std::log(o.liquids->xSecond[0] / direct->second), 0.0, 1e-9) << t;
      EXPECT_NEAR(o.liquids->phaseFractionSecond, t, 1e-9);
      ExpectSplitHolds(m.groups, feed, c.temperatureK, *o.liquids);
    }
    // Just outside the split, one stable liquid.
    for (const double z1 : {0.5 * direct->first, 1 - 0.5 * (1 - direct->second)}) {
      const std::vector<double> feed{z1, 1 - z1};
      const StabilityTest s = LiquidStability(m.groups, feed, c.temperatureK);
      EXPECT_TRUE(s.computed && s.stable) << z1;
      const TwoLiquidOutcome o = SplitLiquid(m.groups, feed, c.temperatureK);
      // One stable liquid is a computed answer without liquids; a refusal has computed false
      // instead.
      EXPECT_TRUE(o.computed && !o.liquids) << z1 << " " << o.reason;
    }
  }
}

TEST_F(TwoLiquidsTest, TernaryTieLines) {
  struct Case {
    const char* name;
    std::vector<vletest::Compound> compounds;
    std::vector<double> feed;
  };
  const Case cases[] = {
      {"water-ethanol-benzene",
       {vletest::kWater, vletest::kEthanol, vletest::kBenzene},
       {0.45, 0.1, 0.45}},
      {"water-acetone-benzene",
       {vletest::kWater, vletest::kAcetone, vletest::kBenzene},
       {0.4, 0.2, 0.4}},
      {"water-ethanol-benzene, ethanol at 0",
       {vletest::kWater, vletest::kEthanol, vletest::kBenzene},
       {0.5, 0.0, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf(c.compounds);
    const StabilityTest s = LiquidStability(m.groups, c.feed, 298.15);
    ASSERT_TRUE(s.computed) << s.reason;
    EXPECT_FALSE(s.stable);
    EXPECT_LT(s.tpd, -kStabilityTolerance);
    // The reported distance must belong to the reported trial liquid, so it is evaluated again at
    // that composition.
    EXPECT_NEAR(TangentPlaneDistance(m.groups, c.feed, s.trial, 298.15), s.tpd, 1e-12);
    const TwoLiquidOutcome o = SplitLiquid(m.groups, c.feed, 298.15);
    ASSERT_TRUE(o.computed) << o.reason;
    ASSERT_TRUE(o.liquids);
    ExpectSplitHolds(m.groups, c.feed, 298.15, *o.liquids);
    EXPECT_LT(o.liquids->xFirst[0], o.liquids->xSecond[0]);  // first poorer in water
    for (std::size_t i = 0; i < c.feed.size(); ++i) {
      // Compared exactly, since an absent component must not pick up even a trace in either
      // liquid.
      if (c.feed[i] == 0) {
        EXPECT_EQ(o.liquids->xFirst[i] + o.liquids->xSecond[i], 0.0);
      }
    }
  }
}

TEST_F(TwoLiquidsTest, RefusalsCarryAReason) {
  const VleMixture pair = MixtureOf({vletest::kBenzene, vletest::kWater});
  const VleMixture one = MixtureOf({vletest::kWater});
  struct Case {
    const char* name;
    const GroupCountMatrix* groups;
    std::vector<double> feed;
    double temperatureK;
    std::string reason;
  };
  // The short and the negative feed both sum to 1, so a check of the sum alone would accept them.
  // The all-zero feed has no negative entry but leaves nothing to scale by.
  const Case cases[] = {
      {"cold",
       &pair.groups,
       {0.5, 0.5},
       -1.0,
       "the UNIFAC model cannot compute the liquid at -1 K"},
      {"short feed",
       &pair.groups,
       {1.0},
       300.0,
       "the feed needs one fraction of 0 or more per component"},
      {"negative",
       &pair.groups,
       {-0.5, 1.5},
       300.0,
       "the feed needs one fraction of 0 or more per component"},
      {"all zero",
       &pair.groups,
       {0.0, 0.0},
       300.0,
       "the feed needs one fraction of 0 or more per component"},
      {"one component", &one.groups, {1.0}, 300.0, "two liquids are sought for 2 to 6 components"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TwoLiquidOutcome o = SplitLiquid(*c.groups, c.feed, c.temperatureK);
    EXPECT_FALSE(o.computed);
    EXPECT_FALSE(o.liquids);
    EXPECT_EQ(o.reason, c.reason);
  }
  // A single component, or a feed of one component present, is one stable liquid.
  const StabilityTest pure = LiquidStability(one.groups, std::vector<double>{1.0}, 300.0);
  EXPECT_TRUE(pure.computed && pure.stable);
  const TwoLiquidOutcome edge = SplitLiquid(pair.groups, std::vector<double>{0.0, 1.0}, 300.0);
  EXPECT_TRUE(edge.computed && !edge.liquids);
}

// Random library mixtures of two and three compounds at random temperatures
// and feeds.
TEST_F(TwoLiquidsTest, PropertyEverySplitHoldsAndEveryStableLiquidIsStable) {
  std::vector<std::string> groupTexts;
  for (const LibraryCompound& c : LibraryCompounds()) {
    if (!c.groups.empty()) groupTexts.emplace_back(c.groups);
  }
  // Also keeps size() - 1 below from wrapping around on an empty list.
  ASSERT_GT(groupTexts.size(), 300u);
  // The fixed seed repeats the same cases from run to run. The standard leaves the distributions'
  // algorithms open, so another standard library may draw other mixtures; the counts at the end
  // are therefore only bounded from below.
  std::mt19937 random(20);
  std::uniform_int_distribution<std::size_t> pick(0, groupTexts.size() - 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int splits = 0;
  int stable = 0;
  int refused = 0;
  constexpr int kCases = 4000;
  for (int k = 0; k < kCases; ++k) {
    const std::size_t nc = k % 3 == 0 ? 3 : 2;
    std::vector<std::string> texts;
    // Drawn with replacement, so a mixture may hold the same groups twice.
    for (std::size_t i = 0; i < nc; ++i) texts.push_back(groupTexts[pick(random)]);
    const GroupMatrixResult matrix = MatrixOfGroupTexts(texts);
    ASSERT_TRUE(matrix.ok());
    const double temperatureK = 250.0 + 150.0 * unit(random);
    std::vector<double> feed(nc);
    // Amounts from 0.02 to 1.02, left unscaled; no component is absent, so every logarithm in the
    // split checks is finite.
    for (double& f : feed) f = 0.02 + unit(random);
    SCOPED_TRACE(texts[0] + " | " + texts[1] + (nc == 3 ? " | " + texts[2] : "") + " at " +
                 std::to_string(temperatureK));
    const TwoLiquidOutcome o = SplitLiquid(matrix.matrix, feed, temperatureK);
    // A refusal is allowed here as long as it says why.
    if (!o.computed) {
      ++refused;
      EXPECT_FALSE(o.reason.empty());
      continue;
    }
    if (o.liquids) {
      ++splits;
      ExpectSplitHolds(matrix.matrix, feed, temperatureK, *o.liquids);
      // The binary split takes no feed: at a given temperature its two ends must match whatever
      // feed led to the split.
      if (nc == 2) {  // the binary split, found from the activity curve, agrees
        const LiquidSplitOutcome b = BinaryLiquidSplit(matrix.matrix, temperatureK);
        ASSERT_TRUE(b.split) << b.reason;
        EXPECT_NEAR(std::log(b.split->x1First / o.liquids->xFirst[0]), 0.0, 1e-8);
        EXPECT_NEAR(std::log(b.split->x1Second / o.liquids->xSecond[0]), 0.0, 1e-8);
      }
      continue;
    }
    ++stable;
    // No negative distance at any liquid of a grid over the compositions.
    double sum = 0;
    for (const double f : feed) sum += f;
    // The distance is taken from the scaled feed, while the solver was given the raw amounts.
    std::vector<double> x(feed);
    for (double& f : x) f /= sum;
    constexpr int kGrid = 24;
    for (int a = 0; a <= kGrid; ++a) {
      // For a pair this loop runs once, giving 25 trial liquids; for a triple a + b stays within
      // 24, giving 325.
      for (int b = 0; b <= (nc == 3 ? kGrid - a : 0); ++b) {
        std::vector<double> w(nc);
        // Keeps the trial off the pure ends, where the logarithm of a zero fraction would be
        // infinite.
        const double t = std::clamp(static_cast<double>(a) / kGrid, 1e-9, 1 - 1e-9);
        if (nc == 2) {
          w = {t, 1 - t};
        } else {
          // The same floor holds for each fraction of a triple: a = 0, b = 0 becomes {1e-9, 1e-9,
          // 1}.
          w = {std::max(t, 1e-9), std::max(static_cast<double>(b) / kGrid, 1e-9),
               std::max(static_cast<double>(kGrid - a - b) / kGrid, 1e-9)};
        }
        ASSERT_GE(TangentPlaneDistance(matrix.matrix, x, w, temperatureK), -kStabilityTolerance)
            << "trial " << w[0] << " " << w[1] << " feed " << feed[0] << " " << feed[1] << " "
            << (nc == 3 ? feed[2] : 0.0);
      }
    }
  }
  // Without these bounds a solver that refused every mixture, or never found a split, would pass.
  EXPECT_GT(splits, 100);
  EXPECT_GT(stable, 100);
  std::printf("%d splits, %d stable, %d refused of %d\n", splits, stable, refused, kCases);
}

}  // namespace
}  // namespace solvexa
