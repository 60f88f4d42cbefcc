// Tests of UnifacGamma: the published worked examples, the properties of the
// method, closed forms for mixtures of single-group components, the refused
// mixtures, and agreement to the last bit with the plain step-by-step
// evaluation in reference/unifac_plain.h.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "model/unifac_detail.h"
#include "reference/mixtures.h"
#include "reference/unifac_plain.h"

namespace solvexa {
namespace {

using reference::Composition;
using reference::MatrixOf;

constexpr double kRoomK = 298.15;

class UnifacTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

std::string Digits6(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

std::vector<double> Gammas(const std::vector<Composition>& mixture, std::vector<double> x,
                           double temperatureK = kRoomK) {
  std::vector<double> gamma(mixture.size(), -1.0);
  EXPECT_TRUE(UnifacGamma(MatrixOf(mixture), x, temperatureK, gamma));
  return gamma;
}

TEST_F(UnifacTest, WorkedExamplesToThePrintedDigits) {
  struct Case {
    const char* name;
    std::vector<Composition> mixture;
    std::vector<double> x;
    std::vector<double> r, q;
    std::vector<const char*> gamma;
  };
  const Case cases[] = {
      {"n-octane / toluene",
       {reference::kOctane, reference::kToluene},
       {0.5, 0.5},
       {5.8486, 3.9228},
       {4.936, 2.968},
       {"1.10371", "1.12461"}},
      {"benzene / water",
       {reference::kBenzene, reference::kWater},
       {0.5, 0.5},
       {3.1878, 0.92},
       {2.4, 1.4},
       {"3.08764", "4.60908"}},
      {"water / benzene",
       {reference::kWater, reference::kBenzene},
       {0.999, 0.001},
       {0.92, 3.1878},
       {1.4, 2.4},
       {"1.00002", "2321.24"}},
      {"n-octane / water",
       {reference::kOctane, reference::kWater},
       {0.5, 0.5},
       {5.8486, 0.92},
       {4.936, 1.4},
       {"3.02925", "5.93978"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // r and q by hand from the subgroup table, against the published figures.
    for (std::size_t i = 0; i < c.mixture.size(); ++i) {
      double r = 0.0, q = 0.0;
      for (const auto& [subgroup, count] : c.mixture[i]) {
        r += count * static_cast<double>(SubgroupTable[static_cast<std::size_t>(subgroup)].R);
        q += count * static_cast<double>(SubgroupTable[static_cast<std::size_t>(subgroup)].Q);
      }
      EXPECT_NEAR(r, c.r[i], 1e-6);
      EXPECT_NEAR(q, c.q[i], 1e-6);
    }
    const std::vector<double> gamma = Gammas(c.mixture, c.x);
    for (std::size_t i = 0; i < gamma.size(); ++i) EXPECT_EQ(Digits6(gamma[i]), c.gamma[i]) << i;
  }
}

TEST_F(UnifacTest, CombinatorialAndResidualPartsOfOctaneToluene) {
  std::vector<double> x{0.5, 0.5};
  std::vector<double> lnC(2), lnR(2), gamma(2);
  ASSERT_TRUE(detail::UnifacLogTerms(MatrixOf({reference::kOctane, reference::kToluene}), x, kRoomK,
                                     lnC, lnR));
  EXPECT_EQ(Digits6(lnC[0]), "0.00472337");
  EXPECT_EQ(Digits6(lnC[1]), "0.0114653");
  EXPECT_EQ(Digits6(lnR[0]), "0.0939564");
  EXPECT_EQ(Digits6(lnR[1]), "0.105975");
  ASSERT_TRUE(UnifacGamma(MatrixOf({reference::kOctane, reference::kToluene}), x, kRoomK, gamma));
  EXPECT_EQ(gamma[0], std::exp(lnC[0] + lnR[0]));
  EXPECT_EQ(gamma[1], std::exp(lnC[1] + lnR[1]));
}

TEST_F(UnifacTest, NonPositiveFractionMeansInfiniteDilution) {
  const std::vector<Composition> mixture{reference::kWater, reference::kBenzene};
  const std::vector<double> dilute = Gammas(mixture, {1.0, 1e-120});
  for (double given : {0.0, -0.25}) {
    SCOPED_TRACE(given);
    std::vector<double> x{1.0, given};
    std::vector<double> gamma(2);
    ASSERT_TRUE(UnifacGamma(MatrixOf(mixture), x, kRoomK, gamma));
    EXPECT_EQ(x[1], 1e-120);  // replaced in the caller's array
    EXPECT_EQ(gamma, dilute);
  }
  // The replacement comes first: it stands also when the mixture is then
  // refused (here for having no group column at all).
  std::vector<double> x{0.0, -1.0}, gamma(2, 12345.0);
  EXPECT_FALSE(UnifacGamma(GroupCountMatrix(2, 0), x, kRoomK, gamma));
  EXPECT_EQ(x, (std::vector<double>{1e-120, 1e-120}));
  // Benzene in water at infinite dilution lies above its value at x = 0.001.
  EXPECT_GT(dilute[1], 2321.24);
  EXPECT_LT(std::abs(std::log(dilute[0])), 1e-12);  // pure water
}

TEST_F(UnifacTest, PermutingComponentsPermutesResults) {
  const std::vector<Composition> abc{
      reference::kOctane, reference::kWater, {{1, 1}, {2, 1}, {15, 1}}};
  const std::vector<double> x{0.2, 0.5, 0.3};
  const std::vector<double> base = Gammas(abc, x);
  const int orders[][3] = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}, {1, 2, 0}};
  for (const auto& order : orders) {
    std::vector<Composition> mixture;
    std::vector<double> xs;
    for (int i : order) {
      mixture.push_back(abc[static_cast<std::size_t>(i)]);
      xs.push_back(x[static_cast<std::size_t>(i)]);
    }
    const std::vector<double> gamma = Gammas(mixture, xs);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(gamma[static_cast<std::size_t>(i)], base[static_cast<std::size_t>(order[i])],
                  1e-12 * base[static_cast<std::size_t>(order[i])]);
    }
  }
}

TEST_F(UnifacTest, IdenticalRowsGiveIdenticalResults) {
  const std::vector<double> gamma =
      Gammas({reference::kToluene, reference::kWater, reference::kToluene}, {0.3, 0.4, 0.3});
  EXPECT_EQ(gamma[0], gamma[2]);
  EXPECT_NE(gamma[0], gamma[1]);
}

// Residual part of component 1 in a binary of two one-group components, in
// the published form: ln Gamma_a = Q_a [1 - ln(theta_a + theta_b Psi(a, b))
// - theta_a / (theta_a + theta_b Psi(a, b)) - theta_b Psi(b, a) / (theta_a
// Psi(b, a) + theta_b)], with Psi(k, m) the weight of group m in the sums of
// group k.
double OneGroupResidual(double q1, double q2, double x1, double psiAB, double psiBA) {
  const double t1 = x1 * q1 / (x1 * q1 + (1 - x1) * q2);
  const double t2 = 1 - t1;
  return q1 *
         (1 - std::log(t1 + t2 * psiAB) - t1 / (t1 + t2 * psiAB) - t2 * psiBA / (t1 * psiBA + t2));
}

TEST_F(UnifacTest, ResidualPartMatchesTheOneGroupClosedForm) {
  struct Case {
    const char* name;
    int a, b;  // subgroup of component 1 and of component 2
    double psiAB, psiBA;
  };
  // The model's own weights, against exp(-a / T) of the published a_mk
  // worked out by hand at 298.15 K: a(CH2, H2O) = 300 and a(H2O, CH2) = 1318,
  // so water weighs little in the sums of CH3 and CH3 even less in those of
  // water; water and HCOO have no parameter, 9000 both ways; within one main
  // group Psi is exactly 1.
  const Case cases[] = {
      {"CH3 / H2O", 1, 17, 0.36560, 0.012027},
      {"H2O / CH3", 17, 1, 0.012027, 0.36560},
      {"H2O / HCOO", 17, 24, 7.7682e-14, 7.7682e-14},
      {"CH3 / CH2", 1, 2, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double psiAB = detail::InteractionWeight(StandardParameters(), c.a, c.b, kRoomK);
    const double psiBA = detail::InteractionWeight(StandardParameters(), c.b, c.a, kRoomK);
    EXPECT_NEAR(psiAB, c.psiAB, 5e-5 * c.psiAB);  // the hand values have five digits
    EXPECT_NEAR(psiBA, c.psiBA, 5e-5 * c.psiBA);
    const double q1 = SubgroupTable[static_cast<std::size_t>(c.a)].Q;
    const double q2 = SubgroupTable[static_cast<std::size_t>(c.b)].Q;
    for (double x1 : {0.1, 0.5, 0.9}) {
      std::vector<double> x{x1, 1 - x1};
      std::vector<double> lnC(2), lnR(2);
      ASSERT_TRUE(detail::UnifacLogTerms(MatrixOf({{{c.a, 1}}, {{c.b, 1}}}), x, kRoomK, lnC, lnR));
      const double expected = OneGroupResidual(q1, q2, x1, psiAB, psiBA);
      EXPECT_NEAR(lnR[0], expected, 1e-12 + 1e-10 * std::abs(expected)) << "x1 = " << x1;
    }
  }
  std::vector<double> x{0.3, 0.7}, lnC(2), lnR(2);
  ASSERT_TRUE(detail::UnifacLogTerms(MatrixOf({reference::kOctane, {{1, 2}, {2, 4}}}), x, kRoomK,
                                     lnC, lnR));
  EXPECT_NEAR(lnR[0], 0.0, 1e-14);  // alkanes: one main group, no residual part
  EXPECT_NEAR(lnR[1], 0.0, 1e-14);
}

TEST_F(UnifacTest, RefusedMixturesWriteNoResult) {
  struct Case {
    const char* name;
    GroupCountMatrix groups;
    double temperatureK;
  };
  GroupCountMatrix noColumn(1, 0);
  GroupCountMatrix outOfRange = MatrixOf({reference::kWater, reference::kBenzene});
  outOfRange(0, 1) = 85;
  GroupCountMatrix zeroSubgroup = MatrixOf({reference::kWater, reference::kBenzene});
  zeroSubgroup(0, 2) = 0;
  const Case cases[] = {
      {"only zero counts", MatrixOf({reference::kWater, {{10, 0}}}), kRoomK},
      {"only subgroup 4 C (q = 0)", MatrixOf({reference::kWater, {{4, 3}}}), kRoomK},
      {"negative count, r < 0", MatrixOf({reference::kWater, {{1, -1}}}), kRoomK},
      {"negative count, r > 0, q < 0", MatrixOf({reference::kWater, {{4, 5}, {1, -1}}}), kRoomK},
      {"negative count, r, q > 0, P < 0", MatrixOf({reference::kOctane, {{1, 2}, {17, -1}}}),
       kRoomK},
      {"no component", GroupCountMatrix(0, 2), kRoomK},
      {"no group column", noColumn, kRoomK},
      {"subgroup 85", outOfRange, kRoomK},
      {"subgroup 0", zeroSubgroup, kRoomK},
      // -687.1 / 0.9 K exceeds the exponent range of a double.
      {"Psi overflows", MatrixOf({{{63, 1}}, {{18, 1}}}), 0.9},
      // exp(-9000 / 10 K) underflows to 0, and water carries nothing else.
      {"every Psi of a component underflows", MatrixOf({reference::kWater, {{24, 1}}}), 10.0},
      {"zero temperature", MatrixOf({reference::kWater, reference::kBenzene}), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto nc = static_cast<std::size_t>(c.groups.Components());
    std::vector<double> x(nc, 1.0 / static_cast<double>(nc == 0 ? 1 : nc));
    std::vector<double> gamma(nc, 12345.0);
    std::vector<double> lnC(nc, 12345.0), lnR(nc, 12345.0);
    EXPECT_FALSE(UnifacGamma(c.groups, x, c.temperatureK, gamma));
    EXPECT_EQ(gamma, std::vector<double>(nc, 12345.0));
    EXPECT_FALSE(detail::UnifacLogTerms(c.groups, x, c.temperatureK, lnC, lnR));
    EXPECT_EQ(lnC, std::vector<double>(nc, 12345.0));
  }
  // A results array shorter than the matrix is refused, not overrun.
  std::vector<double> x{0.5, 0.5}, shortResults(1, 12345.0);
  EXPECT_FALSE(
      UnifacGamma(MatrixOf({reference::kWater, reference::kBenzene}), x, kRoomK, shortResults));
  EXPECT_EQ(shortResults[0], 12345.0);
}

TEST_F(UnifacTest, PairWithoutParameterStillComputesAbove12K) {
  // exp(-9000 / 13 K) is about 1e-301, still a normal double: every P stays
  // positive (compare the refusal at 10 K above).
  std::vector<double> x{0.5, 0.5}, gamma(2);
  ASSERT_TRUE(UnifacGamma(MatrixOf({reference::kWater, {{24, 1}}}), x, 13.0, gamma));
  for (double g : gamma) EXPECT_TRUE(std::isfinite(g) && g > 0.0) << g;
}

TEST_F(UnifacTest, OverflowingResultBecomes1e100) {
  // A long alkane chain at infinite dilution in water: its ln gamma is far
  // beyond 709.78; water beside it is computed as usual.
  const std::vector<Composition> mixture{{{1, 2}, {2, 1000}}, reference::kWater};
  std::vector<double> x{0.0, 1.0}, lnC(2), lnR(2), gamma(2);
  ASSERT_TRUE(detail::UnifacLogTerms(MatrixOf(mixture), x, kRoomK, lnC, lnR));
  EXPECT_GT(lnC[0] + lnR[0], 709.79);
  ASSERT_TRUE(UnifacGamma(MatrixOf(mixture), x, kRoomK, gamma));
  EXPECT_EQ(gamma[0], 1e100);
  EXPECT_EQ(gamma[1], std::exp(lnC[1] + lnR[1]));
  EXPECT_NEAR(gamma[1], 1.0, 1e-12);
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST_F(UnifacTest, EqualsThePlainEvaluationBitForBit) {
  struct Case {
    const char* name;
    std::vector<Composition> mixture;
    std::vector<double> x;
    double temperatureK;
  };
  const Case cases[] = {
      {"n-octane / toluene", {reference::kOctane, reference::kToluene}, {0.5, 0.5}, kRoomK},
      {"water / benzene", {reference::kWater, reference::kBenzene}, {0.999, 0.001}, kRoomK},
      {"six components", reference::kSixComponents, reference::kSixFractions, kRoomK},
      {"six components, hot, one absent",
       reference::kSixComponents,
       {0.3, 0, 0.2, 0.1, 0.25, 0.15},
       410.0},
      {"water / HCOO", {reference::kWater, {{1, 1}, {24, 1}}}, {0.4, 0.6}, 330.0},
      {"negative count that still computes",
       {{{1, 3}, {2, 4}, {3, -1}}, reference::kToluene},
       {0.6, 0.4},
       kRoomK},
      {"negative count of C: E = -0",
       {{{1, 3}, {2, 4}, {4, -1}}, reference::kWater},
       {0.7, 0.3},
       kRoomK},
      {"a column no component carries",
       {{{1, 2}, {2, 2}, {15, 0}}, {{15, 1}, {1, 1}}},
       {0.5, 0.5},
       kRoomK},
      {"overflowing component", {{{1, 2}, {2, 1000}}, reference::kWater}, {0.0, 1.0}, kRoomK},
      {"one component", {reference::kToluene}, {1.0}, kRoomK},
      {"three components, three main groups",
       {reference::kOctane, reference::kToluene, reference::kWater},
       {0.2, 0.3, 0.5},
       kRoomK},
      {"five components",
       {reference::kOctane,
        reference::kToluene,
        reference::kWater,
        reference::kBenzene,
        {{15, 1}, {1, 1}, {2, 1}}},
       {0.1, 0.2, 0.3, 0.15, 0.25},
       350.0},
      {"seven components",
       {reference::kSixComponents[0], reference::kSixComponents[1], reference::kSixComponents[2],
        reference::kSixComponents[3], reference::kSixComponents[4], reference::kSixComponents[5],
        reference::kWater},
       {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.4},
       kRoomK},
  };
  // A refused mixture first, so that the workspace holds what it left behind.
  std::vector<double> refusedX{0.5, 0.5}, refusedGamma(2);
  ASSERT_FALSE(UnifacGamma(MatrixOf({reference::kOctane, {{1, 2}, {17, -1}}}), refusedX, kRoomK,
                           refusedGamma));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GroupCountMatrix groups = MatrixOf(c.mixture);
    std::vector<double> x1 = c.x, x2 = c.x;
    std::vector<double> fast(c.x.size()), plain(c.x.size());
    ASSERT_TRUE(UnifacGamma(groups, x1, c.temperatureK, fast));
    ASSERT_TRUE(reference::UnifacGammaPlain(groups, x2, c.temperatureK, plain));
    for (std::size_t i = 0; i < fast.size(); ++i) EXPECT_EQ(Bits(fast[i]), Bits(plain[i])) << i;
  }
}

TEST_F(UnifacTest, RepeatedCallsAllocateNothing) {
  const GroupCountMatrix groups = MatrixOf(reference::kSixComponents);
  std::vector<double> x = reference::kSixFractions, gamma(x.size());
  ASSERT_TRUE(UnifacGamma(groups, x, kRoomK, gamma));  // grows the workspace once
  const long before = testing_support::HeapAllocations();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(UnifacGamma(groups, x, kRoomK + n, gamma));
  EXPECT_EQ(testing_support::HeapAllocations(), before);
}

}  // namespace
}  // namespace solvexa
