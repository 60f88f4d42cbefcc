// Liquid-liquid equilibria: mutual solubilities of water with five solvents
// against their equal-activity equations solved directly in the test, a
// critical solution temperature where the split closes, and the ternary
// binodals of water-ethanol-benzene and water-acetone-toluene, whose tie
// lines hold equal activities, end on the binodal, start at the binary edge's
// split and close at a plait point.
#include "model/liquid_liquid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/parameter_tables.h"
#include "tests/support/liquid_checks.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

using liquidtest::ActivityResidual;
using vletest::MixtureOf;

// Only the groups of these two matter here.
const vletest::Compound kToluene{"toluene", {{10, 5}, {12, 1}}, {}, 0.0};
const vletest::Compound kEthylAcetate{"ethyl acetate", {{1, 1}, {2, 1}, {22, 1}}, {}, 0.0};

class LiquidLiquidTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

TEST_F(LiquidLiquidTest, MutualSolubilitiesOfWaterMatchDirectSolutions) {
  struct Case {
    vletest::Compound solvent;
    double start1, start2;  // x(water) of both liquids, roughly, for the direct solution
  };
  const Case cases[] = {
      {vletest::kBenzene, 0.002, 0.999}, {kToluene, 0.002, 0.9999},
      {vletest::kHexane, 0.001, 0.9999}, {vletest::kButanol, 0.5, 0.98},
      {kEthylAcetate, 0.0005, 0.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solvent.name);
    const VleMixture m = MixtureOf({vletest::kWater, c.solvent});
    const SolubilityCurve curve = MutualSolubilityCurve(m.groups, 298.15, 323.15, 1);
    ASSERT_EQ(curve.rows.size(), 2u);
    EXPECT_EQ(curve.failed, 0);
    EXPECT_TRUE(curve.critical.empty());
    for (const SolubilityRow& row : curve.rows) {
      SCOPED_TRACE(row.temperatureK);
      ASSERT_TRUE(row.split) << row.reason;
      const auto direct =
          liquidtest::SolveBinaryLiquids(m.groups, row.temperatureK, c.start1, c.start2);
      ASSERT_TRUE(direct);
      EXPECT_NEAR(std::log(row.split->x1First / direct->first), 0.0, 1e-9);
      EXPECT_NEAR(std::log(row.split->x1Second / direct->second), 0.0, 1e-9);
      EXPECT_NEAR(std::log((1 - row.split->x1Second) / (1 - direct->second)), 0.0, 1e-8);
    }
  }
}

TEST_F(LiquidLiquidTest, UpperCriticalSolutionTemperatureClosesTheSplit) {
  const VleMixture m = MixtureOf({vletest::kMethanol, vletest::kHexane});
  const SolubilityCurve curve = MutualSolubilityCurve(m.groups, 300.0, 500.0, 20);
  EXPECT_EQ(curve.failed, 0);
  ASSERT_EQ(curve.critical.size(), 1u);
  const CriticalSolutionPoint& c = curve.critical[0];
  EXPECT_EQ(c.kind, CriticalKind::kUpper);
  // Rows split below it and not above.
  for (const SolubilityRow& row : curve.rows)
    EXPECT_EQ(row.split.has_value(), row.temperatureK < c.temperatureK) << row.temperatureK;
  // The split narrows onto the critical liquid: 1e-3 K below, both liquids
  // lie near it and on either side; 1e-6 K above, one liquid.
  const LiquidSplitOutcome below = BinaryLiquidSplit(m.groups, c.temperatureK - 1e-3);
  ASSERT_TRUE(below.split) << below.reason;
  EXPECT_LT(below.split->x1First, c.x1);
  EXPECT_GT(below.split->x1Second, c.x1);
  EXPECT_LT(below.split->x1Second - below.split->x1First, 0.02);
  const LiquidSplitOutcome above = BinaryLiquidSplit(m.groups, c.temperatureK + 1e-6);
  EXPECT_TRUE(above.computed && !above.split);
  EXPECT_NEAR(LeastThermodynamicFactor(m.groups, c.temperatureK).gamma, 0.0, 1e-7);
  EXPECT_LT(LeastThermodynamicFactor(m.groups, c.temperatureK - 1e-6).gamma, 0.0);
}

