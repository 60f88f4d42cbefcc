// Tests of the phase-equilibrium calculations: closed forms (a bubble
// pressure is Σ x γ P^sat; a pure component boils where its correlation
// gives the pressure), consistency between routes (the dew point of a bubble
// point's vapour gives back its liquid; an azeotrope found at a pressure is
// found again at its temperature), the measured azeotropes at one
// atmosphere, and the failures that must come back as reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/liquid_split.h"
#include "model/parameter_tables.h"
#include "model/phase_equilibrium.h"
#include "model/root_finding.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

using vletest::MixtureOf;
// One standard atmosphere in pascals. Pressures are mostly compared as ratios to it, which makes
// the tolerances relative.
constexpr double kAtmPa = 101325.0;

// InitParameters runs once before the first test of the suite, not before each test, so no test
// may disturb what it sets up. The root-finder test at the end uses plain TEST and does not run
// it.
class PhaseEquilibriumTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

// x[i] belongs to compounds[i], so both lists must have the same length and order. The fractions
// are those of a liquid in the bubble-point tests and of a vapour in the test of the first dew
// liquid.
struct MixtureCase {
  const char* name;
  std::vector<vletest::Compound> compounds;
  std::vector<double> x;
};

// The liquids shared by the bubble-pressure and round-trip tests. The case with benzene at exactly
// 0 matters most: it catches a logarithm or a division by a fraction that is not there.
std::vector<MixtureCase> Mixtures() {
  using namespace vletest;
  return {
      {"ethanol-water dilute", {kEthanol, kWater}, {0.05, 0.95}},
      {"ethanol-water rich", {kEthanol, kWater}, {0.9, 0.1}},
      {"acetone-chloroform", {kAcetone, kChloroform}, {0.3, 0.7}},
      {"one absent", {kBenzene, kCyclohexane}, {0.0, 1.0}},
      {"ternary", {kAcetone, kMethanol, kChloroform}, {0.3, 0.3, 0.4}},
      {"six",
       {kHexane, kOctane, kBenzene, kAcetone, kEthanol, kIsopropanol},
       {0.125, 0.25, 0.125, 0.25, 0.125, 0.125}},
  };
}

// Rebuilds the bubble pressure from separate calls to the activity model and the vapour-pressure
// correlation, then compares every field of the returned point with its own counterpart.
TEST_F(PhaseEquilibriumTest, BubblePressureIsTheSumOfPartialPressures) {
  for (const MixtureCase& c : Mixtures()) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf(c.compounds);
    const double t = 330.0;
    const EquilibriumOutcome o = BubblePressure(m, c.x, t);
    ASSERT_TRUE(o.point) << o.reason;
    // The model gets a copy, so the fractions used for the partial pressures below stay those of
    // the case whatever the call does with its argument.
    std::vector<double> x = c.x;
    std::vector<double> gamma(x.size());
    ASSERT_TRUE(UnifacGamma(m.groups, x, t, gamma));
    double sum = 0;
    std::vector<double> partial(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      partial[i] = c.x[i] * gamma[i] * VaporPressurePa(c.compounds[i].vaporPressure, t);
      sum += partial[i];
    }
    EXPECT_NEAR(o.point->pressurePa / sum, 1.0, 1e-12);
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Compared by difference, not as a ratio: the absent benzene has a partial pressure of 0,
      // and dividing by it would give no number. Pressure and gamma are positive, so ratios serve
      // there.
      EXPECT_NEAR(o.point->y[i], partial[i] / sum, 1e-14);
      EXPECT_NEAR(o.point->gamma[i] / gamma[i], 1.0, 1e-14);
      // Exact equality: fractions that already sum to 1 must come back as they were given, without
      // a rounding error from rescaling.
      EXPECT_EQ(o.point->x[i], c.x[i]);
    }
  }
}

