// Solvent screening and the infinite-dilution table: every gamma-infinity is
// the end point of the pair's own composition sweep, the table is sorted by
// selectivity, and candidates outside the parameter table are skipped and
// counted.
#include "database/screening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/library.h"
#include "database/mixture.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa {
namespace {

// Group texts are "subgroup,count;" pairs, so this one is two of subgroup 1 and four of subgroup
// 2. Hexane is passed as solute A and benzene as solute B, which fixes the direction of every
// selectivity below.
const NamedComponent kHexane{"n-hexane", "1,2;2,4;"};
const NamedComponent kBenzene{"benzene", "10,6;"};

class ScreeningTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the parameters are set up before any test
  // calls the model.
  static void SetUpTestSuite() { InitParameters(); }
};

// gamma of the first component at x1 = 0 of the pair's own sweep.
double SweepEnd(const NamedComponent& solute, const NamedComponent& solvent, double t) {
  // The solute must come first: gamma[0] belongs to the first text, and the front of the sweep is
  // the point where that component's fraction is 0.
  const std::vector<std::string> groups = {solute.groups, solvent.groups};
  const GroupMatrixResult m = MatrixOfGroupTexts(groups);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
  // used in a function returning double.
  EXPECT_TRUE(m.ok());
  return SweepComposition(m.matrix, t, 10).front().gamma[0];
}

TEST_F(ScreeningTest, RanksCandidatesByTheirPairsOwnInfiniteDilution) {
  // Three of the seven are skipped: "x" and "" hold no complete pair and fail to parse, while
  // "4,1;" parses and is refused only later. Four rows remain.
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
    // The rows are sorted, so their position says nothing about the candidate; row.solvent is the
    // index into the list as it was passed in.
    const NamedComponent& solvent = candidates[row.solvent];
    SCOPED_TRACE(solvent.name);
    // Compared with EXPECT_EQ, not a tolerance: the screening has to reproduce the two-component
    // sweep exactly, so a change that merely reorders the arithmetic can fail here.
    EXPECT_EQ(row.gammaA, SweepEnd(kHexane, solvent, 298.15));
    EXPECT_EQ(row.gammaB, SweepEnd(kBenzene, solvent, 298.15));
    // With gammaA = 10 and gammaB = 2 the selectivity is 5 and the capacity 0.5; a solvent that
    // holds B well has a small gammaB, which raises both.
    EXPECT_EQ(row.selectivity, row.gammaA / row.gammaB);
    EXPECT_EQ(row.capacity, 1.0 / row.gammaB);
    if (k > 0) {
      // Highest selectivity first; equal neighbours are allowed.
      EXPECT_GE(s.rows[k - 1].selectivity, row.selectivity);
    }
  }
  // Polar solvents hold the aromatic better than the alkane.
  EXPECT_GT(s.rows.front().selectivity, 1.0);
}

TEST_F(ScreeningTest, RefusesAPairWhoseGroupTextDoesNotParse) {
  // No candidates are needed, since the status depends on the two solutes alone.
  const std::vector<NamedComponent> none;
  EXPECT_EQ(ScreenSolvents({"a", "x"}, kBenzene, none, 298.15).status, ScreeningStatus::kBadA);
  EXPECT_EQ(ScreenSolvents(kHexane, {"b", ""}, none, 298.15).status, ScreeningStatus::kBadB);
}

TEST_F(ScreeningTest, TableHoldsEachComponentInEachOther) {
  // The third component cannot be parsed, so row 2 and column 2 have no values except on the
  // diagonal.
  const std::vector<NamedComponent> components = {kHexane, kBenzene, {"broken", "x"}};
  const DilutionTable table = InfiniteDilutionTable(components, 330.0);
  ASSERT_EQ(table.size, 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i == j) {
        // Holds for the broken component too: at(2, 2) is 1.0 although its text has no groups.
        EXPECT_EQ(table.at(i, j), 1.0);
      } else {
        // Both sides may be empty, and two empty values compare equal, so this alone would pass if
        // nothing were calculated. The checks after the loop pin one real value and two empty
        // ones.
        EXPECT_EQ(table.at(i, j), InfiniteDilutionIn(components[i], components[j], 330.0));
      }
    }
  }
  // The first index is the solute and the second the solvent: this is hexane at infinite dilution
  // in benzene.
  EXPECT_EQ(table.at(0, 1), SweepEnd(kHexane, kBenzene, 330.0));
  EXPECT_FALSE(table.at(0, 2).has_value());
  EXPECT_FALSE(table.at(2, 1).has_value());
}

// Marks a melting or boiling point as unknown. NaN compares unequal even to itself, so tests for
// it need std::isnan.
constexpr double kNone = NAN;

// The three fields are assigned after CandidateOf and replace whatever it put there, so a point
// left out is unknown.
SolventCandidate Candidate(const char* name, const char* groups, double meltingK = kNone,
                           double boilingK = kNone, const char* cas = "") {
  SolventCandidate c = CandidateOf(name, groups);
  c.meltingPointK = meltingK;
  c.boilingPointK = boilingK;
  c.cas = cas;
  return c;
}

