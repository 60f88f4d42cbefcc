// The phase equilibria of pairs whose liquid splits, against a solution
// written here by plain bisection (every root of the binary dew equation on
// a fine grid, the liquid split by equal activities, the three-phase point),
// and the property test: thousands of random library pairs and triples,
// every returned point satisfying its own equations with the model called
// afresh, every refusal giving a reason.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "database/component_vapour_pressure.h"
#include "database/library.h"
#include "database/mixture.h"
#include "model/liquid_split.h"
#include "model/miscibility.h"
#include "model/parameter_tables.h"
#include "model/phase_equilibrium.h"

namespace solvexa {
namespace {

constexpr double kAtmPa = 101325.0;

std::optional<VleMixture> LibraryMixture(const std::vector<const LibraryCompound*>& compounds) {
  VleMixture m;
  std::vector<std::string> groups;
  for (const LibraryCompound* c : compounds) {
    const ComponentVaporPressure data = VaporPressureOf(*c);
    if (!HasVaporPressure(data.correlation)) return std::nullopt;
    m.components.push_back({std::string(c->name), data.correlation, data.CriticalTemperatureK()});
    groups.emplace_back(c->groups);
  }
  GroupMatrixResult matrix = MatrixOfGroupTexts(groups);
  if (!matrix.ok()) return std::nullopt;
  m.groups = std::move(matrix.matrix);
  return m;
}

VleMixture Pair(const char* first, const char* second) {
  const LibraryCompound* a = FindLibraryCompound(first);
  const LibraryCompound* b = FindLibraryCompound(second);
  EXPECT_TRUE(a != nullptr && b != nullptr) << first << " " << second;
  return *LibraryMixture({a, b});
}

// ---- The independent solution of a binary ---------------------------------

class Binary {
 public:
  explicit Binary(const VleMixture& m) : m_(m) {}

  // ln a1, ln a2 at u = ln(x1 / x2) and T.
  std::array<double, 2> LnActivities(double u, double t) const {
    std::vector<double> x{1 / (1 + std::exp(-u)), 1 / (1 + std::exp(u))};
    std::vector<double> g(2);
    EXPECT_TRUE(UnifacGamma(m_.groups, x, t, g));
    return {std::log(x[0] * g[0]), std::log(x[1] * g[1])};
  }
  double LnPs(int i, double t) const {
    return LnVaporPressurePa(m_.components[static_cast<std::size_t>(i)].vaporPressure, t);
  }

  // The lowest pressure at which the vapour y1 meets a liquid at T, over
  // every root of ln a1 - ln a2 = ln(y1 Ps2 / (y2 Ps1)) on a grid in u.
  double LowestDewLnP(double y1, double t, double* x1 = nullptr, double endU = 35) const {
    const double c = std::log(y1 / (1 - y1)) + LnPs(1, t) - LnPs(0, t);
    auto f = [&](double u) {
      const auto a = LnActivities(u, t);
      return a[0] - a[1] - c;
    };
    double best = INFINITY;
    const int kSteps = static_cast<int>(40 * endU);
    double u0 = -endU;
    double f0 = f(u0);
    for (int k = 1; k <= kSteps; ++k) {
      double u1 = -endU + 2 * endU * k / kSteps;
      const double f1 = f(u1);
      if ((f0 > 0) != (f1 > 0)) {
        double lo = u0, hi = u1, flo = f0;
        for (int i = 0; i < 100; ++i) {
          const double mid = 0.5 * (lo + hi);
          const double fm = f(mid);
          if ((fm > 0) == (flo > 0)) {
            lo = mid;
            flo = fm;
          } else {
            hi = mid;
          }
        }
        const double u = 0.5 * (lo + hi);
        const double lnP = LnActivities(u, t)[0] + LnPs(0, t) - std::log(y1);
        if (lnP < best) {
          best = lnP;
          if (x1 != nullptr) *x1 = 1 / (1 + std::exp(-u));
        }
      }
      u0 = u1;
      f0 = f1;
    }
    return best;
  }

  // The highest temperature at which the vapour y1 meets a liquid at P.
  double DewTemperature(double y1, double pressurePa, double* x1) const {
    double lo = 250, hi = 600;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      (LowestDewLnP(y1, mid) > std::log(pressurePa) ? hi : lo) = mid;
    }
    const double t = 0.5 * (lo + hi);
    LowestDewLnP(y1, t, x1);
    return t;
  }

