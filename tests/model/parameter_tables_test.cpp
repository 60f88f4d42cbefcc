// Checks the embedded UNIFAC tables against the figures of the published
// tables: the subgroup rows and their main groups, and the counts, extremes
// and telling rows and columns of the interaction parameters.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/parameter_tables.h"

namespace solvexa {
namespace {

// Fixture for the tests that run after InitParameters(), which is called once before the first of
// them. Main groups and subgroups are numbered from 1 and used directly as table indexes, so the
// loops below run from 1 up to and including the count.
class ParameterTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitParameters(); }
  // Row k, column m, in that order. The table is not symmetric: A(1, 7) is 300 while A(7, 1) is
  // 1318, so swapping the arguments reads a different parameter.
  static float A(int k, int m) {
    return InteractionTable[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)];
  }
};

std::string NameOf(int subgroup) {
  // Cuts the trailing spaces of the fixed-width name. For a field of spaces only, find_last_not_of
  // gives npos, and adding 1 wraps to 0, so the result is an empty string, which
  // SubgroupInvariants rejects.
  std::string_view padded = SubgroupTable[static_cast<std::size_t>(subgroup)].PaddedName();
  return std::string(padded.substr(0, padded.find_last_not_of(' ') + 1));
}

// The tables are constant data: complete before anything runs, with no
// filling step, and InitParameters() only checks them.
TEST(ParameterTables, CompleteWithoutInitParameters) {
  // A plain TEST in a suite of its own, so the fixture's InitParameters() is not run on its
  // behalf. The same row is read again after the call below to show that the call leaves it as it
  // was.
  EXPECT_EQ(SubgroupTable[17].MainGroup, 7);
  EXPECT_EQ(SubgroupTable[84].Q, 0.4657f);
  EXPECT_EQ(InteractionTable[1][2], -35.36f);
  EXPECT_EQ(InteractionTable[43][43], 0.0f);
  InitParameters();
  EXPECT_EQ(SubgroupTable[17].MainGroup, 7);
}

TEST_F(ParameterTablesTest, SubgroupRowsAsPublished) {
  struct Row {
    int number;
    const char* name;
    int mainGroup;
    float r, q;
  };
  // Rows that are easy to get wrong: the first and last, Q = 0, R exactly 1,
  // equal R with different Q, lower-case names and names with '=' or '-'.
  const Row rows[] = {
      {1, "CH3", 1, 0.9011f, 0.848f},     {4, "C", 1, 0.2195f, 0.0f},
      {15, "OH", 5, 1.0f, 1.2f},          {17, "H2O", 7, 0.92f, 1.4f},
      {26, "CH2O", 13, 0.9183f, 0.78f},   {27, "CH-O", 13, 0.6908f, 0.468f},
      {28, "FCH2O", 13, 0.9183f, 1.1f},   {62, "furfural", 30, 3.168f, 2.481f},
      {66, "CH=-C", 34, 1.292f, 1.088f},  {67, "C=", 34, 1.0613f, 0.784f},
      {69, "acry", 36, 2.3144f, 2.052f},  {70, "Cl-(C=-C)", 37, 0.791f, 0.724f},
      {72, "DMF-1", 39, 3.0856f, 2.736f}, {78, "SiH3", 42, 1.6035f, 1.2632f},
      {84, "SiO", 43, 1.1044f, 0.4657f},
  };
  // The floats are compared exactly, which works because the expected values are float literals
  // too. A double literal such as 0.9011 without the suffix would differ from the stored float and
  // fail.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    const SubgroupRecord& s = SubgroupTable[static_cast<std::size_t>(row.number)];
    EXPECT_EQ(NameOf(row.number), row.name);
    EXPECT_EQ(s.MainGroup, row.mainGroup);
    EXPECT_EQ(s.R, row.r);
    EXPECT_EQ(s.Q, row.q);
  }
  // Nine characters of name and one space: the padding belongs to what PaddedName() returns, and
  // NameOf() is what removes it.
  EXPECT_EQ(SubgroupTable[70].PaddedName(), "Cl-(C=-C) ");
}

