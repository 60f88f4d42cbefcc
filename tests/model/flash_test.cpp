// The isothermal flash: the phases a feed forms where the answer is known
// (one and two liquids, vapour and liquid, the vapour alone, three phases,
// only liquids above every bubble pressure), and a property test over random
// library pairs and triples in which every answer satisfies its equations,
// checked here against the model and the vapour pressures, and passes the
// stability tests.
#include "model/flash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "database/library.h"
#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "tests/support/liquid_checks.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

using liquidtest::LnActivities;
using vletest::MixtureOf;
constexpr double kAtmPa = 101325.0;

class FlashTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

double LnVaporPressure(const VleMixture& m, std::size_t i, double temperatureK) {
  return std::log(VaporPressurePa(m.components[i].vaporPressure, temperatureK));
}

std::string Names(const FlashOutcome& o) {
  std::string s;
  for (const FlashPhase& p : o.phases) s += (s.empty() ? "" : " ") + p.name;
  return s;
}

// Every check an answer must pass, from the model and the vapour pressures.
void ExpectFlashHolds(const VleMixture& m, std::vector<double> z, double temperatureK,
                      double pressurePa, const FlashOutcome& o) {
  const std::size_t n = z.size();
  double sum = 0;
  for (const double v : z) sum += v;
  for (double& v : z) v /= sum;
  const FlashPhase* vapour = nullptr;
  std::vector<const FlashPhase*> liquids;
  double shares = 0;
  for (const FlashPhase& p : o.phases) {
    EXPECT_GT(p.fraction, 0.0) << p.name;
    shares += p.fraction;
    if (p.name == "V") {
      vapour = &p;
    } else {
      liquids.push_back(&p);
    }
  }
  EXPECT_NEAR(shares, 1.0, 1e-12);
  for (std::size_t i = 0; i < n; ++i) {
    double moles = 0;
    for (const FlashPhase& p : o.phases) moles += p.fraction * p.x[i];
    EXPECT_NEAR(moles, z[i], 1e-12) << i;
  }
  const double lnP = std::log(pressurePa);
  for (const FlashPhase* l : liquids) {
    const StabilityTest s = LiquidStability(m.groups, l->x, temperatureK);
    EXPECT_TRUE(s.computed && s.stable) << l->name << " tpd " << s.tpd;
    const std::vector<double> a = LnActivities(m.groups, l->x, temperatureK);
    if (vapour != nullptr) {
      for (std::size_t i = 0; i < n; ++i) {
        if (z[i] > 0) {
          EXPECT_NEAR(std::log(vapour->x[i]) + lnP, a[i] + LnVaporPressure(m, i, temperatureK),
                      kFlashResidual)
              << l->name << " " << i;
        }
      }
    } else {
      // No vapour: the liquid lies below its bubble pressure.
      double bubble = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (z[i] > 0) bubble += std::exp(a[i] + LnVaporPressure(m, i, temperatureK) - lnP);
      }
      EXPECT_LE(bubble, 1.0 + 1e-10);
    }
  }
  if (liquids.size() == 2) {
    EXPECT_LE(liquidtest::ActivityResidual(m.groups, liquids[0]->x, liquids[1]->x, temperatureK),
              kFlashResidual);
    EXPECT_LT(liquids[0]->x[0], liquids[1]->x[0]);  // L1 poorer in the first component
  }
  if (vapour != nullptr && liquids.empty() && n == 2) {
    // The vapour alone: no liquid below its tangent plane, on a fine grid.
    for (int k = 1; k < 400; ++k) {
      const std::vector<double> w{k / 400.0, 1 - k / 400.0};
      const std::vector<double> a = LnActivities(m.groups, w, temperatureK);
      double tpd = 0;
      for (std::size_t i = 0; i < n; ++i)
        tpd += w[i] * (a[i] + LnVaporPressure(m, i, temperatureK) - std::log(z[i]) - lnP);
      ASSERT_GE(tpd, -1e-10) << w[0];
    }
  }
}

