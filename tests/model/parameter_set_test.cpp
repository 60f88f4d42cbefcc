// The parameter set as a value: the program's own table as a set, a changed
// set computed by the kernel exactly as the plain steps compute it, and the
// pairs of a mixture that rest on a cell never published.
#include "model/parameter_set.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "reference/mixtures.h"
#include "reference/unifac_plain.h"

namespace solvexa {
namespace {

using reference::MatrixOf;

TEST(ParameterSetTest, StandardSetHoldsTheProgramTablesExactly) {
  const ParameterSet& p = StandardParameters();
  EXPECT_EQ(p.name, "standard");
  for (std::size_t s = 1; s <= kSubgroupCount; ++s) {
    EXPECT_EQ(p.subgroups[s].mainGroup, SubgroupTable[s].MainGroup) << s;
    EXPECT_EQ(p.subgroups[s].R, static_cast<double>(SubgroupTable[s].R)) << s;
    EXPECT_EQ(p.subgroups[s].Q, static_cast<double>(SubgroupTable[s].Q)) << s;
  }
  int unpublished = 0;
  for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
    for (std::size_t m = 1; m <= kMainGroupCount; ++m) {
      EXPECT_EQ(p.interaction[k][m], static_cast<double>(InteractionTable[k][m]));
      EXPECT_EQ(p.published[k][m], InteractionTable[k][m] != NoParameter);
      unpublished += p.published[k][m] ? 0 : 1;
    }
  }
  EXPECT_EQ(unpublished, 1006);  // of the 1,806 off-diagonal cells
}

// Random mixtures of random subgroups: the kernel with a set whose cells and
// R, Q all differ from the program's table gives the plain steps' bits with
// that set, so the kernel reads the set it is given and nothing else.
TEST(ParameterSetTest, KernelComputesWithTheSetItIsGiven) {
  ParameterSet changed = StandardParameters();
  changed.name = "changed";
  std::mt19937 random(18);
  std::uniform_real_distribution<double> cell(-300.0, 900.0), scale(0.8, 1.2);
  for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
    for (std::size_t m = 1; m <= kMainGroupCount; ++m) {
      if (k != m) changed.interaction[k][m] = cell(random);
    }
  }
  for (std::size_t s = 1; s <= kSubgroupCount; ++s) {
    changed.subgroups[s].R *= scale(random);
    changed.subgroups[s].Q *= scale(random);
  }
  std::uniform_int_distribution<int> subgroup(1, kSubgroupCount), count(1, 3), components(2, 6);
  std::uniform_real_distribution<double> fraction(0.0, 1.0), temperature(260.0, 420.0);
  int differ = 0;
  for (int trial = 0; trial < 500; ++trial) {
    std::vector<reference::Composition> mixture(static_cast<std::size_t>(components(random)));
    for (auto& c : mixture) {
      c = {{subgroup(random), count(random)}, {subgroup(random), count(random)}};
      if (c[0].first == c[1].first) c.pop_back();
    }
    const GroupCountMatrix groups = MatrixOf(mixture);
    std::vector<double> x(mixture.size());
    for (double& xi : x) xi = fraction(random);
    const double t = temperature(random);
    std::vector<double> x1 = x, x2 = x, x3 = x;
    std::vector<double> fast(x.size()), plain(x.size()), standard(x.size());
    const bool computed = UnifacGamma(changed, groups, x1, t, fast);
    ASSERT_EQ(computed, reference::UnifacGammaPlain(changed, groups, x2, t, plain)) << trial;
    if (!computed) continue;
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(fast[i]), std::bit_cast<std::uint64_t>(plain[i]));
    }
    if (UnifacGamma(groups, x3, t, standard) && standard != fast) ++differ;
  }
  EXPECT_GT(differ, 400);
}

TEST(ParameterSetTest, SubgroupOutsideTheSetIsRefused) {
  ParameterSet partial = StandardParameters();
  partial.subgroups[17] = {};  // water's OH2 not in this set
  std::vector<double> x{0.5, 0.5}, gamma(2);
  EXPECT_FALSE(
      UnifacGamma(partial, MatrixOf({reference::kBenzene, reference::kWater}), x, 298.15, gamma));
}

TEST(ParameterSetTest, MissingPairsOfAMixture) {
  struct Case {
    const char* name;
    std::vector<reference::Composition> mixture;
    std::vector<MainGroupPair> missing;
  };
  const Case cases[] = {
      {"n-octane and toluene: all published", {reference::kOctane, reference::kToluene}, {}},
      // acrylonitrile is one ACRY group (main group 36); benzene six ACH (3)
      {"acrylonitrile and benzene", {{{69, 1}}, reference::kBenzene}, {{3, 36}}},
      {"acrylonitrile, benzene and CH2=CH",
       {{{69, 1}}, reference::kBenzene, {{1, 1}, {5, 1}}},
       {{2, 36}, {3, 36}}},
      {"a column no component carries is not present",
       {{{1, 2}, {2, 6}, {69, 0}}, reference::kBenzene},
       {}},
      {"one component: no pair", {{{69, 1}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MissingPairs(StandardParameters(), MatrixOf(c.mixture)), c.missing);
  }
}

}  // namespace
}  // namespace solvexa
