// The builder's plain rules: row texts, group text order, the count box
// filter and corrections, the totals, the name test and the step decision.
#include "ui/builder/builder_rules.h"
#include "ui/builder/group_text.h"

#include "model/parameter_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace solvexa {
namespace {

// The builder's rules are checked here as plain functions, with no window open. The tests run
// tables of cases through them, comparing returned texts, codes and enum values with literals. The
// first test loads the parameter tables itself, since its row texts come from them; the group text
// and totals tests pass their row texts in directly. The name test fills a small component store,
// because a name is judged against the names already in it.
TEST(RowTextsFor, GivesTheDisplayFormsOfTheSubgroupTable) {
  InitParameters();
  struct Case {
    int subgroup;
    const char *subNum, *groupName, *mainNum, *r, *q;
  };
  // The expected texts keep their padding: numbers have a leading blank and no zero before the
  // point, and group names are filled to ten characters.
  const Case cases[] = {
      {1, " 1", "CH3       ", " 1", " .9011", " .848"},
      {2, " 2", "CH2       ", " 1", " .6744", " .54"},
      {17, " 17", "H2O       ", " 7", " .92", " 1.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subgroup);
    const SubgroupRowTexts t = RowTextsFor(c.subgroup);
    EXPECT_EQ(t.subNum, c.subNum);
    EXPECT_EQ(t.groupName, c.groupName);
    EXPECT_EQ(t.mainNum, c.mainNum);
    EXPECT_EQ(t.r, c.r);
    EXPECT_EQ(t.q, c.q);
  }
  // Subgroup numbers run from 1 to 84, so these values lie just outside both ends and must give
  // empty texts.
  for (int outside : {0, 85, -1}) EXPECT_TRUE(RowTextsFor(outside).subNum.isEmpty()) << outside;
}

// Subgroup numbers count from 1 and array places from 0, so 17 sets place 16. The braces start the
// array as false. The numbers must lie within 1 to kSubgroupCount, as nothing here checks them.
std::array<bool, kSubgroupCount> Selection(std::initializer_list<int> subgroups) {
  std::array<bool, kSubgroupCount> selected{};
  for (int s : subgroups) selected[static_cast<std::size_t>(s - 1)] = true;
  return selected;
}

TEST(GroupTextOf, PairsFollowTheSubgroupNumberNotTheRows) {
  struct Case {
    const char* name;
    std::vector<BuilderRow> rows;
    std::array<bool, kSubgroupCount> selected;
    std::string expected;
  };
  // A pair needs both a row and a selection. In the second case row 12 stands above row 10, yet
  // the text is "10,5;12,1;", because the pairs follow the subgroup numbers.
  const Case cases[] = {
      {"one row", {{" 17", "1"}}, Selection({17}), "17,1;"},
      {"rows 12 above 10", {{" 12", "1"}, {" 10", "5"}}, Selection({10, 12}), "10,5;12,1;"},
      {"n-octane", {{" 1", "2"}, {" 2", "6"}}, Selection({1, 2}), "1,2;2,6;"},
      {"count kept as typed, trimmed", {{" 1", "02 "}}, Selection({1}), "1,02;"},
      {"same subgroup twice: upper row counts", {{" 5", "3"}, {" 5", "7"}}, Selection({5}), "5,3;"},
      {"selected without row adds nothing", {{" 1", "1"}}, Selection({1, 40}), "1,1;"},
      {"row without selection adds nothing", {{" 1", "1"}, {" 2", "4"}}, Selection({2}), "2,4;"},
      {"no rows", {}, Selection({}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupTextOf(c.rows, c.selected), c.expected) << c.name;
  }
}

TEST(CountKeyFilter, PassesDigitsAndBackspaceAndZeroOnlyAfterANonZeroCount) {
  struct Case {
    int code;
    const char* text;
    int expected;
  };
  // The filter returns the code to let a key through and 0 to swallow it. A typed zero depends on
  // the text so far: after "10" it passes, after "" or "00" it does not.
  const Case cases[] = {
      {'1', "", '1'},  {'9', "12", '9'}, {8, "", 8},    {8, "5", 8},
      {'0', "1", '0'}, {'0', "10", '0'}, {'0', "", 0},  {'0', "0", 0},
      {'0', "00", 0},  {'a', "1", 0},    {'-', "1", 0}, {'.', "1", 0},
      {' ', "1", 0},   {'E', "1", 0},    {3, "1", 0},   {22, "1", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountKeyFilter(c.code, c.text), c.expected) << c.code << " on \"" << c.text << '"';
  }
}

TEST(CountCorrections, ResetBelowOneAndSpinStopsAtTheLimits) {
  // The value decides, not the length: "000" needs the reset, while "01" already counts as one.
  for (const char* below : {"", "0", "00", "000"}) EXPECT_TRUE(CountNeedsReset(below)) << below;
  for (const char* fine : {"1", "01", "999"}) EXPECT_FALSE(CountNeedsReset(fine)) << fine;

  struct Case {
    const char* text;
    const char *up, *down;
  };
  // Spinning reads the text as a number, so "05" becomes "6" or "4" without its zero, and an empty
  // text spins up to "1". Spinning down leaves a text at or below one as it is, even an empty one.
  const Case cases[] = {
      {"1", "2", "1"}, {"5", "6", "4"}, {"998", "999", "997"}, {"999", "999", "998"},
      {"", "1", ""},   {"0", "1", "0"}, {"05", "6", "4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpinUpText(c.text), c.up) << c.text;
    EXPECT_EQ(SpinDownText(c.text), c.down) << c.text;
  }
}

TEST(TotalsOf, SumsInSinglePrecisionShownWithTheTotalsMask) {
  struct Case {
    const char* name;
    std::vector<RQRowTexts> rows;
    const char *r, *q;
  };
  // For two CH3 and six CH2, R is 2 x 0.9011 + 6 x 0.6744 = 5.8486 and Q is 2 x 0.848 + 6 x 0.54 =
  // 4.936. Unlike the row texts, totals show a zero before the point, and a whole total ends in
  // the bare point.
  const Case cases[] = {
      {"no rows", {}, "0.", "0."},
      {"CH3", {{" .9011", " .848", "1"}}, "0.9011", "0.848"},
      {"CH3 x2 + CH2 x6", {{" .9011", " .848", "2"}, {" .6744", " .54", "6"}}, "5.8486", "4.936"},
      {"empty count is 0", {{" .9011", " .848", ""}}, "0.", "0."},
      {"whole total keeps its point", {{" .5", " 1.4", "2"}}, "1.", "2.8"},
  };
  for (const Case& c : cases) {
    const RQTotalsText t = TotalsOf(c.rows);
    EXPECT_EQ(t.r, c.r) << c.name;
    EXPECT_EQ(t.q, c.q) << c.name;
  }
}

TEST(CheckNewName, RefusesBlankAndNamesInUseCaseSensitively) {
  ComponentStore store;
  ASSERT_EQ(store.AddComponent("water", "17,1;"), StoreStatus::kOk);
  struct Case {
    const char* typed;
    NameCheck expected;
  };
  const Case cases[] = {
      {"", NameCheck::kBlank},         {"    ", NameCheck::kBlank},
      {"water", NameCheck::kInUse},    {" water ", NameCheck::kInUse},
      {"Water", NameCheck::kAccepted}, {"water2", NameCheck::kAccepted},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckNewName(c.typed, store), c.expected) << c.typed;

  // The same name passes against an empty store, so the refusal above comes from the stored record
  // and not from the name itself.
  const ComponentStore empty;
  EXPECT_EQ(CheckNewName("water", empty), NameCheck::kAccepted);
}

TEST(NextBuilderStep, FollowsTheResultCodesOfBothSteps) {
  struct Case {
    int nameCode, subgroupCode;
    BuilderStep expected;
  };
  // The code 1 moves forward from the name step but back from the subgroup step, so the two codes
  // are not interchangeable. A step that gave no result is passed as -1.
  const Case cases[] = {
      {0, -1, BuilderStep::kEnd},           // Cancel in the name step
      {1, -1, BuilderStep::kSubgroupStep},  // Next in the name step
      {-1, 0, BuilderStep::kEnd},           // Cancel in the subgroup step
      {-1, 1, BuilderStep::kNameStep},      // Back
      {-1, 2, BuilderStep::kEnd},           // stored
      {-1, -1, BuilderStep::kEnd},          // hidden without a choice
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextBuilderStep(c.nameCode, c.subgroupCode), c.expected)
        << c.nameCode << ", " << c.subgroupCode;
  }
}

}  // namespace
}  // namespace solvexa
