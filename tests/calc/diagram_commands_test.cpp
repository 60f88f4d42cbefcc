// The calculator's --sweep, --tsweep and --screen: each row agrees with the
// single-point calculation of the same mixture, the grids and headers, the
// published n-hexane / 2-butanone ends, refused points, the two output
// formats, and the arguments that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/calc/calculator.h"
#include "database/library.h"
#include "tests/support/calculator_run.h"

namespace fs = std::filesystem;

namespace {

// A group text is a run of "number,count;" pairs: n-hexane is two of subgroup 1 and four of
// subgroup 2.
constexpr const char* kHexane = "1,2;2,4;";
constexpr const char* kButanone = "1,1;2,1;19,1;";
constexpr const char* kWater = "17,1;";

using solvexa::testsupport::Table;
using Result = solvexa::testsupport::CalcResult;

class DiagramCommandsTest : public solvexa::testsupport::CalculatorRunTest {
 protected:
  DiagramCommandsTest() : CalculatorRunTest("solvexa-diagram-test") {}
};

// The activity coefficients the one-mixture form prints for these fractions.
std::vector<std::string> SinglePoint(const DiagramCommandsTest& t,
                                     const std::vector<std::string>& components,
                                     const std::vector<std::string>& fractions,
                                     const std::string& temperature) {
  (void)t;
  // Seventeen significant digits are enough to tell any two doubles apart, so comparing these
  // cells as text is as strict as comparing the numbers themselves. After the options come the
  // temperature and then component and fraction in turn.
  std::vector<std::string> args = {"--precision", "17", temperature};
  for (std::size_t i = 0; i < components.size(); ++i) {
    args.push_back(components[i]);
    args.push_back(fractions[i]);
  }
  // The directory handed over is the shared temporary one, not a fixture's folder. The callers
  // pass group texts, so no component depends on a database being there.
  const Result r = solvexa::testsupport::RunCalc(args, fs::temp_directory_path());
  // A function that returns a value cannot use ASSERT_EQ, so a failed run is recorded here and the
  // function carries on with whatever rows were printed.
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> gammas;
  // Each row is component, fraction, coefficient. With at(), a shorter row throws instead of being
  // read past its end.
  for (const auto& row : Table(r.out)) gammas.push_back(row.at(2));
  return gammas;
}

// The fraction cells printed by the sweep are fed back, as text, into the one-mixture form, and
// both must print the same coefficients digit for digit. This works only while the printed
// fractions are exact; with steps of 1/3 the rescaling could shift the last digits.
TEST_F(DiagramCommandsTest, SweepRowsAreTheSinglePointCalculations) {
  // Steps of 1/8 and 1/4 are exact binary fractions that sum to exactly 1,
  // so the one-mixture form's normalisation leaves them unchanged.
  struct Case {
    std::vector<std::string> components;
    std::string steps;
    // Two components give steps + 1 rows, so 8 gives 9. Three give (steps + 1)(steps + 2) / 2, so
    // 4 gives 5 * 6 / 2 = 15.
    std::size_t rows;
  };
  const Case cases[] = {
      {{kHexane, kButanone}, "8", 9},
      {{kHexane, kButanone, kWater}, "4", 15},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--precision", "17", "--sweep", c.steps, "333.15"};
    args.insert(args.end(), c.components.begin(), c.components.end());
    const Result r = Calc(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto table = Table(r.out);
    ASSERT_EQ(table.size(), c.rows + 1);
    const std::size_t nc = c.components.size();
    for (std::size_t k = 1; k < table.size(); ++k) {
      const auto& row = table[k];
      // For each component there is a fraction, a coefficient and its logarithm, and one gE_RT
      // closes the row: 7 cells for two components, 10 for three.
      ASSERT_EQ(row.size(), 3 * nc + 1);
      const std::vector<std::string> x(row.begin(), row.begin() + static_cast<long>(nc));
      const std::vector<std::string> gammas(row.begin() + static_cast<long>(nc),
                                            row.begin() + static_cast<long>(2 * nc));
      // Only the middle block of coefficients is compared, since the one-mixture rows read here
      // supply no logarithms or gE_RT to set against the rest.
      EXPECT_EQ(gammas, SinglePoint(*this, c.components, x, "333.15")) << "row " << k;
    }
  }
}

TEST_F(DiagramCommandsTest, BinarySweepHeaderGridAndPublishedEnds) {
  const Result r = Calc({"--sweep", "100", "333.15", kHexane, kButanone});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = Table(r.out);
  // The header and the 101 points from 0/100 to 100/100.
  ASSERT_EQ(table.size(), 102u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"x1", "x2", "gamma1", "gamma2", "ln_gamma1",
                                                "ln_gamma2", "gE_RT"}));
  // x1 = 0 and x1 = 1 print as 0, never as the model's 1e-120 stand-in.
  EXPECT_EQ(table[1][0], "0");
  EXPECT_EQ(table[1][1], "1");
  // In the first row component 1 is infinitely dilute in pure component 2, so its coefficient is
  // the limiting value; the last row gives the same limit for component 2.
  EXPECT_EQ(table[1][2], "3.566");  // gamma-infinity of n-hexane, 3.56600
  EXPECT_EQ(table[101][0], "1");
  EXPECT_EQ(table[101][1], "0");
  EXPECT_EQ(table[101][3], "4.3285");  // of 2-butanone, 4.32850
  // Behind the header, row k + 1 holds x1 = k / 100, so row 51 is 50 / 100 and row 8 is 7 / 100.
  EXPECT_EQ(table[51][0], "0.5");
  EXPECT_EQ(table[8][0], "0.07");  // 7 / 100
}