// The temperature where the correlation alone gives P, by plain bisection.
double BoilingPointByBisection(const VaporPressureCorrelation& c, double pressurePa) {
  // The search relies on a vapour pressure that rises with temperature and on a root between 150
  // and 640 K. For a pressure outside what the correlation gives there it would settle on one of
  // the ends without saying so.
  double low = 150;
  double high = 640;
  for (int k = 0; k < 200; ++k) {
    // The conditional below chooses which bound takes the midpoint. For water at one atmosphere
    // the first midpoint is 395 K, where the vapour pressure is already too high, so high becomes
    // 395 and the next midpoint is 272.5 K. The 490 K interval reaches the spacing of doubles
    // after some 53 halvings; the rest of the 200 change nothing.
    const double mid = 0.5 * (low + high);
    (VaporPressurePa(c, mid) < pressurePa ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

// With one component gamma is 1 and the vapour equals the liquid, so bubble and dew temperature
// must both fall on the root of the correlation alone, found here by a method that shares no
// solver with the model.
TEST_F(PhaseEquilibriumTest, PureComponentBoilsWhereItsCorrelationGivesThePressure) {
  struct Case {
    const vletest::Compound& compound;
    double pressurePa;
  };
  // From about 0.05 to about 20 atmospheres, so the solver has to find its root well away from the
  // normal boiling points too.
  const Case cases[] = {{vletest::kWater, kAtmPa},
                        {vletest::kBenzene, kAtmPa},
                        {vletest::kEthanol, 5000.0},
                        {vletest::kChloroform, 2e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compound.name);
    const double expected = BoilingPointByBisection(c.compound.vaporPressure, c.pressurePa);
    const std::vector<double> pure{1.0};
    const EquilibriumOutcome alone = BubbleTemperature(MixtureOf({c.compound}), pure, c.pressurePa);
    ASSERT_TRUE(alone.point) << alone.reason;
    EXPECT_NEAR(alone.point->temperatureK, expected, 1e-6);
    // As the end of a binary, the other component absent.
    const std::vector<double> end{0.0, 1.0};
    // Octane comes first with fraction 0, which also checks that the present component is not
    // assumed to be component 0. Its own gamma is 1 at x = 1, so the binary must boil exactly
    // where the pure compound does.
    const EquilibriumOutcome inBinary =
        BubbleTemperature(MixtureOf({vletest::kOctane, c.compound}), end, c.pressurePa);
    ASSERT_TRUE(inBinary.point) << inBinary.reason;
    EXPECT_NEAR(inBinary.point->temperatureK, expected, 1e-6);
    // Exactly zero, not merely small: an absent component contributes no partial pressure.
    EXPECT_EQ(inBinary.point->y[0], 0.0);
    const EquilibriumOutcome dew = DewTemperature(MixtureOf({c.compound}), pure, c.pressurePa);
    ASSERT_TRUE(dew.point) << dew.reason;
    EXPECT_NEAR(dew.point->temperatureK, expected, 1e-6);
  }
}

// Each dew calculation sees only the vapour and the pressure or temperature, never the liquid it
// came from. Recovering that liquid therefore tests the bubble and dew solvers against each other.
TEST_F(PhaseEquilibriumTest, DewPointOfTheBubbleVapourGivesBackTheLiquid) {
  for (const MixtureCase& c : Mixtures()) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf(c.compounds);
    // At a temperature: bubble P, then dew P of its vapour.
    const EquilibriumOutcome bubbleP = BubblePressure(m, c.x, 340.0);
    ASSERT_TRUE(bubbleP.point) << bubbleP.reason;
    const EquilibriumOutcome dewP = DewPressure(m, bubbleP.point->y, 340.0);
    ASSERT_TRUE(dewP.point) << dewP.reason;
    EXPECT_NEAR(dewP.point->pressurePa / bubbleP.point->pressurePa, 1.0, 1e-12);
    // An absolute tolerance, since the absent component has to come back as 0 as well.
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(dewP.point->x[i], c.x[i], 1e-9);
    // At a pressure: bubble T, then dew T.
    const EquilibriumOutcome bubbleT = BubbleTemperature(m, c.x, kAtmPa);
    ASSERT_TRUE(bubbleT.point) << bubbleT.reason;
    const EquilibriumOutcome dewT = DewTemperature(m, bubbleT.point->y, kAtmPa);
    ASSERT_TRUE(dewT.point) << dewT.reason;
    EXPECT_NEAR(dewT.point->temperatureK, bubbleT.point->temperatureK, 1e-8);
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(dewT.point->x[i], c.x[i], 1e-9);
    // Both sides satisfy y P = x γ P^sat.
    const EquilibriumPoint& p = *dewT.point;
    EXPECT_NEAR(p.pressurePa / kAtmPa, 1.0, 1e-12);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      // The tolerance is a share of the total pressure, not of each partial pressure, so it still
      // has a meaning for the absent component, where both sides are 0.
      EXPECT_NEAR(p.y[i] * p.pressurePa, p.x[i] * p.gamma[i] * p.vaporPressurePa[i],
                  1e-10 * p.pressurePa);
    }
  }
}

// One binary with its measured azeotrope: measuredX1 is the fraction of first, measuredK the
// boiling temperature at one atmosphere. kind is the exact result expected, while the numbers are
// compared with a margin for the model's own error.
struct AzeotropeCase {
  vletest::Compound first;
  vletest::Compound second;
  double measuredX1;
  double measuredK;
  AzeotropeKind kind;
};

// The dew liquid of a vapour of three or more components is the first to
// appear: at the dew pressure no liquid lies below the vapour's tangent
// plane (d_i = ln y_i + ln P - ln P_i^sat), whether the liquid of Raoult's
// law is that liquid (miscible vapours) or another one is (water with
// hydrocarbons, where the first liquid is nearly pure water or nearly free
// of it).
TEST_F(PhaseEquilibriumTest, DewLiquidBeyondTwoComponentsIsTheFirstToAppear) {
  using namespace vletest;
  // Here x holds the vapour, not the liquid. Every fraction is positive, which the logarithms
  // below need.
  const std::vector<MixtureCase> cases = {
      {"miscible", {kAcetone, kMethanol, kChloroform}, {0.3, 0.3, 0.4}},
      {"water-rich liquid", {kWater, kBenzene, kHexane}, {0.6, 0.2, 0.2}},
      {"water-poor liquid", {kWater, kBenzene, kHexane}, {0.05, 0.45, 0.5}},
      {"water and alcohols", {kWater, kButanol, kOctane, kEthanol}, {0.4, 0.1, 0.3, 0.2}},
      {"five", {kWater, kCyclohexane, kOctane, kAcetone, kButanol}, {0.3, 0.2, 0.2, 0.1, 0.2}},
  };
  for (const MixtureCase& c : cases) {
    for (const double t : {320.0, 360.0}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(t));
      const VleMixture m = MixtureOf(c.compounds);
      const EquilibriumOutcome dewP = DewPressure(m, c.x, t);
      ASSERT_TRUE(dewP.point) << dewP.reason;
      // Feeds the dew pressure found at t back in as the given pressure, so the second search must
      // return to t. With several possible liquids this fails if the two routes settle on
      // different ones.
      const EquilibriumOutcome dewT = DewTemperature(m, c.x, dewP.point->pressurePa);
      ASSERT_TRUE(dewT.point) << dewT.reason;
      EXPECT_NEAR(dewT.point->temperatureK, t, 1e-8);
      for (const EquilibriumOutcome* o : {&dewP, &dewT}) {
        const EquilibriumPoint& p = *o->point;
        // Compared with a filled optional, so a point without any stability verdict fails just as
        // one judged unstable does.
        EXPECT_EQ(p.liquidStable, std::optional<bool>(true));
        std::vector<double> d(c.x.size());
        double sum = 0;
        for (const double v : c.x) sum += v;
        // At the dew point y P = x γ P^sat, so d_i equals ln(x_i γ_i) of the dew liquid. The
        // fractions are divided by their sum because decimal fractions need not add up to exactly
        // 1.
        for (std::size_t i = 0; i < d.size(); ++i) {
          d[i] = std::log(c.x[i] / sum) + std::log(p.pressurePa) -
                 std::log(VaporPressurePa(c.compounds[i].vaporPressure, p.temperatureK));
        }
        const StabilityTest least =
            LeastLiquidTangentPlane(m.groups, d, p.temperatureK, StandardParameters());
        ASSERT_TRUE(least.computed) << least.reason;
        // The dew liquid itself lies on the tangent plane, at distance 0, so the least distance
        // cannot be clearly positive; the small allowance covers rounding. A clearly negative
        // value would mean another liquid had already appeared at a lower pressure.
        EXPECT_GE(least.tpd, -1e-9);
      }
    }
  }
}