TEST_F(ParameterTablesTest, SubgroupInvariants) {
  // The main group of every subgroup, in subgroup order, from the published
  // list of main groups and their subgroups.
  const int mainGroups[kSubgroupCount] = {
      1,  1,  1,  1,  2,  2,  2,  2,  2,  3,  3,  4,  4,  4,  5,  6,  7,  8,  9,  9,  10,
      11, 11, 12, 13, 13, 13, 13, 14, 14, 14, 15, 15, 15, 16, 16, 17, 18, 18, 18, 19, 19,
      20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 24, 25, 26, 26, 26, 27, 28, 29, 29, 30, 31,
      32, 33, 34, 34, 35, 36, 37, 38, 39, 39, 40, 40, 40, 41, 42, 42, 42, 42, 43, 43, 43};
  std::set<std::string> names;
  std::set<int> seenMain;
  for (int s = 1; s <= kSubgroupCount; ++s) {
    SCOPED_TRACE(s);
    const SubgroupRecord& row = SubgroupTable[static_cast<std::size_t>(s)];
    // The list above counts from 0 and the subgroups from 1. Subgroup 17, "H2O", is therefore
    // checked against entry 16, which is 7.
    EXPECT_EQ(row.MainGroup, mainGroups[s - 1]);
    seenMain.insert(row.MainGroup);
    const std::string name = NameOf(s);
    EXPECT_FALSE(name.empty());
    EXPECT_LT(name.size(), static_cast<std::size_t>(kSubgroupNameChars));  // none fills the field
    EXPECT_EQ(row.PaddedName().substr(name.size()).find_first_not_of(' '), std::string_view::npos);
    // insert() reports false in its second member when the name is already in the set, so two
    // subgroups sharing a name fail at the later one.
    EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
    EXPECT_GT(row.R, 0.0f);
    EXPECT_GE(row.Q, 0.0f);
    // Compares two truth values, so it fails both when subgroup 4 has a surface and when another
    // subgroup has lost its own.
    EXPECT_EQ(row.Q == 0.0f, s == 4);  // only "C" has no surface
  }
  // A set keeps each number once, so this size is reached only if no main group is left without a
  // subgroup.
  EXPECT_EQ(seenMain.size(), static_cast<std::size_t>(kMainGroupCount));
}

TEST_F(ParameterTablesTest, InteractionCountsAndSpecialCells) {
  int markers = 0;
  int pairs = 0;
  int negatives = 0;
  std::vector<std::pair<int, int>> zeros, nines;
  float maxValue = -1e9f, minValue = 1e9f;
  std::pair<int, int> maxAt, minAt;
  for (int k = 1; k <= kMainGroupCount; ++k) {
    EXPECT_EQ(A(k, k), 0.0f) << k;
    for (int m = 1; m <= kMainGroupCount; ++m) {
      const float a = A(k, m);
      // A missing parameter is marked in both directions or in neither. PairsWithParameters relies
      // on this, as it looks only at the cells above the diagonal.
      EXPECT_EQ(a == NoParameter, A(m, k) == NoParameter) << k << "," << m;
      if (a == NoParameter) {
        ++markers;
        continue;
      }
      // Counts a pair once, from its cell above the diagonal. The order of these steps matters:
      // cells holding 9999.999 are still counted as pairs here, before the branch below leaves
      // them out of the extremes.
      if (k < m) ++pairs;
      if (a < 0.0f) ++negatives;
      if (a == 0.0f && k != m) zeros.emplace_back(k, m);
      // Listed apart and skipped, since this value would otherwise hide the largest of the
      // remaining parameters, 6201.
      if (a == 9999.999f) {
        nines.emplace_back(k, m);
        continue;
      }
      // The strict comparison keeps the first cell in row order if a value occurs twice, so maxAt
      // and minAt do not depend on later equals.
      if (a > maxValue) maxValue = a, maxAt = {k, m};
      if (a < minValue) minValue = a, minAt = {k, m};
    }
  }
  // The counts fit together: 43 main groups give 43 × 42 = 1806 cells off the diagonal; less 1006
  // markers that leaves 800, two for each of the 400 pairs.
  EXPECT_EQ(markers, 1006);
  EXPECT_EQ(pairs, 400);
  // Zeros that are real parameters, not markers. The order is that of the loops, row by row, so a
  // reordering of the loops would break this comparison.
  EXPECT_EQ(zeros, (std::vector<std::pair<int, int>>{{7, 31}, {22, 23}, {23, 22}, {31, 7}}));
  EXPECT_EQ(nines, (std::vector<std::pair<int, int>>{{7, 11}, {8, 24}}));
  EXPECT_EQ(maxValue, 6201.0f);
  EXPECT_EQ(maxAt, std::make_pair(17, 9));

  // The older table revision has 263 negative cells and its minimum, -687.1,
  // at (31, 8). The SiH2 and SiO cells (main groups 42 and 43) it lacks come
  // from the later published revision, which adds three negative cells, one
  // of them the new minimum.
  EXPECT_EQ(negatives, 266);
  EXPECT_LT(A(42, 3), 0.0f);
  EXPECT_LT(A(42, 5), 0.0f);
  EXPECT_EQ(minValue, -2166.0f);
  EXPECT_EQ(minAt, std::make_pair(43, 42));
  float minOlder = 1e9f;
  for (int k = 1; k <= kMainGroupCount; ++k) {
    for (int m = 1; m <= kMainGroupCount; ++m) {
      // Leaves out the three negative cells of the later revision, 266 - 3 = 263, so the minimum
      // of the others can be compared with that of the older table.
      if ((k == 42 && (m == 3 || m == 5)) || (k == 43 && m == 42)) continue;
      if (A(k, m) < minOlder) minOlder = A(k, m);
    }
  }
  EXPECT_EQ(minOlder, -687.1f);
  EXPECT_EQ(A(31, 8), -687.1f);
}

