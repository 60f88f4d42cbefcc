// Liquid-liquid splits of binaries and the heterogeneous azeotropes they
// give: the two liquids have equal activities when checked directly against
// the model, the liquids between them are not stable, the three-phase point
// boils below both components and is found again from its temperature, and
// a mixture that does not split, or cannot be computed, says so.
#include "model/liquid_split.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/parameter_tables.h"
#include "model/phase_equilibrium.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

using vletest::MixtureOf;
constexpr double kAtmPa = 101325.0;

class LiquidSplitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

// ln(x γ) of both components of the liquid x1 at T, straight from the model.
std::array<double, 2> LnActivities(const VleMixture& m, double x1, double temperatureK) {
  std::vector<double> x{x1, 1.0 - x1};
  std::vector<double> gamma(2);
  EXPECT_TRUE(UnifacGamma(m.groups, x, temperatureK, gamma));
  return {std::log(x1 * gamma[0]), std::log((1.0 - x1) * gamma[1])};
}

double BoilingPointK(const vletest::Compound& c) {
  const std::vector<double> pure{1.0};
  return BubbleTemperature(MixtureOf({c}), pure, kAtmPa).point->temperatureK;
}

TEST_F(LiquidSplitTest, HeterogeneousAzeotropesAtOneAtmosphere) {
  struct Case {
    const char* name;
    vletest::Compound first;
    vletest::Compound second;
    // Measured: the vapour's y1 and the three-phase temperature; UNIFAC is
    // held to 0.05 in y1 and 1.5 K.
    double y1;
    double temperatureK;
  };
  const Case cases[] = {
      {"1-butanol-water", vletest::kButanol, vletest::kWater, 0.248, 366.0},
      {"benzene-water", vletest::kBenzene, vletest::kWater, 0.703, 342.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf({c.first, c.second});
    const AzeotropeSearch search = AzeotropesAtPressure(m, kAtmPa);
    ASSERT_TRUE(search.completed) << search.reason;
    ASSERT_EQ(search.azeotropes.size(), 1u);  // no homogeneous one besides
    const Azeotrope& a = search.azeotropes[0];
    EXPECT_EQ(a.kind, AzeotropeKind::kHeterogeneous);
    EXPECT_NEAR(a.x1, c.y1, 0.05);
    EXPECT_NEAR(a.temperatureK, c.temperatureK, 1.5);
    EXPECT_LT(a.temperatureK, BoilingPointK(c.first));
    EXPECT_LT(a.temperatureK, BoilingPointK(c.second));
    EXPECT_LT(a.liquidX1First, a.x1);
    EXPECT_LT(a.x1, a.liquidX1Second);

    // Equal activities of both components in the two liquids.
    const auto first = LnActivities(m, a.liquidX1First, a.temperatureK);
    const auto second = LnActivities(m, a.liquidX1Second, a.temperatureK);
    EXPECT_NEAR(first[0], second[0], 1e-9);
    EXPECT_NEAR(first[1], second[1], 1e-9);
    // Both liquids boil at the pressure, into the azeotrope's vapour.
    for (const double x1 : {a.liquidX1First, a.liquidX1Second}) {
      const std::array<double, 2> x{x1, 1.0 - x1};
      const EquilibriumOutcome o = BubblePressure(m, x, a.temperatureK);
      ASSERT_TRUE(o.point) << o.reason;
      EXPECT_NEAR(o.point->pressurePa / kAtmPa, 1.0, 1e-8);
      EXPECT_NEAR(o.point->y[0], a.x1, 1e-8);
    }
    // Liquids between the two are not stable, nor is the one midway.
    EXPECT_EQ(LiquidLocallyStable(m.groups, a.temperatureK, a.liquidX1First), true);
    EXPECT_EQ(LiquidLocallyStable(m.groups, a.temperatureK, a.liquidX1Second), true);
    EXPECT_EQ(
        LiquidLocallyStable(m.groups, a.temperatureK, 0.5 * (a.liquidX1First + a.liquidX1Second)),
        false);

    // The same point at its temperature.
    const AzeotropeSearch atT = AzeotropesAtTemperature(m, a.temperatureK);
    ASSERT_TRUE(atT.completed) << atT.reason;
    ASSERT_EQ(atT.azeotropes.size(), 1u);
    EXPECT_EQ(atT.azeotropes[0].kind, AzeotropeKind::kHeterogeneous);
    EXPECT_NEAR(atT.azeotropes[0].pressurePa / kAtmPa, 1.0, 1e-8);
    EXPECT_NEAR(atT.azeotropes[0].x1, a.x1, 1e-8);
    EXPECT_NEAR(atT.azeotropes[0].liquidX1First, a.liquidX1First, 1e-9);
  }
}

TEST_F(LiquidSplitTest, MixturesThatDoNotSplitOrCannotBeComputed) {
  const VleMixture ethanolWater = MixtureOf({vletest::kEthanol, vletest::kWater});
  const LiquidSplitOutcome none = BinaryLiquidSplit(ethanolWater.groups, 351.5);
  EXPECT_TRUE(none.computed);
  EXPECT_FALSE(none.split);
  EXPECT_EQ(LiquidLocallyStable(ethanolWater.groups, 351.5, 0.5), true);

  const VleMixture benzeneWater = MixtureOf({vletest::kBenzene, vletest::kWater});
  const LiquidSplitOutcome cold = BinaryLiquidSplit(benzeneWater.groups, -1.0);
  EXPECT_FALSE(cold.computed);
  EXPECT_EQ(cold.reason, "the UNIFAC model cannot compute the liquid at -1 K");
  EXPECT_FALSE(LiquidLocallyStable(benzeneWater.groups, 300.0, 0.0));  // not a liquid of both

  const VleMixture three = MixtureOf({vletest::kBenzene, vletest::kWater, vletest::kEthanol});
  const LiquidSplitOutcome ternary = BinaryLiquidSplit(three.groups, 300.0);
  EXPECT_FALSE(ternary.computed);
  EXPECT_EQ(ternary.reason, "a liquid split needs exactly two components");
}

}  // namespace
}  // namespace solvexa