// The vapour of a binary's three-phase bubble point meets both its liquids:
// its dew point, at the pressure or at the temperature, is that point, each
// liquid satisfying the vapour's equations on its own (checked with the
// model called here); the same vapour moved by 1e-4 meets one liquid.
TEST_F(PhaseEquilibriumTest, VapourOfThreePhasePointMeetsBothLiquids) {
  using namespace vletest;
  // Overall liquids chosen inside the miscibility gap, so that the bubble point has two liquids.
  // The assertion on liquids below stops a case that misses the gap, as it would test nothing.
  const std::vector<MixtureCase> cases = {
      {"benzene-water", {kBenzene, kWater}, {0.5, 0.5}},
      {"n-hexane-water", {kHexane, kWater}, {0.5, 0.5}},
      {"1-butanol-water", {kButanol, kWater}, {0.2, 0.8}},
  };
  for (const MixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf(c.compounds);
    const EquilibriumOutcome bubble = BubbleTemperature(m, c.x, kAtmPa);
    ASSERT_TRUE(bubble.point && bubble.point->liquids) << bubble.reason;
    const std::vector<double>& y = bubble.point->y;
    const double t = bubble.point->temperatureK;
    // The same vapour is taken by both routes, one given the pressure and solving for the
    // temperature, the other the reverse. The checks below can then be the same for both.
    for (const EquilibriumOutcome& dew : {DewTemperature(m, y, kAtmPa), DewPressure(m, y, t)}) {
      ASSERT_TRUE(dew.point) << dew.reason;
      const EquilibriumPoint& p = *dew.point;
      ASSERT_TRUE(p.liquids);
      EXPECT_NEAR(p.temperatureK, t, 1e-8);
      EXPECT_NEAR(std::log(p.pressurePa / kAtmPa), 0, 1e-10);
      EXPECT_LE(dew.report.residual, 1e-10);
      for (const std::vector<double>* x : {&p.liquids->xFirst, &p.liquids->xSecond}) {
        // A copy for the model, since the liquid's fractions are read again in the loop below.
        std::vector<double> xs = *x;
        std::vector<double> g(x->size());
        ASSERT_TRUE(UnifacGamma(m.groups, xs, p.temperatureK, g));
        for (std::size_t i = 0; i < x->size(); ++i) {
          const double ps = VaporPressurePa(c.compounds[i].vaporPressure, p.temperatureK);
          // The logarithm of the ratio measures a relative error. A component that is nearly
          // absent from one liquid, such as benzene in the water-rich one, is thus held as tightly
          // as the main component.
          EXPECT_NEAR(std::log(y[i] * p.pressurePa / ((*x)[i] * g[i] * ps)), 0, 1e-10) << i;
        }
      }
      // Fixes the order, xFirst being the liquid poorer in component 0, and rules out a false pair
      // in which both have collapsed onto the same liquid, which would satisfy every equation
      // above.
      EXPECT_GT(p.liquids->xSecond[0] - p.liquids->xFirst[0], 0.1);
      // The liquid given is the one richer in what the vapour holds most of.
      const auto most = static_cast<std::size_t>(std::max_element(y.begin(), y.end()) - y.begin());
      // Exact equality, because the point's liquid must be one of the pair itself and not a blend
      // or a fresh solution near it.
      EXPECT_EQ(p.x[most], std::max(p.liquids->xFirst[most], p.liquids->xSecond[most]));
    }
    std::vector<double> moved = y;
    // The fractions now sum to 1.0001, so as a share the change is smaller: 0.7 becomes 0.7001 /
    // 1.0001, about 0.70003. Even that is enough to leave the three-phase point.
    moved[0] += 1e-4;
    const EquilibriumOutcome near = DewTemperature(m, moved, kAtmPa);
    ASSERT_TRUE(near.point) << near.reason;
    EXPECT_FALSE(near.point->liquids);
  }
}