TEST_F(ParameterTablesTest, PairsWithParameters) {
  // Partners above each main group that have a parameter; every other pair
  // of different main groups holds NoParameter in both cells.
  const std::vector<std::vector<int>> partners = {
      {},  // main group 1: all of 2..43, filled below
      {3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17,
       19, 20, 21, 22, 23, 24, 25, 26, 28, 34, 35, 37, 39, 41},
      {4,  5,  6,  7,  8,  9,  11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
       24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 37, 38, 39, 41, 42, 43},
      {5,  6,  7,  8,  9,  11, 13, 15, 16, 17, 18, 19, 20, 21, 23,
       24, 25, 26, 27, 28, 30, 31, 33, 35, 38, 39, 41, 42, 43},
      {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
       24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 37, 38, 39, 41, 42, 43},
      {7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
       21, 22, 23, 24, 25, 26, 28, 29, 33, 35, 37, 38, 39, 41},
      {8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21,
       22, 23, 24, 25, 26, 27, 28, 30, 31, 35, 36, 39, 41},
      {9, 11, 18, 24, 31, 41},
      {10, 11, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 32, 33, 34, 35, 37, 39, 41},
      {13, 21},
      {12, 13, 15, 17, 19, 20, 21, 22, 23, 24, 25, 26, 28, 30, 31, 32, 33, 35, 37, 41},
      {20, 23, 29, 41},
      {15, 20, 21, 22, 23, 24, 26, 28, 29, 31, 32, 33, 35, 37, 39, 41},
      {15, 16, 17, 24, 25, 29},
      {16, 24, 25, 41},
      {22, 23, 24, 25},
      {19, 21, 24, 25, 27, 31, 39, 41},
      {19, 20, 22, 23, 24},
      {21, 22, 23, 24, 25, 26, 28, 29, 34, 36, 37, 41},
      {21, 22, 23, 24, 33, 37, 41, 42, 43},
      {22, 23, 24, 25, 26, 28, 29, 33, 37, 41},
      {23, 24, 32, 35, 41},
      {24, 28, 30, 32, 35, 37, 41},
      {25, 26, 27, 28, 30, 32, 33, 35, 37, 38, 39, 41, 43},
      {26, 33, 41},
      {27, 31, 32, 33, 34, 37, 41},
      {},
      {37, 41},
      {35, 39},
      {},
      {35, 39},
      {41},
      {},
      {39},
      {39, 41},
      {41},
      {41},
      {},
      {},
      {},
      {},
      {43},
      {},
  };
  // Stops the test before the loop could index past the end of a list that is too short.
  ASSERT_EQ(partners.size(), static_cast<std::size_t>(kMainGroupCount));
  for (int k = 1; k <= kMainGroupCount; ++k) {
    // The list for main group k is at k - 1 and names only partners with a higher number. Main
    // group 10 has {13, 21}: A(10, 13) and A(10, 21) must hold parameters, while A(10, 11) must
    // hold NoParameter.
    std::set<int> expected(partners[static_cast<std::size_t>(k - 1)].begin(),
                           partners[static_cast<std::size_t>(k - 1)].end());
    if (k == 1) {
      for (int m = 2; m <= kMainGroupCount; ++m) expected.insert(m);
    }
    for (int m = k + 1; m <= kMainGroupCount; ++m) {
      EXPECT_EQ(A(k, m) != NoParameter, expected.count(m) == 1) << k << "," << m;
    }
  }
}