  // The two liquids of equal activities at T by bisection: on each branch
  // of rising ln a1 the liquid of a given ln a1, and that value where ln a2
  // is the same in both. Empty when ln a1 rises everywhere.
  std::optional<std::array<double, 2>> Split(double t) const {
    constexpr int kSteps = 1200;
    std::vector<double> la(kSteps + 1);
    auto uAt = [](int k) { return -30 + 60.0 * k / kSteps; };
    for (int k = 0; k <= kSteps; ++k) la[static_cast<std::size_t>(k)] = LnActivities(uAt(k), t)[0];
    int top = -1, bottom = -1;
    for (int k = 0; k < kSteps; ++k) {
      if (la[static_cast<std::size_t>(k) + 1] < la[static_cast<std::size_t>(k)]) {
        if (top < 0) top = k;
        bottom = k + 1;
      }
    }
    if (top < 0) return std::nullopt;
    auto onBranch = [&](double a, double lo, double hi) {
      for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (lo + hi);
        (LnActivities(mid, t)[0] < a ? lo : hi) = mid;
      }
      return 0.5 * (lo + hi);
    };
    double aLo = std::max(la[static_cast<std::size_t>(bottom)], la.front());
    double aHi = std::min(la[static_cast<std::size_t>(top)], la.back());
    auto difference = [&](double a) {
      return LnActivities(onBranch(a, -30, uAt(top)), t)[1] -
             LnActivities(onBranch(a, uAt(bottom), 30), t)[1];
    };
    const double dLo = difference(aLo);
    for (int i = 0; i < 100; ++i) {
      const double mid = 0.5 * (aLo + aHi);
      ((difference(mid) > 0) == (dLo > 0) ? aLo : aHi) = mid;
    }
    const double a = 0.5 * (aLo + aHi);
    auto x1 = [](double u) { return 1 / (1 + std::exp(-u)); };
    return std::array<double, 2>{x1(onBranch(a, -30, uAt(top))), x1(onBranch(a, uAt(bottom), 30))};
  }

  // ln of the bubble pressure of the one liquid x1 at T.
  double BubbleLnP(double x1, double t) const {
    const double u = std::log(x1 / (1 - x1));
    const auto a = LnActivities(u, t);
    return std::log(std::exp(a[0] + LnPs(0, t)) + std::exp(a[1] + LnPs(1, t)));
  }