TEST_F(PhaseEquilibriumTest, MeasuredAzeotropesAtOneAtmosphere) {
  using namespace vletest;
  const AzeotropeCase cases[] = {
      {kEthanol, kWater, 0.894, 351.3, AzeotropeKind::kMinimumBoiling},
      {kBenzene, kCyclohexane, 0.54, 350.6, AzeotropeKind::kMinimumBoiling},
      {kAcetone, kChloroform, 0.34, 337.6, AzeotropeKind::kMaximumBoiling},
      {kIsopropanol, kWater, 0.68, 353.4, AzeotropeKind::kMinimumBoiling},
      {kMethanol, kBenzene, 0.61, 330.7, AzeotropeKind::kMinimumBoiling},
  };
  for (const AzeotropeCase& c : cases) {
    SCOPED_TRACE(std::string(c.first.name) + "-" + c.second.name);
    const VleMixture m = MixtureOf({c.first, c.second});
    const AzeotropeSearch found = AzeotropesAtPressure(m, kAtmPa);
    ASSERT_TRUE(found.completed) << found.reason;
    // Exactly one: a second entry would be a false root of the search along the composition range.
    ASSERT_EQ(found.azeotropes.size(), 1u);
    const Azeotrope& a = found.azeotropes[0];
    EXPECT_NEAR(a.x1, c.measuredX1, 0.05);
    EXPECT_NEAR(a.temperatureK, c.measuredK, 1.5);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_NEAR(a.pressurePa / kAtmPa, 1.0, 1e-12);
    // At the azeotrope the vapour is the liquid, and the boiling curve has its
    // extremum there.
    const std::vector<double> x{a.x1, 1 - a.x1};
    const EquilibriumOutcome bubble = BubbleTemperature(m, x, kAtmPa);
    ASSERT_TRUE(bubble.point);
    EXPECT_NEAR(bubble.point->y[0], a.x1, 1e-10);
    // Steps to both sides are needed to tell an extremum from a slope. For acetone and chloroform,
    // a maximum, the liquids at x1 - 0.02 and x1 + 0.02 must both boil lower.
    for (const double dx : {-0.02, 0.02}) {
      const std::vector<double> beside{a.x1 + dx, 1 - a.x1 - dx};
      const double t = BubbleTemperature(m, beside, kAtmPa).point->temperatureK;
      if (c.kind == AzeotropeKind::kMinimumBoiling) {
        EXPECT_GT(t, a.temperatureK);
      } else {
        EXPECT_LT(t, a.temperatureK);
      }
    }
    // The same azeotrope at its own temperature, by bubble pressures.
    const AzeotropeSearch again = AzeotropesAtTemperature(m, a.temperatureK);
    ASSERT_TRUE(again.completed) << again.reason;
    ASSERT_EQ(again.azeotropes.size(), 1u);
    // Looser in x1 than in the pressure, as fits an extremum: the bubble pressure is flat there,
    // so a small error in x1 hardly changes it.
    EXPECT_NEAR(again.azeotropes[0].x1, a.x1, 1e-7);
    EXPECT_NEAR(again.azeotropes[0].pressurePa / kAtmPa, 1.0, 1e-9);
    // A minimum of the boiling temperature is a maximum of the bubble pressure. The kind must
    // agree all the same, so it is named for the temperature in both searches.
    EXPECT_EQ(again.azeotropes[0].kind, c.kind);
  }
}

