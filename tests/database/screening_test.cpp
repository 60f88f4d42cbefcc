// Solvent screening and the infinite-dilution table: every gamma-infinity is
// the end point of the pair's own composition sweep, the table is sorted by
// selectivity, and candidates outside the parameter table are skipped and
// counted.
#include "database/screening.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa {
namespace {

const NamedComponent kHexane{"n-hexane", "1,2;2,4;"};
const NamedComponent kBenzene{"benzene", "10,6;"};

class ScreeningTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
};

// gamma of the first component at x1 = 0 of the pair's own sweep.
double SweepEnd(const NamedComponent& solute, const NamedComponent& solvent, double t) {
  const std::vector<std::string> groups = {solute.groups, solvent.groups};
  const GroupMatrixResult m = MatrixOfGroupTexts(groups);
  EXPECT_TRUE(m.ok());
  return SweepComposition(m.matrix, t, 10).front().gamma[0];
}

TEST_F(ScreeningTest, RanksCandidatesByTheirPairsOwnInfiniteDilution) {
  const std::vector<NamedComponent> candidates = {
      {"water", "17,1;"},        {"not a group text", "x"},        {"ethanol", "1,1;2,1;15,1;"},
      {"outside the table", ""}, {"refused by the model", "4,1;"}, {"2-butanone", "1,1;2,1;19,1;"},
      {"acetonitrile", "41,1;"},
  };
  const Screening s = ScreenSolvents(kHexane, kBenzene, candidates, 298.15);
  ASSERT_EQ(s.status, ScreeningStatus::kOk);
  EXPECT_EQ(s.skipped, 3);
  ASSERT_EQ(s.rows.size(), 4u);
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    const ScreeningRow& row = s.rows[k];
    const NamedComponent& solvent = candidates[row.solvent];
    SCOPED_TRACE(solvent.name);
    EXPECT_EQ(row.gammaA, SweepEnd(kHexane, solvent, 298.15));
    EXPECT_EQ(row.gammaB, SweepEnd(kBenzene, solvent, 298.15));
    EXPECT_EQ(row.selectivity, row.gammaA / row.gammaB);
    EXPECT_EQ(row.capacity, 1.0 / row.gammaB);
    if (k > 0) {
      EXPECT_GE(s.rows[k - 1].selectivity, row.selectivity);
    }
  }
  // Polar solvents hold the aromatic better than the alkane.
  EXPECT_GT(s.rows.front().selectivity, 1.0);
}

TEST_F(ScreeningTest, RefusesAPairWhoseGroupTextDoesNotParse) {
  const std::vector<NamedComponent> none;
  EXPECT_EQ(ScreenSolvents({"a", "x"}, kBenzene, none, 298.15).status, ScreeningStatus::kBadA);
  EXPECT_EQ(ScreenSolvents(kHexane, {"b", ""}, none, 298.15).status, ScreeningStatus::kBadB);
}

TEST_F(ScreeningTest, TableHoldsEachComponentInEachOther) {
  const std::vector<NamedComponent> components = {kHexane, kBenzene, {"broken", "x"}};
  const DilutionTable table = InfiniteDilutionTable(components, 330.0);
  ASSERT_EQ(table.size, 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == j) {
        EXPECT_EQ(table.at(i, j), 1.0);
      } else {
        EXPECT_EQ(table.at(i, j), InfiniteDilutionIn(components[i], components[j], 330.0));
      }
    }
  }
  EXPECT_EQ(table.at(0, 1), SweepEnd(kHexane, kBenzene, 330.0));
  EXPECT_FALSE(table.at(0, 2).has_value());
  EXPECT_FALSE(table.at(2, 1).has_value());
}

}  // namespace
}  // namespace solvexa