const SolventCandidate kHexaneSolute = Candidate("N-hexane", "1,2;2,4;", kNone, kNone, "110-54-3");
const SolventCandidate kBenzeneSolute = Candidate("Benzene", "10,6;", kNone, kNone, "71-43-2");

TEST_F(ScreeningTest, StateByMeltingAndBoilingPoint) {
  struct Case {
    double meltingK;
    double boilingK;
    SolventState state;
  };
  // At 300 K both limits are inclusive: melting at exactly 300.0 is solid, boiling at exactly
  // 300.0 is gas. An unknown point rules nothing out, so a candidate with neither counts as
  // liquid.
  const Case cases[] = {
      {kNone, kNone, SolventState::kLiquid}, {250.0, 350.0, SolventState::kLiquid},
      {300.0, 350.0, SolventState::kSolid},  {310.0, kNone, SolventState::kSolid},
      {250.0, 300.0, SolventState::kGas},    {kNone, 290.0, SolventState::kGas},
      {kNone, 300.5, SolventState::kLiquid}, {299.9, kNone, SolventState::kLiquid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateAt(Candidate("s", "17,1;", c.meltingK, c.boilingK), 300.0), c.state)
        << c.meltingK << ", " << c.boilingK;
  }
}

// Water and ethanol are liquid, the solid and the gas are not ranked;
// acrylonitrile (ACRY, main group 36) has no published parameter with
// benzene's ACH in the program's own table, and one in UNIFAC 2.0. With
// `all`, the rows not ranked follow the ranked ones in the candidates' order.
TEST_F(ScreeningTest, OnlyLiquidsWithPublishedPairsAreRanked) {
  const std::vector<SolventCandidate> candidates = {
      Candidate("acrylonitrile", "69,1;", 189.5, 350.5),
      Candidate("water", "17,1;", 273.15, 373.15),
      Candidate("a solid", "1,2;2,20;", 310.0, 600.0),
      Candidate("ethanol", "1,1;2,1;15,1;"),
      Candidate("a gas", "1,2;", 90.0, 184.6),
  };
  const Screening ranked =
      ScreenSolvents(kHexaneSolute, kBenzeneSolute, candidates, 298.15, ScreeningOptions{});
  // Water and ethanol; the other three are counted in `unranked` but get no row.
  ASSERT_EQ(ranked.rows.size(), 2u);
  EXPECT_EQ(ranked.unranked, 3);
  for (const ScreeningRow& row : ranked.rows) EXPECT_TRUE(row.ranked);

  const Screening all = ScreenSolvents(kHexaneSolute, kBenzeneSolute, candidates, 298.15,
                                       ScreeningOptions{&StandardParameters(), true});
  ASSERT_EQ(all.rows.size(), 5u);
  // Rows 0 and 1 are the ranked ones, so rows 2 to 4 are candidates 0, 2 and 4.
  EXPECT_EQ(all.rows[2].solvent, 0u);
  EXPECT_FALSE(all.rows[2].ranked);
  EXPECT_EQ(all.rows[2].missingPairs, (std::vector<MainGroupPair>{{3, 36}}));
  // The selectivity stays 0 for an unranked row, while gammaB is still calculated despite the
  // missing pair.
  EXPECT_EQ(all.rows[2].selectivity, 0.0);
  EXPECT_EQ(all.rows[2].gammaB, InfiniteDilutionIn({"", "10,6;"}, {"", "69,1;"}, 298.15));
  EXPECT_EQ(UnrankedReason(all.rows[2]), "no published parameter for ACH and ACRY (3 and 36)");
  EXPECT_EQ(UnrankedReason(all.rows[3]), "solid at T");
  EXPECT_EQ(UnrankedReason(all.rows[4]), "gas at T");
  EXPECT_EQ(UnrankedReason(all.rows[0]), "");

  const Screening unifac2 = ScreenSolvents(kHexaneSolute, kBenzeneSolute, candidates, 298.15,
                                           ScreeningOptions{&Unifac2Parameters(), false});
  // Acrylonitrile joins water and ethanol; the solid and the gas stay out, as their state does not
  // depend on the parameter set.
  ASSERT_EQ(unifac2.rows.size(), 3u);
  bool acrylonitrile = false;
  for (const ScreeningRow& row : unifac2.rows) {
    // Records that the row was met, as the check below would otherwise pass without running.
    acrylonitrile = acrylonitrile || row.solvent == 0;
    if (row.solvent == 0) {
      EXPECT_EQ(row.gammaB,
                InfiniteDilutionIn({"", "10,6;"}, {"", "69,1;"}, 298.15, Unifac2Parameters()));
    }
  }
  EXPECT_TRUE(acrylonitrile);
}