// An empty list counts as an answer only together with completed; a search that failed would also
// have nothing to show.
TEST_F(PhaseEquilibriumTest, NearIdealPairHasNoAzeotrope) {
  const VleMixture m = MixtureOf({vletest::kHexane, vletest::kOctane});
  for (const AzeotropeSearch& s :
       {AzeotropesAtPressure(m, kAtmPa), AzeotropesAtTemperature(m, 360.0)}) {
    ASSERT_TRUE(s.completed) << s.reason;
    EXPECT_TRUE(s.azeotropes.empty());
  }
}

TEST_F(PhaseEquilibriumTest, CurvesRunBetweenThePureComponents) {
  const VleMixture m = MixtureOf({vletest::kEthanol, vletest::kWater});
  // 20 steps give 21 points, both ends included, from x1 = 0 (pure water) to x1 = 1 (pure
  // ethanol). Point 10 is therefore 10/20 = 0.5 exactly.
  const BinaryCurve txy = IsobaricCurve(m, kAtmPa, 20);
  ASSERT_EQ(txy.points.size(), 21u);
  EXPECT_EQ(txy.failed, 0);
  EXPECT_NEAR(txy.points.front().temperatureK,
              BoilingPointByBisection(vletest::kWater.vaporPressure, kAtmPa), 1e-6);
  EXPECT_NEAR(txy.points.back().temperatureK,
              BoilingPointByBisection(vletest::kEthanol.vaporPressure, kAtmPa), 1e-6);
  EXPECT_EQ(txy.points.front().y1, 0.0);
  EXPECT_EQ(txy.points.back().y1, 1.0);
  EXPECT_EQ(txy.points[10].x1, 0.5);
  for (const BinaryPoint& p : txy.points) {
    EXPECT_NEAR(p.pressurePa / kAtmPa, 1.0, 1e-12);
    // α12 = (y1/x1)/(y2/x2) inside the range.
    if (p.x1 > 0 && p.x1 < 1) {
      // The two pure ends are left out because one of the ratios is 0/0 there.
      EXPECT_NEAR(p.relativeVolatility, (p.y1 / p.x1) / ((1 - p.y1) / (1 - p.x1)),
                  1e-9 * p.relativeVolatility);
    }
  }
  const BinaryCurve pxy = IsothermalCurve(m, 350.0, 4);
  ASSERT_EQ(pxy.points.size(), 5u);
  EXPECT_NEAR(pxy.points.back().pressurePa / VaporPressurePa(vletest::kEthanol.vaporPressure, 350),
              1.0, 1e-12);
  // 350 K lies inside the range of both correlations, so nothing may be flagged.
  EXPECT_TRUE(pxy.excursions.empty());
}

