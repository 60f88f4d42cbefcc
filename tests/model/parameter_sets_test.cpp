// The revised and UNIFAC 2.0 sets: their numbers as the published files
// give them, the model with each set against UNIFAC written out afresh in
// its textbook group form from those files, a published example of the
// revision, the choice of a set by name and the warning text of a missing
// pair.
#include "model/parameter_sets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reference/mixtures.h"

namespace solvexa {
namespace {

using reference::Composition;
using reference::MatrixOf;

// The shared files when they are there, else the checked-in copy (which a
// test compares with them).
std::filesystem::path ParameterFile(const char* name) {
  std::filesystem::path shared = std::filesystem::path(SOLVEXA_SHARED_PARAMETERS) / name;
  if (std::filesystem::exists(shared)) return shared;
  return std::filesystem::path(SOLVEXA_PARAMETER_COPY) / name;
}

std::vector<std::vector<double>> ReadRows(const char* name) {
  std::ifstream in(ParameterFile(name));
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::vector<double>& row = rows.emplace_back();
    std::string field;
    while (std::getline(fields, field, '\t')) row.push_back(std::strtod(field.c_str(), nullptr));
  }
  return rows;
}

// A set's numbers as read from its files: subgroup s has main group
// main[s], R[s], Q[s]; a[k][m] is the published a_km (the files hold it
// transposed).
struct FileSet {
  std::vector<int> main;
  std::vector<double> R, Q;
  std::vector<std::vector<double>> a;
};

FileSet ReadSet(const char* table) {
  FileSet set;
  set.main.assign(kSubgroupCount + 1, 0);
  set.R.assign(kSubgroupCount + 1, 0.0);
  set.Q.assign(kSubgroupCount + 1, 0.0);
  // Rows: No, Name, MainGroup, R, Q; the name reads as 0.
  for (const std::vector<double>& row : ReadRows("revised-subgroups.tsv")) {
    const auto s = static_cast<std::size_t>(row[0]);
    set.main[s] = static_cast<int>(row[2]);
    set.R[s] = row[3];
    set.Q[s] = row[4];
  }
  const std::vector<std::vector<double>> cells = ReadRows(table);
  set.a.assign(kMainGroupCount + 1, std::vector<double>(kMainGroupCount + 1, 0.0));
  for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
    for (std::size_t m = 1; m <= kMainGroupCount; ++m) set.a[m][k] = cells[k - 1][m - 1];
  }
  return set;
}

// ln Gamma_k of the groups `groups` (subgroup numbers) at group mole
// fractions X: Q_k [1 - ln(sum_m theta_m Psi_mk) - sum_m theta_m Psi_km /
// sum_n theta_n Psi_nm], Psi_mn = exp(-a_mn / T).
std::vector<double> LnGroupGammas(const FileSet& set, const std::vector<int>& groups,
                                  const std::vector<double>& X, double t) {
  const std::size_t n = groups.size();
  std::vector<double> theta(n);
  double sum = 0;
  for (std::size_t m = 0; m < n; ++m) sum += set.Q[static_cast<std::size_t>(groups[m])] * X[m];
  for (std::size_t m = 0; m < n; ++m)
    theta[m] = set.Q[static_cast<std::size_t>(groups[m])] * X[m] / sum;
  auto psi = [&](std::size_t m, std::size_t k) {
    return std::exp(
        -set.a[static_cast<std::size_t>(set.main[static_cast<std::size_t>(groups[m])])]
              [static_cast<std::size_t>(set.main[static_cast<std::size_t>(groups[k])])] /
        t);
  };
  std::vector<double> lnGamma(n);
  for (std::size_t k = 0; k < n; ++k) {
    double first = 0;
    for (std::size_t m = 0; m < n; ++m) first += theta[m] * psi(m, k);
    double second = 0;
    for (std::size_t m = 0; m < n; ++m) {
      double below = 0;
      for (std::size_t j = 0; j < n; ++j) below += theta[j] * psi(j, m);
      second += theta[m] * psi(k, m) / below;
    }
    lnGamma[k] = set.Q[static_cast<std::size_t>(groups[k])] * (1 - std::log(first) - second);
  }
  return lnGamma;
}