TEST_F(FlashTest, PhasesWhereTheAnswerIsKnown) {
  struct Case {
    const char* name;
    std::vector<vletest::Compound> compounds;
    std::vector<double> feed;
    double temperatureK;
    double pressurePa;
    const char* phases;
  };
  const Case cases[] = {
      // Benzene and water: two liquids below the three-phase point 342.40 K,
      // then the vapour with the liquid in excess, then the vapour alone above
      // the dew point 354.79 K.
      {"benzene-water cold",
       {vletest::kBenzene, vletest::kWater},
       {0.5, 0.5},
       300,
       kAtmPa,
       "L1 L2"},
      {"benzene-water warm", {vletest::kBenzene, vletest::kWater}, {0.5, 0.5}, 350, kAtmPa, "V L1"},
      {"benzene-water hot", {vletest::kBenzene, vletest::kWater}, {0.5, 0.5}, 370, kAtmPa, "V"},
      // Above every bubble pressure only liquids.
      {"benzene-water pressed",
       {vletest::kBenzene, vletest::kWater},
       {0.5, 0.5},
       350,
       10 * kAtmPa,
       "L1 L2"},
      // Ethanol and water: bubble point 353.23 K, dew point 357.22 K.
      {"ethanol-water liquid", {vletest::kEthanol, vletest::kWater}, {0.5, 0.5}, 350, kAtmPa, "L1"},
      {"ethanol-water boiling",
       {vletest::kEthanol, vletest::kWater},
       {0.5, 0.5},
       355,
       kAtmPa,
       "V L1"},
      {"ethanol-water vapour", {vletest::kEthanol, vletest::kWater}, {0.5, 0.5}, 360, kAtmPa, "V"},
      // Water, ethanol and benzene near their heterogeneous azeotrope.
      {"water-ethanol-benzene three phases",
       {vletest::kWater, vletest::kEthanol, vletest::kBenzene},
       {0.3, 0.1, 0.6},
       339,
       kAtmPa,
       "V L1 L2"},
      {"water-ethanol-benzene cold",
       {vletest::kWater, vletest::kEthanol, vletest::kBenzene},
       {0.4, 0.2, 0.4},
       300,
       kAtmPa,
       "L1 L2"},
      {"water-ethanol-benzene hot",
       {vletest::kWater, vletest::kEthanol, vletest::kBenzene},
       {0.4, 0.2, 0.4},
       370,
       kAtmPa,
       "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = MixtureOf(c.compounds);
    const FlashOutcome o = IsothermalFlash(m, c.feed, c.temperatureK, c.pressurePa);
    ASSERT_TRUE(o.computed) << o.reason;
    EXPECT_EQ(Names(o), c.phases);
    ExpectFlashHolds(m, c.feed, c.temperatureK, c.pressurePa, o);
  }
  // The benzene-water vapour and liquid at 350 K: the liquid is water with
  // the benzene that dissolves, the vapour the dew vapour of that liquid.
  const VleMixture bw = MixtureOf({vletest::kBenzene, vletest::kWater});
  const FlashOutcome o = IsothermalFlash(bw, std::vector<double>{0.5, 0.5}, 350, kAtmPa);
  ASSERT_EQ(o.phases.size(), 2u);
  const std::array<double, 2> x{o.phases[1].x[0], o.phases[1].x[1]};
  const EquilibriumOutcome bubble = BubblePressure(bw, x, 350);
  ASSERT_TRUE(bubble.point);
  EXPECT_NEAR(bubble.point->pressurePa / kAtmPa, 1.0, 1e-9);
  EXPECT_NEAR(bubble.point->y[0], o.phases[0].x[0], 1e-9);
}

TEST_F(FlashTest, RefusalsCarryAReason) {
  const VleMixture m = MixtureOf({vletest::kBenzene, vletest::kWater});
  struct Case {
    std::vector<double> feed;
    double temperatureK;
    double pressurePa;
    std::string reason;
  };
  const Case cases[] = {
      {{0.5}, 300, kAtmPa, "the feed needs one fraction per component"},
      {{-1, 2}, 300, kAtmPa, "the feed needs one fraction of 0 or more per component"},
      {{0, 0}, 300, kAtmPa, "the feed needs one fraction of 0 or more per component"},
      {{0.5, 0.5}, 300, 0, "a flash needs a positive temperature and pressure"},
      {{0.5, 0.5}, -5, kAtmPa, "a flash needs a positive temperature and pressure"},
  };
  for (const Case& c : cases) {
    const FlashOutcome o = IsothermalFlash(m, c.feed, c.temperatureK, c.pressurePa);
    EXPECT_FALSE(o.computed);
    EXPECT_EQ(o.reason, c.reason);
  }
}

// Far outside every range the vapour pressures and the liquid come out not
// numbers; such an answer is refused, never passed by its checks.
TEST_F(FlashTest, NoAnswerWithANumberNotFinite) {
  VleMixture m;
  std::vector<std::string> texts;
  for (const char* name : {"Water", "Toluene"}) {
    const LibraryCompound* c = FindLibraryCompound(name, LibraryCompounds());
    ASSERT_NE(c, nullptr) << name;
    texts.emplace_back(c->groups);
    m.components.push_back({std::string(c->name), c->vaporPressure, c->criticalTemperatureK});
  }
  m.groups = MatrixOfGroupTexts(texts).matrix;
  const std::vector<double> z{0.6, 0.3};
  const FlashOutcome o = IsothermalFlash(m, z, 3056131, 25);
  if (!o.computed) {
    EXPECT_FALSE(o.reason.empty());
    return;
  }
  for (const FlashPhase& p : o.phases) {
    EXPECT_TRUE(std::isfinite(p.fraction)) << p.name;
    for (const double x : p.x) EXPECT_TRUE(std::isfinite(x)) << p.name;
  }
  ExpectFlashHolds(m, z, 3056131, 25, o);
}

TEST_F(FlashTest, PropertyEveryAnswerHoldsItsEquations) {
  std::vector<const LibraryCompound*> usable;
  for (const LibraryCompound& c : LibraryCompounds()) {
    if (!c.groups.empty() && HasVaporPressure(c.vaporPressure)) usable.push_back(&c);
  }
  ASSERT_GT(usable.size(), 300u);
  std::mt19937 random(2020);
  std::uniform_int_distribution<std::size_t> pick(0, usable.size() - 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int counts[4] = {};  // phases present: 1, 2, 3; refused
  constexpr int kCases = 1500;
  for (int k = 0; k < kCases; ++k) {
    const std::size_t nc = k % 3 == 0 ? 3 : 2;
    std::vector<std::string> texts;
    VleMixture m;
    for (std::size_t i = 0; i < nc; ++i) {
      const LibraryCompound* c = usable[pick(random)];
      texts.emplace_back(c->groups);
      m.components.push_back({std::string(c->name), c->vaporPressure, c->criticalTemperatureK});
    }
    m.groups = MatrixOfGroupTexts(texts).matrix;
    std::vector<double> z(nc);
    for (double& v : z) v = 0.02 + unit(random);
    const double temperatureK = 280 + 140 * unit(random);
    const double pressurePa = kAtmPa * std::pow(10.0, unit(random) * 2 - 1);
    SCOPED_TRACE(texts[0] + " | " + texts[1] + (nc == 3 ? " | " + texts[2] : "") + " at " +
                 std::to_string(temperatureK) + " K, " + std::to_string(pressurePa) + " Pa");
    const FlashOutcome o = IsothermalFlash(m, z, temperatureK, pressurePa);
    if (!o.computed) {
      ++counts[3];
      EXPECT_FALSE(o.reason.empty());
      continue;
    }
    ++counts[o.phases.size() - 1];
    ExpectFlashHolds(m, z, temperatureK, pressurePa, o);
  }
  std::printf("one phase %d, two %d, three %d, refused %d of %d\n", counts[0], counts[1], counts[2],
              counts[3], kCases);
  EXPECT_GT(counts[1], 100);
  EXPECT_LT(counts[3], kCases / 50);
}

}  // namespace
}  // namespace solvexa