TEST_F(DiagramCommandsTest, TernarySweepCoversTheTriangleFromItsIntegers) {
  const Result r = Calc({"--sweep", "3", "298.15", kHexane, kButanone, kWater});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = Table(r.out);
  // Three steps give 4 * 5 / 2 = 10 points, and the header makes eleven.
  ASSERT_EQ(table.size(), 11u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"x1", "x2", "x3", "gamma1", "gamma2", "gamma3",
                                                "ln_gamma1", "ln_gamma2", "ln_gamma3", "gE_RT"}));
  // x1 changes slowest, x2 runs from 0 to what x1 leaves, and x3 takes the remainder: with i = 1
  // and j = 2 of 3 the row is 1/3, 2/3, 0. Zeros and ones must print exactly, while thirds show
  // six digits.
  const std::vector<std::vector<std::string>> grid = {{"0", "0", "1"},
                                                      {"0", "0.333333", "0.666667"},
                                                      {"0", "0.666667", "0.333333"},
                                                      {"0", "1", "0"},
                                                      {"0.333333", "0", "0.666667"},
                                                      {"0.333333", "0.333333", "0.333333"},
                                                      {"0.333333", "0.666667", "0"},
                                                      {"0.666667", "0", "0.333333"},
                                                      {"0.666667", "0.333333", "0"},
                                                      {"1", "0", "0"}};
  for (std::size_t k = 0; k < grid.size(); ++k) {
    EXPECT_EQ(std::vector<std::string>(table[k + 1].begin(), table[k + 1].begin() + 3), grid[k]);
  }
}

TEST_F(DiagramCommandsTest, TemperatureSweepInTheChosenUnit) {
  // The unit applies to both limits and to the printed T column. Two steps from 40 to 80 are 20
  // apart, giving three rows after the header.
  const Result r = Calc({"--unit", "C", "--tsweep", "2", "40", "80", kHexane, kButanone});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto table = Table(r.out);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0], (std::vector<std::string>{"T", "gamma1_inf", "gamma2_inf"}));
  EXPECT_EQ(table[1][0], "40");
  EXPECT_EQ(table[2][0], "60");
  EXPECT_EQ(table[3][0], "80");
  // 60 °C is 333.15 K: the ends of the composition sweep there.
  EXPECT_EQ(table[2][1], "3.566");
  EXPECT_EQ(table[2][2], "4.3285");
}

TEST_F(DiagramCommandsTest, RefusedPointsShowADashAndFailTheRun) {
  // Water and HCOO have no parameter: below about 12 K the model refuses them.
  const Result t = Calc({"--tsweep", "2", "10", "16", kWater, "24,1;"});
  // Status 1 means the table was printed but has gaps. Refused arguments give 2 and no table at
  // all.
  EXPECT_EQ(t.status, 1);
  const auto table = Table(t.out);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1], (std::vector<std::string>{"10", "-", "-"}));
  EXPECT_NE(table[3][1], "-");
  EXPECT_NE(t.err.find("1 of 3 points cannot be computed"), std::string::npos) << t.err;

  // One step leaves just the two pure ends. A refused row keeps its composition and shows five
  // dashes: two coefficients, two logarithms and gE_RT.
  const Result s = Calc({"--sweep", "1", "10", kWater, "24,1;"});
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(Table(s.out)[1], (std::vector<std::string>{"0", "1", "-", "-", "-", "-", "-"}));
}

// At 1 K the model's coefficients of ethanol and water leave the range of
// a double: what overflows (or underflows to 0) is never printed, the run
// fails and its message names the first such number.
TEST_F(DiagramCommandsTest, NumbersOutsideTheRangeOfADoubleAreReasonsNotResults) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--sweep", "4", "1", "15,1;1,1;2,1;", kWater},
       "1 of 5 points cannot be computed (shown as \"-\"); the first: gamma2 underflows to 0 at "
       "x1 = 1"},
      {{"--tsweep", "3", "1", "2", "15,1;1,1;2,1;", kWater},
       "4 of 4 points cannot be computed (shown as \"-\"); the first: gamma2_inf underflows to 0 "
       "at T = 1"},
      {{"--screen", "1", "15,1;1,1;2,1;", kWater},
       "solvents cannot be computed (shown as \"-\"); "
       "the first: selectivity overflows in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Result r = Calc(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    for (const auto& row : Table(r.out)) {
      for (const std::string& field : row) {
        EXPECT_TRUE(field != "inf" && field != "-inf" && field != "nan") << r.out;
      }
    }
  }
}