  // The three-phase temperature at P: where the first liquid of the split
  // boils, searched by bisection between `lo` and `hi`.
  double ThreePhaseTemperature(double pressurePa, double lo, double hi) const {
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      const auto s = Split(mid);
      (!s || BubbleLnP((*s)[0], mid) > std::log(pressurePa) ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
  }

 private:
  const VleMixture& m_;
};

double Residual(const VleMixture& m, const EquilibriumPoint& p);

class EquilibriumRootsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

TEST_F(EquilibriumRootsTest, TheFiguresOfBenzeneTolueneAndWater) {
  const VleMixture tw = Pair("Toluene", "Water");
  const std::vector<double> y{0.95, 0.05};
  const EquilibriumOutcome dew = DewTemperature(tw, y, kAtmPa);
  ASSERT_TRUE(dew.point) << dew.reason;
  EXPECT_NEAR(dew.point->temperatureK, 381.79, 0.005);
  EXPECT_NEAR(dew.point->x[0], 0.99983, 0.000005);

  const VleMixture bw = Pair("Benzene", "Water");
  const std::vector<double> half{0.5, 0.5};
  const EquilibriumOutcome dewP = DewPressure(bw, half, 350);
  ASSERT_TRUE(dewP.point) << dewP.reason;
  EXPECT_NEAR(dewP.point->pressurePa / 1000, 83.39, 0.005);
  const EquilibriumOutcome bubble = BubbleTemperature(bw, half, kAtmPa);
  ASSERT_TRUE(bubble.point) << bubble.reason;
  EXPECT_NEAR(bubble.point->temperatureK, 342.40, 0.005);
  ASSERT_TRUE(bubble.point->liquids);
  EXPECT_EQ(bubble.point->x, half);  // the liquid as given
  // γ of each component in the liquid richer in it: nearly pure, near 1.
  EXPECT_NEAR(bubble.point->gamma[0], 1, 1e-3);
  EXPECT_NEAR(bubble.point->gamma[1], 1, 1e-3);
  EXPECT_EQ(bubble.point->liquidStable, true);
  EXPECT_EQ(bubble.point->gamma[0], bubble.point->liquids->gammaSecond[0]);
  EXPECT_EQ(bubble.point->gamma[1], bubble.point->liquids->gammaFirst[1]);
  EXPECT_EQ(CoexistingLiquidsText(bw, *bubble.point->liquids).substr(0, 46),
            "the liquid splits into two liquids, x1 = 0.000");

  // With toluene as well: the two liquids of three components boil
  // together, the water-rich one nearly pure water.
  const VleMixture btw =
      *LibraryMixture({FindLibraryCompound("Benzene"), FindLibraryCompound("Toluene"),
                       FindLibraryCompound("Water")});
  const std::vector<double> x3{0.3, 0.3, 0.4};
  const EquilibriumOutcome three = BubbleTemperature(btw, x3, kAtmPa);
  ASSERT_TRUE(three.point) << three.reason;
  ASSERT_TRUE(three.point->liquids);
  EXPECT_GT(three.point->liquids->xFirst[2], 0.99);
  EXPECT_LT(three.point->liquids->xSecond[2], 0.01);
  EXPECT_LE(Residual(btw, *three.point), 1e-10);
  // Between the three-phase points of benzene and of toluene with water.
  EXPECT_GT(three.point->temperatureK, bubble.point->temperatureK);
  const EquilibriumOutcome tolueneWater = BubbleTemperature(tw, half, kAtmPa);
  ASSERT_TRUE(tolueneWater.point) << tolueneWater.reason;
  EXPECT_LT(three.point->temperatureK, tolueneWater.point->temperatureK);
}

// The six pairs of water at 1 atm and at 350 K: dew points over all roots,
// and diagram rows inside and outside the split, against the bisections.
TEST_F(EquilibriumRootsTest, SixPairsWithWaterAgreeWithTheIndependentSolution) {
  struct Case {
    const char* name;
    bool splitsAtOneAtm;
  };
  const Case cases[] = {{"Benzene", true},
                        {"Toluene", true},
                        {"N-hexane", true},
                        {"1-butanol", true},
                        {"Methyl ethyl ketone", true},
                        {"Ethyl acetate", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VleMixture m = Pair(c.name, "Water");
    const Binary b(m);
    for (const double y1 : {0.02, 0.5, 0.95}) {
      SCOPED_TRACE(y1);
      const std::vector<double> y{y1, 1 - y1};
      const EquilibriumOutcome dewP = DewPressure(m, y, 350);
      ASSERT_TRUE(dewP.point) << dewP.reason;
      EXPECT_NEAR(std::log(dewP.point->pressurePa), b.LowestDewLnP(y1, 350), 1e-9);
      double x1 = 0;
      const double t = b.DewTemperature(y1, kAtmPa, &x1);
      const EquilibriumOutcome dewT = DewTemperature(m, y, kAtmPa);
      ASSERT_TRUE(dewT.point) << dewT.reason;
      EXPECT_NEAR(dewT.point->temperatureK, t, 1e-7);
      EXPECT_NEAR(dewT.point->x[0], x1, 1e-6 * std::max(x1, 1e-3));
    }
    // The Txy at 1 atm: inside the split the three-phase temperature.
    const BinaryCurve txy = IsobaricCurve(m, kAtmPa, 20);
    ASSERT_TRUE(txy.threePhase.has_value());
    const ThreePhaseLine& line = *txy.threePhase;
    const double t3 = b.ThreePhaseTemperature(kAtmPa, line.temperatureK - 2, line.temperatureK + 2);
    EXPECT_NEAR(line.temperatureK, t3, 1e-7);
    const auto split = b.Split(t3);
    ASSERT_TRUE(split);
    EXPECT_NEAR(line.x1First, (*split)[0], 1e-7 + 1e-5 * (*split)[0]);
    EXPECT_NEAR(line.x1Second, (*split)[1], 1e-7);
    for (const BinaryPoint& p : txy.points) {
      SCOPED_TRACE(p.x1);
      ASSERT_TRUE(p.computed) << p.reason;
      if (p.x1 > (*split)[0] && p.x1 < (*split)[1]) {
        EXPECT_EQ(p.liquids, 2);
        EXPECT_EQ(p.temperatureK, line.temperatureK);
        EXPECT_EQ(p.y1, line.y1);
      } else {
        EXPECT_EQ(p.liquids, 1);
        EXPECT_NEAR(b.BubbleLnP(std::clamp(p.x1, 1e-300, 1 - 1e-16), p.temperatureK),
                    std::log(kAtmPa), 1e-9);
      }
    }
    // The Pxy at 350 K: rows inside the split at its three-phase pressure.
    const BinaryCurve pxy = IsothermalCurve(m, 350, 10);
    const auto split350 = b.Split(350);
    ASSERT_TRUE(split350);
    for (const BinaryPoint& p : pxy.points) {
      ASSERT_TRUE(p.computed) << p.reason;
      const bool inside = p.x1 > (*split350)[0] && p.x1 < (*split350)[1];
      EXPECT_EQ(p.liquids, inside ? 2 : 1) << p.x1;
      const double expected = b.BubbleLnP(inside ? (*split350)[0] : p.x1, 350);
      if (p.x1 > 0 && p.x1 < 1) {
        EXPECT_NEAR(std::log(p.pressurePa), expected, 1e-9) << p.x1;
      }
    }
  }
}

TEST_F(EquilibriumRootsTest, ButanolAndButanoneSplitOnlyInsideTheirRows) {
  const VleMixture bw = Pair("1-butanol", "Water");
  const BinaryCurve butanol = IsobaricCurve(bw, kAtmPa, 20);
  ASSERT_TRUE(butanol.threePhase);
  EXPECT_NEAR(butanol.threePhase->temperatureK, 366.26, 0.005);
  EXPECT_NEAR(butanol.threePhase->x1First, 0.031, 0.0005);
  EXPECT_NEAR(butanol.threePhase->x1Second, 0.450, 0.0005);
  const VleMixture kw = Pair("Methyl ethyl ketone", "Water");
  const BinaryCurve butanone = IsobaricCurve(kw, kAtmPa, 20);
  ASSERT_TRUE(butanone.threePhase);
  EXPECT_NEAR(butanone.threePhase->temperatureK, 347.24, 0.005);
  EXPECT_NEAR(butanone.threePhase->x1First, 0.073, 0.0005);
  EXPECT_NEAR(butanone.threePhase->x1Second, 0.467, 0.0005);
  EXPECT_NEAR(butanone.threePhase->y1, 0.647, 0.0005);  // outside both liquids
  const AzeotropeSearch none = AzeotropesAtPressure(kw, kAtmPa);
  ASSERT_TRUE(none.completed) << none.reason;
  for (const Azeotrope& a : none.azeotropes) EXPECT_NE(a.kind, AzeotropeKind::kHeterogeneous);
}

// Vapours whose dew liquid the Newton iteration does not settle on from any
// start: the roots of the binary are then bracketed in ln(x1/x2).
TEST_F(EquilibriumRootsTest, DewLiquidsTheIterationMissesAreBracketed) {
  struct Case {
    const char* first;
    const char* second;
    double y1;
    double temperatureK;
  };
  const Case cases[] = {
      {"Carbon disulfide", "N-propyl formate", 0.68506 / (0.68506 + 0.000342049), 314.457},
      {"Oxalic acid", "N-propyl mercaptan", 0.0893434 / (0.0893434 + 0.020444), 325.833},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const VleMixture m = Pair(c.first, c.second);
    const std::vector<double> y{c.y1, 1 - c.y1};
    const EquilibriumOutcome dew = DewPressure(m, y, c.temperatureK);
    ASSERT_TRUE(dew.point) << dew.reason;
    EXPECT_LE(Residual(m, *dew.point), 1e-10);
    // Liquids as dilute as e^-40 and less: the bisections' grid reaches
    // further.
    EXPECT_NEAR(std::log(dew.point->pressurePa),
                Binary(m).LowestDewLnP(c.y1, c.temperatureK, nullptr, 320), 1e-9);
  }
}

// ---- The property test ----------------------------------------------------

// The largest residual in ln of the point's equations, the model called
// afresh: the vapour with the liquid x (and with both liquids of a
// three-phase point), the sums of the phases, equal activities of two
// liquids.
double Residual(const VleMixture& m, const EquilibriumPoint& p) {
  const std::size_t n = p.x.size();
  auto vapourWith = [&](const std::vector<double>& x, std::vector<double>* gammaOut) {
    std::vector<double> xs = x;
    std::vector<double> g(n);
    EXPECT_TRUE(UnifacGamma(m.groups, xs, p.temperatureK, g));
    double r = 0;
    double sumY = 0;
    double sumX = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double ps = VaporPressurePa(m.components[i].vaporPressure, p.temperatureK);
      const double k = g[i] * ps / p.pressurePa;
      if (x[i] > 0 || p.y[i] > 0) r = std::max(r, std::fabs(std::log(p.y[i]) - std::log(x[i] * k)));
      sumY += x[i] * k;
      sumX += p.y[i] / k;
    }
    if (gammaOut != nullptr) *gammaOut = g;
    return std::max({r, std::fabs(std::log(sumY)), std::fabs(std::log(sumX))});
  };
  if (!p.liquids) return vapourWith(p.x, nullptr);
  std::vector<double> g1, g2;
  double r = std::max(vapourWith(p.liquids->xFirst, &g1), vapourWith(p.liquids->xSecond, &g2));
  for (std::size_t i = 0; i < n; ++i) {
    r = std::max(r, std::fabs(std::log(p.liquids->xFirst[i] * g1[i]) -
                              std::log(p.liquids->xSecond[i] * g2[i])));
  }
  return r;
}

// Random compounds of the library that have vapour-pressure data, and
// random numbers, from a seed.
class RandomCompounds {
 public:
  explicit RandomCompounds(unsigned seed) : random_(seed) {
    for (const LibraryCompound& c : LibraryCompounds()) {
      if (LibraryMixture({&c})) usable_.push_back(&c);
    }
    EXPECT_GT(usable_.size(), 100u);
  }
  std::vector<const LibraryCompound*> Pick(std::size_t n) {
    std::uniform_int_distribution<std::size_t> pick(0, usable_.size() - 1);
    std::vector<const LibraryCompound*> chosen;
    for (std::size_t i = 0; i < n; ++i) chosen.push_back(usable_[pick(random_)]);
    return chosen;
  }
  double Unit() { return unit_(random_); }

