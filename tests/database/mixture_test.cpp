// The group count matrix of a mixture: its columns are the subgroups of all
// components in ascending order, a later pair of a subgroup in a component
// replaces an earlier one, pairs outside the table are left out, and a
// matrix filled again, of another shape or the same, holds nothing of the
// mixture before.
#include "database/mixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace {

using solvexa::GroupCountMatrix;
using solvexa::GroupPair;

using Components = std::vector<std::vector<GroupPair>>;
// Row 0 (the subgroups) and then one row of counts a component, columns 1..ng.
using Rows = std::vector<std::vector<int>>;

Rows RowsOf(const GroupCountMatrix& matrix) {
  Rows rows;
  for (int i = 0; i <= matrix.Components(); ++i) {
    std::vector<int>& row = rows.emplace_back();
    for (int k = 1; k <= matrix.Columns(); ++k) row.push_back(matrix(i, k));
  }
  return rows;
}

GroupCountMatrix Filled(const Components& components, GroupCountMatrix matrix = {}) {
  std::vector<std::span<const GroupPair>> spans(components.begin(), components.end());
  solvexa::FillGroupCountMatrix(spans, matrix);
  return matrix;
}

TEST(MixtureMatrix, ColumnsAreTheSubgroupsOfAllComponentsInAscendingOrder) {
  struct Case {
    const char* name;
    Components components;
    Rows rows;
  };
  const Case cases[] = {
      {"n-octane/toluene",
       {{{1, 2}, {2, 6}}, {{10, 5}, {12, 1}}},
       {{1, 2, 10, 12}, {2, 6, 0, 0}, {0, 0, 5, 1}}},
      {"pairs out of order, shared subgroups",
       {{{12, 1}, {1, 3}}, {{84, 2}, {1, 1}, {63, 4}, {64, 5}}},
       {{1, 12, 63, 64, 84}, {3, 1, 0, 0, 0}, {1, 0, 4, 5, 2}}},
      {"a later pair of a subgroup replaces an earlier one", {{{2, 1}, {2, 7}}}, {{2}, {7}}},
      {"subgroup 0 and subgroups outside 1..84 are no pairs",
       {{{0, 3}, {5, 1}, {85, 2}, {-1, 1}}, {{0, 0}}},
       {{5}, {1}, {0}}},
      {"a count of 0 still makes a column", {{{9, 0}}, {{3, 1}}}, {{3, 9}, {0, 0}, {1, 0}}},
      {"no pairs", {{}, {}}, {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowsOf(Filled(c.components)), c.rows) << c.name;
    EXPECT_EQ(RowsOf(solvexa::MatrixOfPairs(c.components)), c.rows) << c.name;
  }
}

TEST(MixtureMatrix, FilledAgainHoldsOnlyTheNewMixture) {
  const Components octaneToluene{{{1, 2}, {2, 6}}, {{10, 5}, {12, 1}}};
  const Components others[] = {
      {{{1, 1}, {2, 1}, {15, 1}}, {{17, 1}}},             // another mixture of the same shape
      {{{10, 6}}, {{1, 2}, {2, 6}}, {{12, 1}, {13, 2}}},  // more components
      {{{2, 3}}},                                         // fewer components, fewer columns
  };
  for (const Components& other : others) {
    const GroupCountMatrix reused = Filled(other, Filled(octaneToluene));
    EXPECT_EQ(RowsOf(reused), RowsOf(Filled(other)));
    EXPECT_EQ(RowsOf(Filled(octaneToluene, reused)), RowsOf(Filled(octaneToluene)));
  }
}

}  // namespace
