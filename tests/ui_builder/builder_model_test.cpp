// The builder's row model: the rows an edit starts from and the row changes
// the subgroup list makes.
#include "ui/builder/builder_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvexa {
namespace {

std::vector<BuilderRowValue> Rows(std::initializer_list<BuilderRowValue> rows) { return rows; }

TEST(RowsOfGroupText, TakesThePairsInTheOrderOfTheText) {
  struct Case {
    const char* groups;
    std::vector<BuilderRowValue> expected;
  };
  const std::vector<Case> cases = {
      {"12,1;10,5;", Rows({{12, "1"}, {10, "5"}})},
      {"", {}},
      {"17,1", {}},  // pairs are counted by their ";"
      {"1,1;2,1;3,1;4,1;5,1;6,1;7,1;8,1;9,1;",
       Rows({{1, "1"}, {2, "1"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "1"}, {7, "1"}, {8, "1"}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RowsOfGroupText(c.groups).Values(), c.expected) << c.groups;
  }
}

TEST(BuilderRows, RowsMoveUpWhenOneGoesAndRefuseANinth) {
  BuilderRows rows;
  for (int s = 1; s <= kBuilderRows; ++s) ASSERT_TRUE(rows.Append(s));
  EXPECT_TRUE(rows.Full());
  EXPECT_FALSE(rows.Append(9));
  EXPECT_EQ(rows.RowOf(9), -1);

  rows.SetCount(3, "7");
  rows.Remove(2);
  rows.Remove(kBuilderRows);  // no such row
  EXPECT_EQ(rows.Size(), kBuilderRows - 1);
  EXPECT_EQ(rows.RowOf(3), -1);
  EXPECT_EQ(rows.At(2), (BuilderRowValue{4, "7"}));
  EXPECT_EQ(rows.RowOf(8), kBuilderRows - 2);
  EXPECT_TRUE(rows.Append(9));
  EXPECT_EQ(rows.RowOf(9), kBuilderRows - 1);
}

}  // namespace
}  // namespace solvexa