TEST_F(LiquidLiquidTest, TernaryTieLinesRunFromTheEdgeToThePlaitPoint) {
  struct Case {
    const char* name;
    vletest::Compound solute;  // the middle component, miscible with both
    vletest::Compound solvent;
  };
  const Case cases[] = {
      {"water-ethanol-benzene", vletest::kEthanol, vletest::kBenzene},
      {"water-acetone-toluene", vletest::kAcetone, kToluene},
  };
  constexpr double kT = 298.15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf({vletest::kWater, c.solute, c.solvent});
    const TernaryBinodal binodal = TraceTernaryBinodal(m.groups, kT);
    ASSERT_TRUE(binodal.computed) << binodal.reason;
    ASSERT_EQ(binodal.branches.size(), 1u);
    const BinodalBranch& b = binodal.branches[0];
    EXPECT_EQ(b.edgeFirst, 0);
    EXPECT_EQ(b.edgeSecond, 2);
    ASSERT_TRUE(b.plait) << b.reason;

    // The edge's tie line is the binary split of water and the solvent.
    const VleMixture edge = MixtureOf({vletest::kWater, c.solvent});
    const LiquidSplitOutcome binary = BinaryLiquidSplit(edge.groups, kT);
    ASSERT_TRUE(binary.split);
    EXPECT_EQ(b.tieLines.front().first[1], 0.0);
    EXPECT_NEAR(b.tieLines.front().first[0], binary.split->x1First, 1e-12);
    EXPECT_NEAR(b.tieLines.front().second[0], binary.split->x1Second, 1e-12);

    const std::vector<TieLine> rows = EvenlySpacedTieLines(b, 10);
    ASSERT_EQ(rows.size(), 10u);
    for (const TieLine& t : rows) {
      EXPECT_LE(ActivityResidual(m.groups, t.first, t.second, kT), kLiquidResidual);
      // Both ends lie on the binodal: a feed just beyond either end along
      // the tie line is one stable liquid, and the midpoint splits into
      // the same two liquids.
      for (const auto& [end, other] : {std::pair{&t.first, &t.second}, {&t.second, &t.first}}) {
        double step = 1e-3;  // kept short of any fraction's zero
        for (std::size_t k = 0; k < 3; ++k) {
          if ((*other)[k] > (*end)[k])
            step = std::min(step, 0.5 * (*end)[k] / ((*other)[k] - (*end)[k]));
        }
        std::vector<double> beyond(3);
        for (std::size_t k = 0; k < 3; ++k)
          beyond[k] = (*end)[k] + step * ((*end)[k] - (*other)[k]);
        const StabilityTest s = LiquidStability(m.groups, beyond, kT);
        EXPECT_TRUE(s.computed && s.stable) << s.tpd;
      }
      // (Near the plait point the midpoint's tangent-plane distance falls
      // below the stability test's threshold: there it reads as one liquid.)
      double span = 0;
      for (std::size_t k = 0; k < 3; ++k)
        span = std::max(span, std::fabs(t.first[k] - t.second[k]));
      if (span < 10 * kPlaitLength) continue;
      std::vector<double> mid(3);
      for (std::size_t k = 0; k < 3; ++k) mid[k] = 0.5 * (t.first[k] + t.second[k]);
      const TwoLiquidOutcome o = SplitLiquid(m.groups, mid, kT);
      ASSERT_TRUE(o.liquids) << o.reason << " at " << mid[0] << " " << mid[1] << " " << mid[2];
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(o.liquids->xFirst[k], t.first[k], 1e-9);
        EXPECT_NEAR(o.liquids->xSecond[k], t.second[k], 1e-9);
      }
    }
    // The tie lines close at the plait point: the last ones are short and
    // around it, and a feed there is one liquid (to the test's threshold).
    const TieLine& last = b.tieLines.back();
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(last.first[k], (*b.plait)[k], kPlaitLength);
      EXPECT_NEAR(last.second[k], (*b.plait)[k], kPlaitLength);
    }
  }
}

TEST_F(LiquidLiquidTest, ABandOfTieLinesEndsOnTheOppositeEdge) {
  // Water splits from both hydrocarbons, which mix: the tie lines run from
  // the water-benzene edge to the water-hexane edge, traced once.
  const VleMixture m = MixtureOf({vletest::kWater, vletest::kBenzene, vletest::kHexane});
  const TernaryBinodal binodal = TraceTernaryBinodal(m.groups, 298.15);
  ASSERT_TRUE(binodal.computed) << binodal.reason;
  ASSERT_EQ(binodal.branches.size(), 1u);
  const BinodalBranch& b = binodal.branches[0];
  EXPECT_FALSE(b.plait);
  EXPECT_EQ(b.endEdgeFirst, 0);
  EXPECT_EQ(b.endEdgeSecond, 2);
  const VleMixture edge = MixtureOf({vletest::kWater, vletest::kHexane});
  const LiquidSplitOutcome binary = BinaryLiquidSplit(edge.groups, 298.15);
  ASSERT_TRUE(binary.split);
  EXPECT_NEAR(b.tieLines.back().first[0], binary.split->x1First, 1e-9);
  EXPECT_NEAR(b.tieLines.back().second[0], binary.split->x1Second, 1e-9);

  const VleMixture three = MixtureOf({vletest::kWater, vletest::kEthanol});
  EXPECT_FALSE(TraceTernaryBinodal(three.groups, 298.15).computed);
}

}  // namespace
}  // namespace solvexa