TEST_F(DiagramCommandsTest, ScreenRanksTheDatabaseAndQuotesNamesInCsv) {
  WriteDatabase({{"water", kWater},
                 {"broken", "x"},
                 {"2-butanone", kButanone},
                 {"1,2-ethanediol", "2,2;14,2;"},
                 {"n-hexane", kHexane}});
  const Result r = Calc({"--format", "csv", "--screen", "298.15", "n-hexane", "10,6;"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The database's five and every library compound are candidates, the
  // library's water listed once, as the database's; A and B (n-hexane of
  // the database and of the library, benzene of the library by its groups)
  // are not their own solvents. Those outside the parameter table are
  // skipped and counted.
  std::size_t inside = 0;
  for (const solvexa::LibraryCompound& c : solvexa::LibraryCompounds()) {
    if (!c.groups.empty()) ++inside;
  }
  const std::size_t library = solvexa::LibraryCompounds().size();
  const std::size_t candidates = 5 + library - 1 - 3;
  const std::size_t skipped = 1 + library - inside;
  EXPECT_NE(r.err.find(std::to_string(skipped) + " of " + std::to_string(candidates) +
                       " compounds skipped"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("\nwater,"), std::string::npos);
  for (const char* absent :
       {"Water (library)", "\nn-hexane,", "N-hexane (library)", "Benzene (library)"})
    EXPECT_EQ(r.out.find(absent), std::string::npos) << absent;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "solvent,gammaA_inf,gammaB_inf,selectivity,capacity\r\n");
  EXPECT_NE(r.out.find("\"1,2-ethanediol\","), std::string::npos);
  // Every line ends CR LF; the rows come by falling selectivity.
  std::vector<double> selectivity;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    const std::size_t end = line.rfind(',');
    const std::size_t begin = line.rfind(',', end - 1);
    selectivity.push_back(std::stod(line.substr(begin + 1, end - begin - 1)));
  }
  for (std::size_t k = 1; k < selectivity.size(); ++k)
    EXPECT_GE(selectivity[k - 1], selectivity[k]);
  // Ranked, not ranked and skipped make up the candidates.
  const std::size_t said = r.err.find(" solvents not ranked");
  ASSERT_NE(said, std::string::npos) << r.err;
  const std::size_t from = r.err.rfind('\n', said) + 1;
  const std::size_t unranked =
      std::stoul(r.err.substr(from + std::string("solvexa-calc: ").size()));
  EXPECT_EQ(selectivity.size() + unranked + skipped, candidates);
  EXPECT_GT(selectivity.size(), 240u);
}

TEST_F(DiagramCommandsTest, BadArgumentsAreRefused) {
  // The cases cover step counts that are zero, fractional, not numeric or too large, with a lower
  // ceiling for three components than for two; too few or too many components; bad temperatures;
  // an unknown name and format; and modes that cannot be combined. In the first --tsweep case a
  // group text falls where the upper temperature belongs.
  const std::vector<std::vector<std::string>> refused = {
      {"--sweep", "0", "300", kHexane, kButanone},
      {"--sweep", "1.5", "300", kHexane, kButanone},
      {"--sweep", "x", "300", kHexane, kButanone},
      {"--sweep", "100001", "300", kHexane, kButanone},
      {"--sweep", "1001", "300", kHexane, kButanone, kWater},
      {"--sweep", "10", "300", kHexane},
      {"--sweep", "10", "300", kHexane, kButanone, kWater, kWater},
      {"--sweep", "10", "-1", kHexane, kButanone},
      {"--sweep", "10", "300", kHexane, "nonesuch"},
      {"--tsweep", "10", "300", kHexane, kButanone},
      {"--tsweep", "10", "300", "0", kHexane, kButanone},
      {"--screen", "300", kHexane},
      {"--format", "xls", "--sweep", "10", "300", kHexane, kButanone},
      {"--sweep", "--screen", "300", kHexane, kButanone},
      {"--batch", "--sweep", "10", "300", kHexane, kButanone},
  };
  for (const auto& args : refused) {
    // The joined arguments serve only to name the failing case in the messages.
    std::string joined;
    for (const auto& a : args) joined += a + ' ';
    const Result r = Calc(args);
    // Status 2 goes with an empty standard output, so a script never receives part of a table from
    // a command that was refused.
    EXPECT_EQ(r.status, 2) << joined;
    EXPECT_TRUE(r.out.empty()) << joined;
    EXPECT_NE(r.err.find("solvexa-calc: "), std::string::npos) << joined;
  }
}

}  // namespace