 private:
  std::mt19937 random_;
  std::uniform_real_distribution<double> unit_{0.0, 1.0};
  std::vector<const LibraryCompound*> usable_;
};

TEST_F(EquilibriumRootsTest, RandomLibraryMixturesSatisfyTheirEquationsOrGiveAReason) {
  RandomCompounds random(19);
  int points = 0;
  int refusals = 0;
  int threePhase = 0;
  constexpr int kMixtures = 1200;
  for (int k = 0; k < kMixtures; ++k) {
    const std::size_t n = k % 3 == 2 ? 3 : 2;
    const std::vector<const LibraryCompound*> chosen = random.Pick(n);
    const std::optional<VleMixture> m = LibraryMixture(chosen);
    ASSERT_TRUE(m);
    std::vector<double> z(n);
    for (double& v : z) v = std::pow(random.Unit(), 3);  // traces now and then
    if (k % 7 == 0) z[0] = 1e-12;
    const double t = 280 + 140 * random.Unit();
    const double p = std::exp(std::log(1e3) + std::log(1e3) * random.Unit());
    const EquilibriumOutcome outcomes[] = {BubblePressure(*m, z, t), BubbleTemperature(*m, z, p),
                                           DewPressure(*m, z, t), DewTemperature(*m, z, p)};
    for (const EquilibriumOutcome& o : outcomes) {
      if (!o.point) {
        ++refusals;
        EXPECT_FALSE(o.reason.empty());
        continue;
      }
      ++points;
      threePhase += o.point->liquids ? 1 : 0;
      const double r = Residual(*m, *o.point);
      EXPECT_LE(r, 1e-10) << chosen[0]->name << " " << chosen[1]->name << " T " << t << " P " << p
                          << " residual " << o.report.residual;
      EXPECT_LE(o.report.residual, 1e-10);
      EXPECT_EQ(o.report.stop, EquilibriumReport::Stop::kConverged);
      EXPECT_GT(o.report.modelCalls, 0);
    }
  }
  RecordProperty("points", points);
  RecordProperty("refusals", refusals);
  RecordProperty("threePhase", threePhase);
  EXPECT_GT(points, 3 * kMixtures);
}

// The vapour of a ternary three-phase point (the bubble point of one of two
// coexisting liquids) first meets both liquids at once: its dew pressure and
// dew temperature are that three-phase point.
TEST_F(EquilibriumRootsTest, ATernaryVapourOfTwoLiquidsMeetsBothAtItsDewPoint) {
  const LibraryCompound* benzene = FindLibraryCompound("Benzene");
  const LibraryCompound* toluene = FindLibraryCompound("Toluene");
  const LibraryCompound* water = FindLibraryCompound("Water");
  ASSERT_TRUE(benzene != nullptr && toluene != nullptr && water != nullptr);
  const VleMixture m = *LibraryMixture({benzene, toluene, water});
  const double t = 350.0;
  const std::array<double, 3> feed{0.3, 0.2, 0.5};
  const TwoLiquidOutcome split = SplitLiquid(m.groups, feed, t, ParametersOf(m));
  ASSERT_TRUE(split.liquids) << split.reason;
  const EquilibriumOutcome bubble = BubblePressure(m, split.liquids->xFirst, t);
  ASSERT_TRUE(bubble.point) << bubble.reason;
  ASSERT_FALSE(bubble.point->liquids);
  const std::vector<double>& y = bubble.point->y;

  const EquilibriumOutcome dewP = DewPressure(m, y, t);
  ASSERT_TRUE(dewP.point) << dewP.reason;
  const EquilibriumOutcome dewT = DewTemperature(m, y, bubble.point->pressurePa);
  ASSERT_TRUE(dewT.point) << dewT.reason;
  EXPECT_NEAR(dewP.point->pressurePa / bubble.point->pressurePa, 1.0, 1e-9);
  EXPECT_NEAR(dewT.point->temperatureK, t, 1e-7);
  for (const EquilibriumOutcome* o : {&dewP, &dewT}) {
    ASSERT_TRUE(o->point->liquids);
    const CoexistingLiquids& l = *o->point->liquids;
    const bool firstIsFirst = l.xFirst[0] < l.xSecond[0];
    const std::vector<double>& poor = firstIsFirst ? l.xFirst : l.xSecond;
    const std::vector<double>& rich = firstIsFirst ? l.xSecond : l.xFirst;
    const TwoLiquids& expected = *split.liquids;
    const bool expectedFirstPoor = expected.xFirst[0] < expected.xSecond[0];
    for (std::size_t i = 0; i < 3; ++i) {
      const double poorX = expectedFirstPoor ? expected.xFirst[i] : expected.xSecond[i];
      const double richX = expectedFirstPoor ? expected.xSecond[i] : expected.xFirst[i];
      EXPECT_NEAR(poor[i] / poorX, 1.0, 1e-6) << i;
      EXPECT_NEAR(rich[i] / richX, 1.0, 1e-6) << i;
    }
    EXPECT_LE(Residual(m, *o->point), 1e-10);
  }
}

// ---- What is known of a mixture's pairs -----------------------------------

MiscibleRanges RangesOf(const VleMixture& m, std::span<const double> z) {
  std::vector<double> tc;
  for (const VleComponent& c : m.components) tc.push_back(c.criticalTemperatureK);
  return MixtureMiscibility(m.groups, tc, z, ParametersOf(m));
}

// Wherever the screen says a random pair mixes, the binary split (found
// from its own fine grid) finds none; pairs that split are not covered
// where they split.
TEST_F(EquilibriumRootsTest, ScreenedRangesHoldNoLiquidSplit) {
  RandomCompounds random(23);
  const std::array<double, 2> z{0.5, 0.5};
  int covered = 0;
  for (int k = 0; k < 150; ++k) {
    const std::optional<VleMixture> m = LibraryMixture(random.Pick(2));
    ASSERT_TRUE(m);
    const MiscibleRanges ranges = RangesOf(*m, z);
    for (const MiscibleRanges::Range& r : ranges.ranges) {
      for (const double t : {r.lowK, 0.5 * (r.lowK + r.highK), r.highK}) {
        ++covered;
        const LiquidSplitOutcome split = BinaryLiquidSplit(m->groups, t, ParametersOf(*m));
        EXPECT_TRUE(split.computed) << m->components[0].name << " " << m->components[1].name;
        EXPECT_FALSE(split.split) << m->components[0].name << " " << m->components[1].name << " at "
                                  << t << " K";
      }
    }
  }
  EXPECT_GT(covered, 150);
  for (const auto& [a, b, t] : {std::tuple{"benzene", "water", 342.4},
                                {"toluene", "water", 360.0},
                                {"1-butanol", "water", 366.26},
                                {"Methyl ethyl ketone", "water", 347.24}}) {
    const VleMixture m = Pair(a, b);
    EXPECT_FALSE(RangesOf(m, z).Covers(t)) << a << " " << b;
  }
}

// Points of mixtures whose pairs mix, computed with what is known of them
// (one dew liquid, no stability test), are those of the full search.
TEST_F(EquilibriumRootsTest, KnownMiscibilityGivesTheResultsOfTheFullSearch) {
  RandomCompounds random(29);
  SolverOptions full;
  full.knownMiscibility = false;
  int compared = 0;
  for (int k = 0; k < 400 && compared < 600; ++k) {
    const std::size_t n = k % 3 == 2 ? 3 : 2;
    const std::optional<VleMixture> m = LibraryMixture(random.Pick(n));
    ASSERT_TRUE(m);
    std::vector<double> z(n);
    for (double& v : z) v = 0.05 + random.Unit();
    const double t = 300 + 80 * random.Unit();
    const double p = std::exp(std::log(2e4) + std::log(20.0) * random.Unit());
    const std::array<std::pair<EquilibriumOutcome, EquilibriumOutcome>, 4> pairs{{
        {BubblePressure(*m, z, t), BubblePressure(*m, z, t, full)},
        {BubbleTemperature(*m, z, p), BubbleTemperature(*m, z, p, full)},
        {DewPressure(*m, z, t), DewPressure(*m, z, t, full)},
        {DewTemperature(*m, z, p), DewTemperature(*m, z, p, full)},
    }};
    for (const auto& [known, searched] : pairs) {
      if (!known.point || !RangesOf(*m, z).Covers(known.point->temperatureK)) continue;
      ASSERT_TRUE(searched.point) << searched.reason;
      ++compared;
      EXPECT_NEAR(known.point->temperatureK, searched.point->temperatureK, 1e-9);
      EXPECT_NEAR(known.point->pressurePa / searched.point->pressurePa, 1.0, 1e-12);
      for (std::size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(known.point->x[i], searched.point->x[i], 1e-11 * searched.point->x[i]);
        EXPECT_NEAR(known.point->y[i], searched.point->y[i], 1e-11 * searched.point->y[i]);
      }
      EXPECT_TRUE(known.point->liquidStable.value_or(false));
      EXPECT_FALSE(known.point->liquids);
    }
  }
  EXPECT_GE(compared, 600);
}

// Liquids of three components whose pairs all mix at the temperature, taken
// as stable without a test, pass the tangent-plane test at random
// compositions.
TEST_F(EquilibriumRootsTest, TriplesWhosePairsMixAreStableLiquids) {
  RandomCompounds random(31);
  int covered = 0;
  for (int k = 0; k < 1200; ++k) {
    const std::vector<const LibraryCompound*> chosen = random.Pick(3);
    const std::optional<VleMixture> m = LibraryMixture(chosen);
    ASSERT_TRUE(m);
    std::vector<double> z{1, 1, 1};
    const double t = 280 + 140 * random.Unit();
    if (!RangesOf(*m, z).Covers(t)) continue;
    for (int c = 0; c < 3; ++c) {
      for (double& v : z) v = 0.02 + random.Unit();
      ++covered;
      const StabilityTest s = LiquidStability(m->groups, z, t, ParametersOf(*m));
      EXPECT_TRUE(s.computed && s.stable) << chosen[0]->name << ", " << chosen[1]->name << ", "
                                          << chosen[2]->name << " at " << t << " K";
    }
  }
  EXPECT_GT(covered, 1000);
}

}  // namespace
}  // namespace solvexa
