// The calculator's liquid-liquid commands: --lle of a pair and of a ternary,
// --lle-curve with its critical row, as the core computes them, in the
// calculator's table forms (tabs or CSV), and their refusals.
#include "app/calc/lle_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/library.h"
#include "database/mixture.h"
#include "model/liquid_liquid.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "tests/support/calculator_run.h"

namespace solvexa::calc {
namespace {

using testsupport::CsvRecords;
using testsupport::Table;

class LleCommandsTest : public testsupport::CalculatorRunTest {
 protected:
  LleCommandsTest() : CalculatorRunTest("solvexa-lle-test") {}
  // Runs once before the first test of the suite, because the tests also call the model directly
  // in this process and not only through the calculator.
  static void SetUpTestSuite() { InitParameters(); }
};

// Builds the matrix for the direct calls to the model, with the group texts in the order of
// `names`, so that x1 refers to the first name. Each name must exist in the library, since the
// lookup result is dereferenced unchecked.
GroupCountMatrix LibraryMatrix(const std::vector<std::string>& names) {
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const std::string& n : names) texts.emplace_back(FindLibraryCompound(n)->groups);
  return MatrixOfGroupTexts(texts).matrix;
}

TEST_F(LleCommandsTest, PairPrintsBothLiquidsPoorerInTheFirstOneFirst) {
  const LiquidSplitOutcome core = BinaryLiquidSplit(LibraryMatrix({"1-butanol", "water"}), 298.15);
  // The split is dereferenced below, so the test has to stop here if the model finds none.
  ASSERT_TRUE(core.split);
  const auto r = Calc({"--precision", "12", "--lle", "298.15", "1-butanol", "water"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = Table(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"phase", "1-butanol", "water"}));
  EXPECT_EQ(rows[1][0], "L1");
  EXPECT_EQ(rows[2][0], "L2");
  // A fraction below 1 printed with 12 significant digits is off by at most 5e-13, which leaves
  // room within 1e-12. Fewer digits would fail on rounding alone.
  EXPECT_NEAR(std::stod(rows[1][1]), core.split->x1First, 1e-12);
  EXPECT_NEAR(std::stod(rows[2][1]), core.split->x1Second, 1e-12);
  EXPECT_NEAR(std::stod(rows[1][2]), 1 - core.split->x1First, 1e-12);

  // Given the other way round, L1 is still the liquid poorer in the first.
  const auto swapped =
      Calc({"--precision", "12", "--lle", "25", "water", "1-butanol", "--unit", "C"});
  ASSERT_EQ(swapped.status, kExitOk) << swapped.err;
  const auto s = Table(swapped.out);
  EXPECT_EQ(s[0], (std::vector<std::string>{"phase", "water", "1-butanol"}));
  // 25 °C is 298.15 K, so this is the same mixture. With water first, L1 is the liquid poorer in
  // water, which was L2 before; its butanol, now in the third column, is therefore x1Second.
  EXPECT_NEAR(std::stod(s[1][2]), core.split->x1Second, 1e-11);
  EXPECT_NEAR(std::stod(s[2][2]), core.split->x1First, 1e-11);

  const auto none = Calc({"--lle", "298.15", "ethanol", "water"});
  // Liquids that mix completely are a valid answer, not a failure, so the status stays 0.
  EXPECT_EQ(none.status, kExitOk);
  EXPECT_EQ(none.out, "none\n");
}

// Both fractions of each liquid print as solved: a liquid of x2 = 5e-13,
// printed as 1 - x1, would miss its activity by 6e-5 in ln, and a ternary
// branch started from such a pair by 6e-4.
TEST_F(LleCommandsTest, PairPrintsBothFractionsAsSolved) {
  // With 17 significant digits a double survives printing and reading back, so the activities
  // below are computed from the very fractions the solver found.
  const auto r = Calc({"--precision", "17", "--lle", "249", "1,1;2,4;", "17,3;"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = Table(r.out);
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::string> texts{"1,1;2,4;", "17,3;"};
  const GroupCountMatrix matrix = MatrixOfGroupTexts(texts).matrix;
  std::array<std::array<double, 2>, 2> lnActivity{};
  for (std::size_t l = 0; l < 2; ++l) {
    std::array<double, 2> x{std::stod(rows[l + 1][1]), std::stod(rows[l + 1][2])};
    std::array<double, 2> gamma{};
    ASSERT_TRUE(UnifacGamma(matrix, x, 249, gamma));
    // At equilibrium a component has the same activity x * gamma in both liquids, so the two rows
    // of logarithms must agree. The first index is the liquid, the second the component.
    for (std::size_t i = 0; i < 2; ++i) lnActivity[l][i] = std::log(x[i] * gamma[i]);
  }
  // Makes sure the case is still an extreme one. Doubles just below 1 lie about 1.1e-16 apart, so
  // 1 - x1 could be wrong by about 1e-4 of a fraction of 5e-13, far more than the 1e-10 allowed
  // below.
  EXPECT_LT(std::stod(rows[2][2]), 1e-12);  // the far end of the pair
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(lnActivity[0][i], lnActivity[1][i], 1e-10) << i;

  // The same at the start of a ternary branch, the pair's split on its edge.
  const auto t = Calc({"--precision", "17", "--lle", "310", "1,222;2,4;", "2,4;", "23,21;"});
  ASSERT_EQ(t.status, kExitOk) << t.err;
  const auto lines = Table(t.out);
  ASSERT_GE(lines.size(), 2u);
  const std::vector<std::string> ternary{"1,222;2,4;", "2,4;", "23,21;"};
  const GroupCountMatrix three = MatrixOfGroupTexts(ternary).matrix;
  std::array<std::array<double, 3>, 2> lnTernary{};
  for (std::size_t l = 0; l < 2; ++l) {
    std::array<double, 3> x{};
    // lines[1] is the first tie line after the header. Its first three cells are one liquid and
    // the next three the other, so liquid 1, component 2 is cell 5, the tiny fraction checked
    // below.
    for (std::size_t i = 0; i < 3; ++i) x[i] = std::stod(lines[1][3 * l + i]);
    std::array<double, 3> gamma{};
    ASSERT_TRUE(UnifacGamma(three, x, 310, gamma));
    for (std::size_t i = 0; i < 3; ++i) lnTernary[l][i] = std::log(x[i] * gamma[i]);
  }
  EXPECT_LT(std::stod(lines[1][5]), 1e-12);
  // The second component is left out because its fraction is 0 on the edge: its logarithm would be
  // minus infinity in both liquids, and their difference is not a number.
  for (const std::size_t i : {0U, 2U}) EXPECT_NEAR(lnTernary[0][i], lnTernary[1][i], 1e-10) << i;
}

TEST_F(LleCommandsTest, CurveRowsStayRectangularWithTheCriticalRowLast) {
  const SolubilityCurve core =
      MutualSolubilityCurve(LibraryMatrix({"methanol", "n-hexane"}), 400.0, 460.0, 4);
  // The one critical point is read by index below and accounts for the last of the seven rows: a
  // header, five temperatures from 400 to 460 K in steps of 15, and this one.
  ASSERT_EQ(core.critical.size(), 1u);
  const auto r =
      Calc({"--precision", "12", "--lle-curve", "4", "400", "460", "methanol", "n-hexane"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // 460 K lies above the range the parameters were fitted in.
  EXPECT_NE(r.err.find("warning: the temperature 460 K"), std::string::npos) << r.err;
  // The rows are checked in the CSV form, where the empty last field still counts as a field, so
  // each temperature row must have four.
  const std::string csv = Calc({"--format", "csv", "--precision", "12", "--lle-curve", "4", "400",
                                "460", "methanol", "n-hexane"})
                              .out;
  const auto rows = CsvRecords(csv);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"T", "x1_L1", "x1_L2", "point"}));
  for (std::size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(rows[i + 1].size(), 4u);
    EXPECT_EQ(rows[i + 1][3], "");
    const SolubilityRow& c = core.rows[i];
    EXPECT_NEAR(std::stod(rows[i + 1][0]), c.temperatureK, 1e-9);
    // A temperature without a split keeps its row with both fractions left empty, so the number of
    // rows does not depend on where the gap closes.
    if (c.split) {
      EXPECT_NEAR(std::stod(rows[i + 1][1]), c.split->x1First, 1e-12);
      EXPECT_NEAR(std::stod(rows[i + 1][2]), c.split->x1Second, 1e-12);
    } else {
      EXPECT_EQ(rows[i + 1][1], "");
      EXPECT_EQ(rows[i + 1][2], "");
    }
  }
  EXPECT_EQ(rows[6][3], "UCST");
  EXPECT_NEAR(std::stod(rows[6][0]), core.critical[0].temperatureK, 1e-9);
  // At the critical point the two liquids have become one, so both columns must hold the same
  // text, not merely close numbers.
  EXPECT_EQ(rows[6][1], rows[6][2]);
  // The tab form holds the same fields.
  std::string tabs;
  // Turning each comma into a tab and dropping the carriage returns is enough here, because no
  // field of this table contains a comma or needs quotes.
  for (const char ch : csv) {
    if (ch != '\r') tabs += ch == ',' ? '\t' : ch;
  }
  EXPECT_EQ(r.out, tabs);
}

TEST_F(LleCommandsTest, TernaryPrintsTieLinesThenThePlaitPoint) {
  const TernaryBinodal core =
      TraceTernaryBinodal(LibraryMatrix({"water", "ethanol", "benzene"}), 298.15);
  // The single branch and its plait point are both used without further checks below, so the test
  // stops if the model finds anything else.
  ASSERT_EQ(core.branches.size(), 1u);
  ASSERT_TRUE(core.branches[0].plait);
  // Ten has to be the number of tie lines the program asks for. If that changes there, this
  // argument must follow, or the rows no longer pair up.
  const std::vector<TieLine> lines = EvenlySpacedTieLines(core.branches[0], 10);
  const auto r = Calc({"--precision", "12", "--lle", "298.15", "water", "ethanol", "benzene"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = Table(r.out);
  // The two extra rows are the header and the plait point.
  ASSERT_EQ(rows.size(), lines.size() + 2);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"xA_L1", "xB_L1", "xC_L1", "xA_L2", "xB_L2", "xC_L2",
                                               "point"}));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto& row = rows[k + 1];
    ASSERT_EQ(row.size(), 6u);  // the empty point field ends the line
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(std::stod(row[i]), lines[k].first[i], 1e-12);
      EXPECT_NEAR(std::stod(row[3 + i]), lines[k].second[i], 1e-12);
    }
  }
  EXPECT_EQ(rows.back()[6], "plait");
  // The two liquids coincide at the plait point; the fraction of the second component in L1 stands
  // for the whole row here.
  EXPECT_NEAR(std::stod(rows.back()[1]), (*core.branches[0].plait)[1], 1e-12);
  EXPECT_EQ(Calc({"--lle", "298.15", "water", "ethanol", "acetone"}).out, "none\n");
}