// The activity coefficients by the textbook route: the combinatorial part
// from volume and surface fractions, the residual part from each group's
// ln Gamma in the mixture and in the pure component.
std::vector<double> TextbookGammas(const FileSet& set, const std::vector<Composition>& mixture,
                                   const std::vector<double>& x, double t) {
  std::vector<int> groups;
  for (const Composition& c : mixture) {
    for (const auto& [s, count] : c) {
      if (std::find(groups.begin(), groups.end(), s) == groups.end()) groups.push_back(s);
    }
  }
  const std::size_t nc = mixture.size();
  const std::size_t ng = groups.size();
  std::vector<std::vector<double>> nu(nc, std::vector<double>(ng, 0.0));
  std::vector<double> r(nc), q(nc);
  for (std::size_t i = 0; i < nc; ++i) {
    for (const auto& [s, count] : mixture[i]) {
      const auto k =
          static_cast<std::size_t>(std::find(groups.begin(), groups.end(), s) - groups.begin());
      nu[i][k] += count;
      r[i] += count * set.R[static_cast<std::size_t>(s)];
      q[i] += count * set.Q[static_cast<std::size_t>(s)];
    }
  }
  double sumR = 0, sumQ = 0;
  for (std::size_t i = 0; i < nc; ++i) {
    sumR += r[i] * x[i];
    sumQ += q[i] * x[i];
  }
  std::vector<double> X(ng);
  double total = 0;
  for (std::size_t i = 0; i < nc; ++i) {
    for (std::size_t k = 0; k < ng; ++k) {
      X[k] += x[i] * nu[i][k];
      total += x[i] * nu[i][k];
    }
  }
  for (double& value : X) value /= total;
  const std::vector<double> lnMixture = LnGroupGammas(set, groups, X, t);
  std::vector<double> gamma(nc);
  for (std::size_t i = 0; i < nc; ++i) {
    const double phi = r[i] / sumR;  // Phi_i / x_i
    const double th = q[i] / sumQ;   // theta_i / x_i
    const double lnC = 1 - phi + std::log(phi) - 5 * q[i] * (1 - phi / th + std::log(phi / th));
    std::vector<double> pure(ng);
    double own = 0;
    for (std::size_t k = 0; k < ng; ++k) own += nu[i][k];
    for (std::size_t k = 0; k < ng; ++k) pure[k] = nu[i][k] / own;
    const std::vector<double> lnPure = LnGroupGammas(set, groups, pure, t);
    double lnR = 0;
    for (std::size_t k = 0; k < ng; ++k) {
      if (nu[i][k] != 0) lnR += nu[i][k] * (lnMixture[k] - lnPure[k]);
    }
    gamma[i] = std::exp(lnC + lnR);
  }
  return gamma;
}

TEST(ParameterSetsTest, SetsHoldTheirPublishedNumbers) {
  struct Case {
    const ParameterSet* set;
    const char* table;
    int unpublished;  // cells off the diagonal without a published value
  };
  const Case cases[] = {{&RevisedParameters(), "revised-interaction-table.tsv", 690},
                        {&Unifac2Parameters(), "unifac2-interaction-table.tsv", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set->name);
    const FileSet file = ReadSet(c.table);
    int unpublished = 0;
    for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
      for (std::size_t m = 1; m <= kMainGroupCount; ++m) {
        ASSERT_EQ(c.set->interaction[k][m], file.a[m][k]) << k << ", " << m;
        unpublished += c.set->published[k][m] ? 0 : 1;
        EXPECT_EQ(c.set->published[k][m], c.set->interaction[k][m] != 9000.0);
      }
    }
    EXPECT_EQ(unpublished, c.unpublished);
    // The revision's R and Q differ from the program's own (held in single
    // precision) in three rows: CCl R, furfural Q, SiH R; the main groups
    // are the same throughout.
    std::vector<int> differ;
    for (std::size_t s = 1; s <= kSubgroupCount; ++s) {
      EXPECT_EQ(c.set->subgroups[s].mainGroup, SubgroupTable[s].MainGroup) << s;
      EXPECT_EQ(c.set->subgroups[s].R, file.R[s]) << s;
      EXPECT_EQ(c.set->subgroups[s].Q, file.Q[s]) << s;
      if (static_cast<float>(c.set->subgroups[s].R) != SubgroupTable[s].R ||
          static_cast<float>(c.set->subgroups[s].Q) != SubgroupTable[s].Q)
        differ.push_back(static_cast<int>(s));
    }
    EXPECT_EQ(differ, (std::vector<int>{47, 62, 80}));
  }
}