TEST_F(PhaseEquilibriumTest, TemperaturesOutsideACorrelationsRangeAreFlagged) {
  const VleMixture m = MixtureOf({vletest::kBenzene, vletest::kCyclohexane});
  const std::vector<double> x{0.5, 0.5};
  const EquilibriumOutcome cold = BubbleTemperature(m, x, 1000.0);  // about 250 K
  ASSERT_TRUE(cold.point) << cold.reason;
  // One entry per component, both being below their range. The component field is the index in the
  // mixture, from which the text takes the name.
  ASSERT_EQ(cold.point->excursions.size(), 2u);
  EXPECT_EQ(cold.point->excursions[0].component, 0);
  const std::string text = RangeExcursionText(m, cold.point->excursions[0]);
  // Only the leading digit is fixed, so the wording is tested without tying it to the model's
  // exact temperature.
  EXPECT_TRUE(text.starts_with("the temperature 2")) << text;
  EXPECT_TRUE(text.ends_with(
      " K is outside the range 272.04\u2013562.16 K of the vapour-pressure data of benzene"))
      << text;
  const BinaryCurve curve = IsobaricCurve(m, 1000.0, 4);
  // The curve has five points but reports one entry per component, gathering the temperatures
  // outside the range into a lowest and a highest. That is why its text speaks of temperatures in
  // the plural.
  ASSERT_EQ(curve.excursions.size(), 2u);
  EXPECT_LT(curve.excursions[0].lowestK, curve.excursions[0].highestK);
  EXPECT_TRUE(RangeExcursionText(m, curve.excursions[1]).starts_with("temperatures 2"));
  EXPECT_TRUE(BubbleTemperature(m, x, kAtmPa).point->excursions.empty());
}

