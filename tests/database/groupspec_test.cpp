// Counting, cutting and parsing group texts.
#include "database/groupspec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvexa {
namespace {

TEST(GroupSpec, ParsesTexts) {
  struct Case {
    const char* text;
    int pairs;                       // CountGroupPairs
    std::int16_t flag;               // ParseGroups
    std::vector<GroupPair> columns;  // the table after the parse
  } const cases[] = {
      {"10,6;", 1, 0, {{10, 6}}},
      {"1,1;10,5;13,1;", 3, 0, {{1, 1}, {10, 5}, {13, 1}}},
      {"", 0, -1, {}},
      {"     ", 0, -1, {}},
      {"0,5;", 1, -1, {{0, 0}}},
      {"abc", 0, -1, {}},
      // The pair is read, but the table made from the count has no column for it.
      {"10,6", 0, -1, {}},
      // One character left after a pair ends the parse and is ignored.
      {"10,6;x", 1, 0, {{10, 6}}},
      {"10,6;3", 1, 0, {{10, 6}}},
      {"10,6;;", 2, 0, {{10, 6}, {0, 0}}},
      // Neither the subgroup range nor the count's sign is the parser's business.
      {"10,0;", 1, 0, {{10, 0}}},
      {"90,1;", 1, 0, {{90, 1}}},
      {"10,-2;", 1, 0, {{10, -2}}},
      // Counts and subgroups are rounded to 16 bits, halves to even.
      {"10,2.5;", 1, 0, {{10, 2}}},
      {"10,3.5;", 1, 0, {{10, 4}}},
      {"0.4,1;", 1, -1, {{0, 0}}},
      {"40000,1;", 1, -1, {{0, 0}}},
      {"10,40000;", 1, -1, {{0, 0}}},
      {"10,1e999;", 1, -1, {{0, 0}}},
      {"32767,-32768;", 1, 0, {{32767, -32768}}},
      // A failure keeps the columns stored before it.
      {"1,2;0,3;", 2, -1, {{1, 2}, {0, 0}}},
      {"1,2;2,6;40000,1;", 3, -1, {{1, 2}, {2, 6}, {0, 0}}},
      {"  17,1;  ", 1, 0, {{17, 1}}},
      // Spaces inside are the leading number's: a space before a number is skipped.
      {"10, 6; 12 ,1;", 2, 0, {{10, 6}, {12, 1}}},
      // A missing count reads as 0; a missing comma loses the rest of the text.
      {"10,;", 1, 0, {{10, 0}}},
      {"10;", 1, 0, {{10, 0}}},
      // The count is what sizes the table: more pairs than ";" fail.
      {"1,1;2,2", 1, -1, {{1, 1}}},
      // A trailing character that is two bytes in UTF-8 is still one character.
      {"10,6;\u00E9", 1, 0, {{10, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(CountGroupPairs(c.text), c.pairs);
    std::vector<GroupPair> table(static_cast<std::size_t>(CountGroupPairs(c.text)));
    std::int16_t flag = 99;
    ParseGroups(flag, c.text, table);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(table, c.columns);

    const ParsedGroupSpec read = ReadGroupSpec(c.text);
    EXPECT_EQ(read.errorFlag, c.flag);
    EXPECT_EQ(read.columns, c.columns);
  }
}

TEST(GroupSpec, ReadsAStoredTextPaddedToItsField) {
  const std::string stored = "1,2;2,6;" + std::string(36, ' ');
  const ParsedGroupSpec read = ReadGroupSpec(stored);
  EXPECT_EQ(read.errorFlag, 0);
  EXPECT_EQ(read.columns, (std::vector<GroupPair>{{1, 2}, {2, 6}}));
}

// The longest texts the system is given (a batch line of a megabyte): the
// parse looks at each character a bounded number of times, whatever the
// shape of the text, so its work grows with the length, not its square.
TEST(GroupSpec, ParseWorkGrowsWithTheLengthOfTheText) {
  constexpr std::size_t kBytes = 1'000'000;
  const auto repeat = [](const std::string& piece, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    std::int16_t flag;
  } const cases[] = {
      {"pairs", repeat("10,6;", kBytes), 0},
      {"spaces inside the pairs", repeat("10,     6    ;  ", kBytes), 0},
      {"no delimiter after a pair", "1,2;" + std::string(kBytes, 'x'), -1},
      {"no semicolon", "1," + std::string(kBytes, '7'), -1},
      {"semicolons only", "1,2;" + std::string(kBytes, ';'), -1},
      {"continuation bytes", "1,2;" + std::string(kBytes, '\x80'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GroupPair> table(static_cast<std::size_t>(CountGroupPairs(c.text)));
    std::int16_t flag = 99;
    const std::size_t examined = ParseGroupsCounted(flag, c.text, table);
    EXPECT_EQ(flag, c.flag);
    EXPECT_LE(examined, 3 * c.text.size());
  }
  // Every pair of the long text was read.
  const std::string pairs = repeat("1,1;2,6;", kBytes);
  const ParsedGroupSpec read = ReadGroupSpec(pairs);
  EXPECT_EQ(read.errorFlag, 0);
  ASSERT_EQ(read.columns.size(), kBytes / 4);
  EXPECT_EQ(read.columns.back(), (GroupPair{2, 6}));
}

TEST(GroupSpec, StripThroughCutsUpToAndIncludingTheDelimiter) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* left;
  } const cases[] = {
      {"10,6;", ",", "6;"}, {"10", ",", ""},      {"", ";", ""},      {"10,6;12,1;", ";", "12,1;"},
      {";", ";", ""},       {"ab,,c", ",,", "c"}, {"abc", "", "abc"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    StripThrough(text, c.delimiter);
    EXPECT_EQ(text, c.left) << '"' << c.text << "\" through \"" << c.delimiter << '"';
  }
}

}  // namespace
}  // namespace solvexa