// Random mixtures of two to four components of random subgroups, most of
// them resting on cells where the revision, UNIFAC 2.0 and the program's
// own table differ: the model with each set agrees with the textbook route
// over the files to 1e-12 relative.
TEST(ParameterSetsTest, ModelAgreesWithTheTextbookRouteOverTheFiles) {
  struct Case {
    const ParameterSet* set;
    const char* table;
  };
  const Case cases[] = {{&RevisedParameters(), "revised-interaction-table.tsv"},
                        {&Unifac2Parameters(), "unifac2-interaction-table.tsv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set->name);
    const FileSet file = ReadSet(c.table);
    std::mt19937 random(2025);
    std::uniform_int_distribution<int> subgroup(1, kSubgroupCount), count(1, 3), size(2, 4);
    std::uniform_real_distribution<double> fraction(0.05, 1.0), temperature(280.0, 420.0);
    int onDifferentCells = 0;
    int computed = 0;
    for (int trial = 0; trial < 400; ++trial) {
      std::vector<Composition> mixture(static_cast<std::size_t>(size(random)));
      for (Composition& component : mixture) {
        component = {{subgroup(random), count(random)}, {subgroup(random), count(random)}};
        if (component[0].first == component[1].first) component.pop_back();
        if (component.size() == 1 && component[0].first == 4) component[0].first = 1;  // Q(C) = 0
      }
      std::vector<double> x(mixture.size());
      for (double& xi : x) xi = fraction(random);
      double sum = 0;
      for (const double xi : x) sum += xi;
      for (double& xi : x) xi /= sum;
      const double t = temperature(random);
      const GroupCountMatrix groups = MatrixOf(mixture);
      std::vector<double> modelX = x, gamma(x.size());
      if (!UnifacGamma(*c.set, groups, modelX, t, gamma)) continue;
      ++computed;
      bool different = false;
      for (std::size_t i = 0; i < mixture.size() && !different; ++i) {
        for (std::size_t j = 0; j < mixture.size() && !different; ++j) {
          for (const auto& [s1, n1] : mixture[i]) {
            for (const auto& [s2, n2] : mixture[j]) {
              const auto k =
                  static_cast<std::size_t>(SubgroupTable[static_cast<std::size_t>(s1)].MainGroup);
              const auto m =
                  static_cast<std::size_t>(SubgroupTable[static_cast<std::size_t>(s2)].MainGroup);
              different =
                  different || c.set->interaction[k][m] != StandardParameters().interaction[k][m];
            }
          }
        }
      }
      onDifferentCells += different ? 1 : 0;
      const std::vector<double> expected = TextbookGammas(file, mixture, x, t);
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (expected[i] > 1e100) continue;  // the model caps an overflowing gamma
        EXPECT_NEAR(gamma[i], expected[i], 1e-12 * expected[i]) << "trial " << trial << ", " << i;
      }
    }
    EXPECT_GT(computed, 380);
    EXPECT_GT(onDifferentCells, 300);
  }
}

// A published example computed with the current revision: n-hexane and
// 2-butanone, x = 0.5 each, at 333.15 K, gamma = 1.4276025835 and
// 1.3646545010 (the UNIFAC example of the documentation of the Python
// library thermo, whose original-UNIFAC tables the revised set is
// transcribed from).
TEST(ParameterSetsTest, RevisedSetGivesThePublishedExample) {
  const GroupCountMatrix groups = MatrixOf({{{1, 2}, {2, 4}}, {{1, 1}, {2, 1}, {19, 1}}});
  std::vector<double> x{0.5, 0.5}, gamma(2);
  ASSERT_TRUE(UnifacGamma(RevisedParameters(), groups, x, 333.15, gamma));
  EXPECT_NEAR(gamma[0], 1.4276025835, 1e-10);
  EXPECT_NEAR(gamma[1], 1.3646545010, 1e-10);
}

TEST(ParameterSetsTest, SetsAreFoundByTheirExactName) {
  EXPECT_EQ(FindParameterSet("standard"), &StandardParameters());
  EXPECT_EQ(FindParameterSet("revised"), &RevisedParameters());
  EXPECT_EQ(FindParameterSet("unifac2"), &Unifac2Parameters());
  for (const char* refused : {"", "Standard", "UNIFAC2", "unifac 2", "revised ", "original"}) {
    EXPECT_EQ(FindParameterSet(refused), nullptr) << '\'' << refused << '\'';
  }
  EXPECT_EQ(ParameterSetNames("|"), "standard|revised|unifac2");
}

// Acrylonitrile (one ACRY, main group 36) and benzene (six ACH, main group
// 3): a missing pair in the program's own table and in the revision,
// published in UNIFAC 2.0.
TEST(ParameterSetsTest, MissingPairsAreNamedInTheWarning) {
  const GroupCountMatrix groups = MatrixOf({{{69, 1}}, reference::kBenzene});
  EXPECT_EQ(MissingPairsWarning(MissingPairs(StandardParameters(), groups)),
            "no published parameter for the main groups ACH and ACRY (3 and 36): the result is "
            "not reliable");
  EXPECT_TRUE(MissingPairs(Unifac2Parameters(), groups).empty());
  EXPECT_EQ(MissingPairsWarning({}), "");
  const MainGroupPair two[] = {{1, 36}, {3, 36}};
  EXPECT_EQ(MissingPairsText(two), "CH2 and ACRY (1 and 36), ACH and ACRY (3 and 36)");
}

// The mask route of the batch names the same pairs as MissingPairs, for
// random mixtures under each set.
TEST(ParameterSetsTest, MaskRouteNamesTheSamePairs) {
  std::mt19937 random(36);
  std::uniform_int_distribution<int> subgroup(1, kSubgroupCount), count(0, 2), size(1, 5);
  for (const ParameterSet* set : ParameterSets()) {
    SCOPED_TRACE(set->name);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<Composition> mixture(static_cast<std::size_t>(size(random)));
      for (Composition& c : mixture) {
        c = {{subgroup(random), count(random)}, {subgroup(random), count(random)}};
        if (c[0].first == c[1].first) c.pop_back();
      }
      const GroupCountMatrix groups = MatrixOf(mixture);
      EXPECT_EQ(MissingPairsAmong(*set, MainGroupsPresent(*set, groups)),
                MissingPairs(*set, groups))
          << trial;
    }
  }
}

}  // namespace
}  // namespace solvexa