TEST_F(LleCommandsTest, FlashPrintsEachPhaseWithItsShare) {
  const auto r = Calc({"--precision", "12", "--pressure-unit", "atm", "--flash", "350", "1",
                       "Benzene", "1", "Water", "1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = Table(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"phase", "fraction", "Benzene", "Water"}));
  EXPECT_EQ(rows[1][0], "V");
  EXPECT_EQ(rows[2][0], "L1");
  // The shares and fractions hold the feed's moles.
  for (std::size_t i = 2; i < 4; ++i) {
    // The feed of 1 and 1 mole is normalised to 0.5 each. For each component, the share of the
    // vapour times its fraction there plus the same product for the liquid must give that 0.5
    // back.
    EXPECT_NEAR(std::stod(rows[1][1]) * std::stod(rows[1][i]) +
                    std::stod(rows[2][1]) * std::stod(rows[2][i]),
                0.5, 1e-11);
  }
  const auto liquids = Table(Calc({"--flash", "300", "101325", "Benzene", "1", "Water", "1"}).out);
  ASSERT_EQ(liquids.size(), 3u);
  // At 300 K this feed leaves no vapour, so the rows start with L1 instead of V.
  EXPECT_EQ(liquids[1][0], "L1");
  EXPECT_EQ(liquids[2][0], "L2");
  // A group text has no vapour pressure of its own.
  const auto refused = Calc({"--flash", "300", "101325", "10,6;", "1", "Water", "1"});
  // 10,6; are the groups of benzene, which the run above accepts by name. The refusal therefore
  // concerns the form of the component, not the molecule.
  EXPECT_EQ(refused.status, kExitBadInput);
  EXPECT_NE(refused.err.find("has no vapour pressure of its own"), std::string::npos);
}

TEST_F(LleCommandsTest, RefusalsSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // An empty message means that the wording is not fixed: such a case only has to be refused with
  // some text on standard error. The others are compared in full.
  const Case cases[] = {
      {{"--lle", "298.15", "water"}, "solvexa-calc: --lle takes T A B, or T A B C\n"},
      {{"--lle-curve", "4", "300", "water", "benzene"},
       "solvexa-calc: --lle-curve takes STEPS T1 T2 A B\n"},
      {{"--lle", "hot", "water", "benzene"}, ""},
      {{"--lle", "298.15", "water", "nothing-of-that-name"}, ""},
      {{"--flash", "300", "101325", "water"},
       "solvexa-calc: --flash takes T P C1 z1 C2 z2 ... (one to six components)\n"},
      {{"--flash", "300", "-1", "water", "1", "benzene", "1"}, ""},
  };
  for (const Case& c : cases) {
    const auto r = Calc(c.args);
    EXPECT_EQ(r.status, kExitBadInput) << c.args[1];
    // Nothing may reach standard output before the arguments have been accepted, so that a refused
    // run cannot be taken for a result.
    EXPECT_TRUE(r.out.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message);
    }
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace solvexa::calc