TEST_F(ParameterTablesTest, TellingRowsAndColumns) {
  using Line = std::array<float, kMainGroupCount>;
  // Both a row and a column are written out for main groups 1 and 7, which catches a transposed
  // table: the seventh entry here is A(1, 7) = 300, the seventh of column1 is A(7, 1) = 1318. The
  // 9000 entries of main group 7 fall on pairs that PairsWithParameters expects to have no
  // parameter, such as 7 with 12.
  const Line row1 = {0,       -35.36f, -11.12f, -69.7f, 156.4f,  16.51f,  300,     275.8f,  26.76f,
                     505.7f,  114.8f,  90.49f,  83.36f, -30.48f, 65.33f,  -83.9f,  1139,    -101.6f,
                     24.82f,  315.3f,  91.46f,  34.01f, 36.7f,   -78.45f, -141.3f, -32.69f, 5541,
                     -52.65f, -7.481f, -25.31f, 140,    128,     -31.52f, -72.88f, 50.49f,  -165.9f,
                     47.41f,  -5.132f, -31.95f, 147.3f, 529,     97.9f,   109.2f};
  const Line column1 = {0,       86.02f, 61.13f,  76.5f,   986.5f, 697.2f, 1318,   1333,   476.4f,
                        677,     232.1f, 741.4f,  251.5f,  391.5f, 255.7f, 206.6f, 920.7f, 287.77f,
                        597,     663.5f, 35.93f,  53.76f,  24.9f,  104.3f, 321.5f, 661.5f, 543,
                        153.6f,  184.4f, 354.55f, 3025,    335.8f, 479.5f, 298.9f, 526.5f, 689,
                        -4.189f, 125.8f, 485.3f,  -2.859f, 387.1f, 407.2f, 327};
  const Line row7 = {1318,    270.6f,  903.8f,    5695,    353.5f,  -181,     0,       -601.8f,
                     472.5f,  232.7f,  9999.999f, 9000,    -314.7f, -330.48f, -448.2f, -598.8f,
                     -367.8f, -332.9f, 242.8f,    -66.17f, 698.2f,  708.7f,   826.76f, 1201,
                     920.4f,  417.9f,  360.7f,    1081,    9000,    23.48f,   0,       9000,
                     9000,    9000,    -240,      386.6f,  9000,    9000,     -287.1f, 9000,
                     284.4f,  9000,    9000};
  const Line column7 = {300,     496.1f,  362.3f, 377.6f, -229.1f, 289.6f, 0,      324.5f,  -195.4f,
                        -257.3f, 14.42f,  9000,   540.5f, 48.89f,  168,    304,    -52.29f, 459,
                        112.6f,  -14.09f, 325.4f, 370.4f, 353.7f,  497.5f, 678.2f, 220.6f,  399.5f,
                        887.1f,  9000,    188,    0,      9000,    9000,   9000,   -139,    160.8f,
                        9000,    9000,    319,    9000,   -197.5f, 9000,   9000};
  for (int i = 1; i <= kMainGroupCount; ++i) {
    // The written-out lines count from 0, the main groups from 1.
    const auto at = static_cast<std::size_t>(i - 1);
    EXPECT_EQ(A(1, i), row1[at]) << "row 1, column " << i;
    EXPECT_EQ(A(i, 1), column1[at]) << "column 1, row " << i;
    EXPECT_EQ(A(7, i), row7[at]) << "row 7, column " << i;
    EXPECT_EQ(A(i, 7), column7[at]) << "column 7, row " << i;
  }
}

}  // namespace
}  // namespace solvexa