TEST_F(PhaseEquilibriumTest, WhatHasNoSolutionComesBackAsAReason) {
  using namespace vletest;
  const std::vector<double> x{0.5, 0.5};
  const VleMixture ew = MixtureOf({kEthanol, kWater});
  struct Case {
    const char* name;
    EquilibriumOutcome outcome;
    const char* reason;
  };
  // Only water, component 1, is changed, so the reason must name that component and not the first.
  VleMixture noData = ew;
  noData.components[1].vaporPressure.equation = 200;
  // A critical temperature of 90 K puts ethanol above it at any ordinary boiling point, without
  // the need for a high pressure.
  VleMixture lowCritical = ew;
  lowCritical.components[0].criticalTemperatureK = 90;
  // The outcomes are computed while the table is built, and the loop only compares them. The limit
  // of 970.71 K is 1.5 times 647.14 K, the higher critical temperature of the pair.
  const Case cases[] = {
      {"beyond 1.5 times the highest critical temperature", BubbleTemperature(ew, x, 1e9),
       "no bubble point below 970.71 K"},
      {"dew beyond 1.5 times the highest critical temperature", DewTemperature(ew, x, 1e9),
       "no dew point below 970.71 K"},
      {"a correlation not read", BubblePressure(noData, x, 350),
       "the vapour-pressure data of water use equation 200, which the program does not read"},
      {"no pressure", BubbleTemperature(ew, x, 0), "the pressure is not a positive number"},
      {"no fractions", BubblePressure(ew, std::vector<double>{0, 0}, 350),
       "the mole fractions do not have a positive sum"},
      {"wrong count", DewPressure(ew, std::vector<double>{1}, 350),
       "the composition does not give one fraction per component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.outcome.point);
    EXPECT_EQ(c.outcome.reason, c.reason);
  }
  // Above a critical temperature Raoult's law is extrapolated, the same for
  // every calculation, and the point names the supercritical component.
  const EquilibriumOutcome hot = BubbleTemperature(lowCritical, x, kAtmPa);
  ASSERT_TRUE(hot.point) << hot.reason;
  EXPECT_EQ(hot.point->supercritical, std::vector<int>{0});
  EXPECT_EQ(SupercriticalText(lowCritical, 0, 350),
            "the temperature 350 K is above the critical temperature 90 K of ethanol: its vapour "
            "pressure is extrapolated");
  // All four calculations at conditions between the two critical temperatures: above ethanol's
  // 513.92 K, but below water's, so only component 0 may be listed.
  for (const EquilibriumOutcome& o : {BubblePressure(ew, x, 520.0), DewPressure(ew, x, 520.0),
                                      BubbleTemperature(ew, x, 7e6), DewTemperature(ew, x, 7e6)}) {
    ASSERT_TRUE(o.point) << o.reason;
    EXPECT_GT(o.point->temperatureK, 513.92);
    EXPECT_EQ(o.point->supercritical, std::vector<int>{0});
  }
  const AzeotropeSearch three =
      AzeotropesAtPressure(MixtureOf({kEthanol, kWater, kBenzene}), kAtmPa);
  EXPECT_FALSE(three.completed);
  EXPECT_EQ(three.reason, "a diagram needs exactly two components");
  const AzeotropeSearch tooHot = AzeotropesAtPressure(ew, 1e9);
  EXPECT_FALSE(tooHot.completed);
  // The search gives the place where it stopped and then the reason of the bubble point that
  // failed there, so the inner text must survive inside the outer one.
  EXPECT_TRUE(tooHot.reason.starts_with("no bubble point at x1 = 0: no bubble point below"))
      << tooHot.reason;
}

TEST(BrentRootTest, FindsTheRootInsideItsBracketOrSaysThereIsNone) {
  auto f = [](double x) { return std::cos(x) - x; };
  // The caller supplies the function values at both ends. Their signs decide whether there is a
  // bracket at all.
  const RootOutcome r = BrentRoot(f, 0.0, 1.0, f(0.0), f(1.0), 1e-12);
  ASSERT_TRUE(r.root);
  EXPECT_NEAR(*r.root, 0.7390851332151607, 1e-12);
  // Bisection alone would need about 40 halvings to bring a bracket of width 1 down to 1e-12, so
  // this limit fails if the faster steps stop being taken.
  EXPECT_LT(r.evaluations, 15);
  // A root at the far end of a very uneven function.
  auto steep = [](double x) { return std::pow(x, 9) - 1e-9; };
  // The function runs from -1e-9 at 0 to about 512 at 2, so a straight line between the ends
  // points almost exactly at 0 and interpolation alone would creep. The root is 0.1, since 0.1 to
  // the ninth power is 1e-9.
  const RootOutcome s = BrentRoot(steep, 0.0, 2.0, steep(0.0), steep(2.0), 1e-14);
  ASSERT_TRUE(s.root);
  EXPECT_NEAR(*s.root, 0.1, 1e-13);
  // No sign change, or a function that fails inside: no root.
  EXPECT_FALSE(BrentRoot(f, 1.0, 2.0, f(1.0), f(2.0), 1e-12).root);
  // The end values passed below, -1 and 1, promise a sign change, so the search does start. It
  // then meets -1 or NaN at whatever point it tries, and must give no root instead of returning a
  // point where the function has no value.
  auto failing = [](double x) { return x < 0.6 ? -1.0 : std::nan(""); };
  EXPECT_FALSE(BrentRoot(failing, 0.0, 1.0, -1.0, 1.0, 1e-12).root);
}

}  // namespace
}  // namespace solvexa