TEST_F(ScreeningTest, SolutesAreNeverTheirOwnSolvents) {
  // The second entry has no CAS number and another name, so equal groups alone are enough to
  // exclude a solute, whatever the order of the pairs.
  const std::vector<SolventCandidate> candidates = {
      Candidate("n-HEXANE", "1,2;2,4;"),                      // A by name, any case
      Candidate("hexane from the database", "2,4;1,2;"),      // A's groups in another order
      Candidate("benzol", "10,6;", kNone, kNone, "71-43-2"),  // B by groups and CAS
      Candidate("water", "17,1;"),
  };
  const Screening s = ScreenSolvents(kHexaneSolute, kBenzeneSolute, candidates, 298.15,
                                     ScreeningOptions{&StandardParameters(), true});
  // Solutes are counted apart and get no row, even when unranked rows are asked for.
  EXPECT_EQ(s.solutes, 3);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].solvent, 3u);
}

TEST_F(ScreeningTest, ADatabaseComponentThatIsALibraryCompoundIsListedOnce) {
  const LibraryCompound* benzene = FindLibraryCompound("Benzene");
  const LibraryCompound* toluene = FindLibraryCompound("Toluene");
  ASSERT_NE(benzene, nullptr);
  ASSERT_NE(toluene, nullptr);
  const LibraryCompound library[] = {*benzene, *toluene};
  // Merging is stricter than excluding solutes: without a matching name, both groups and CAS must
  // agree. The last two entries each meet only one of these conditions.
  const std::vector<SolventCandidate> database = {
      Candidate("BENZENE", "10,6;"),                                    // by name
      Candidate("my toluene", "12,1;10,5;", kNone, kNone, "108-88-3"),  // by groups and CAS
      Candidate("not toluene", "10,6;", kNone, kNone, "108-88-3"),      // CAS, other groups
      Candidate("toluene without CAS", "10,5;12,1;"),                   // groups alone
  };
  const std::vector<SolventCandidate> candidates = SolventCandidates(database, library);
  ASSERT_EQ(candidates.size(), 4u);  // the database's four; both library compounds are among them
  // The entry was built without a CAS number or temperatures; matching by name fills them in from
  // the library compound.
  EXPECT_EQ(candidates[0].cas, "71-43-2");
  EXPECT_EQ(candidates[0].boilingPointK, benzene->normalBoilingPointK);
  EXPECT_EQ(candidates[0].meltingPointK, benzene->normalMeltingPointK);
  EXPECT_EQ(candidates[1].boilingPointK, toluene->normalBoilingPointK);
  // The two entries that match no compound keep their unknown boiling points.
  EXPECT_TRUE(std::isnan(candidates[2].boilingPointK));
  EXPECT_TRUE(std::isnan(candidates[3].boilingPointK));
  for (const SolventCandidate& c : candidates) EXPECT_FALSE(c.library) << c.name;

  const std::vector<SolventCandidate> others = {Candidate("toluene without CAS", "10,5;12,1;")};
  const std::vector<SolventCandidate> withLibrary = SolventCandidates(others, library);
  // One database entry, then both library compounds in library order: Toluene is not absorbed by
  // the entry that shares only its groups.
  ASSERT_EQ(withLibrary.size(), 3u);
  EXPECT_TRUE(withLibrary[1].library);
  EXPECT_EQ(withLibrary[1].name, "Benzene");
}

// n-hexane and benzene over the whole library at 298.15 K: at least 240
// liquid solvents ranked, none resting on a missing pair, sorted by
// selectivity, each gamma-infinity the pair's own two-component
// calculation at x = 0.
TEST_F(ScreeningTest, LibraryScreeningOfHexaneAndBenzene) {
  // With an empty database the candidates come from the library alone.
  const std::vector<SolventCandidate> candidates = SolventCandidates({}, LibraryCompounds());
  const Screening s =
      ScreenSolvents(kHexaneSolute, kBenzeneSolute, candidates, 298.15, ScreeningOptions{});
  EXPECT_GE(s.rows.size(), 240u);
  for (std::size_t k = 0; k < s.rows.size(); ++k) {
    const ScreeningRow& row = s.rows[k];
    const SolventCandidate& solvent = candidates[row.solvent];
    SCOPED_TRACE(solvent.name);
    EXPECT_EQ(StateAt(solvent, 298.15), SolventState::kLiquid);
    for (const char* solute : {"1,2;2,4;", "10,6;"}) {
      const std::vector<std::string> groups = {solute, solvent.groups};
      // Checked for each solute separately, because a pair missing with either one would keep the
      // solvent out of the ranking.
      EXPECT_TRUE(MissingPairs(StandardParameters(), MatrixOfGroupTexts(groups).matrix).empty());
    }
    // The names are left empty because SweepEnd reads only the groups.
    EXPECT_EQ(row.gammaA, SweepEnd({"", kHexaneSolute.groups}, {"", solvent.groups}, 298.15));
    EXPECT_EQ(row.gammaB, SweepEnd({"", kBenzeneSolute.groups}, {"", solvent.groups}, 298.15));
    if (k > 0) {
      EXPECT_GE(s.rows[k - 1].selectivity, row.selectivity);
    }
  }
}

}  // namespace
}  // namespace solvexa
