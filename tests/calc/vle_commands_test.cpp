// The calculator's phase-equilibrium commands: the output forms agree with
// the core's calculations in the units asked for, components are found with
// their vapour pressures (database, properties file, library by name or CAS),
// and what has no vapour pressure or no solution is refused with its status.
#include "app/calc/vle_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "model/parameter_tables.h"
#include "tests/support/calculator_run.h"
#include "tests/support/vle_compounds.h"

namespace fs = std::filesystem;

namespace solvexa::calc {
namespace {

// Takes the vapour pressure and critical temperature from the same vletest compound that the tests
// hand to the core functions, so an expected value and a command's output rest on the same
// numbers.
LibraryCompound Entry(std::string_view name, std::string_view cas, std::string_view groups,
                      const vletest::Compound& data) {
  LibraryCompound c;
  c.name = name;
  c.cas = cas;
  c.groups = groups;
  c.vaporPressure = data.vaporPressure;
  c.criticalTemperatureK = data.criticalTemperatureK;
  return c;
}

// No entry here has the groups "10,5;12,1;", and that keeps "mystery" of the fixture without
// vapour-pressure data. Adding a compound with those groups would break its refusal case.
// "Ethanol" and "Water" are found by name, by CAS number and, for "spirit", by groups.
const std::array<LibraryCompound, 7> kLibrary = {
    Entry("Ethanol", "64-17-5", "1,1;2,1;15,1;", vletest::kEthanol),
    Entry("Water", "7732-18-5", "17,1;", vletest::kWater),
    Entry("Benzene", "71-43-2", "10,6;", vletest::kBenzene),
    Entry("Cyclohexane", "110-82-7", "2,6;", vletest::kCyclohexane),
    Entry("N-hexane", "110-54-3", "1,2;2,4;", vletest::kHexane),
    Entry("N-octane", "111-65-9", "1,2;2,6;", vletest::kOctane),
    [] {
      // Borrows octane's coefficients, then gives them an equation number the program does not
      // read. Finding the compound therefore succeeds and the refusal has to come from the
      // equation.
      LibraryCompound c =
          Entry("2-Methyl-2-Heptanol", "625-25-2", "1,3;2,4;4,1;15,1;", vletest::kOctane);
      c.vaporPressure.equation = 200;
      return c;
    }(),
};

struct Result {
  // Starts at -1, which is none of the exit statuses the tests expect, so a result that was not
  // filled in cannot pass for a success.
  int status = -1;
  std::string out;
  std::string err;
};

class VleCommandsTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The tests call the core's calculations directly
  // as well as through the commands, so both find the parameters initialised.
  static void SetUpTestSuite() { InitParameters(); }

  void SetUp() override {
    // A database with a component found by its groups only, one the library
    // does not know, and one whose vapour pressure the user typed.
    for (const auto& [name, groups] :
         {std::pair{"spirit", "15,1;1,1;2,1;"}, std::pair{"mystery", "10,5;12,1;"},
          std::pair{"my water", "17,1;"}, std::pair{"spirit, \"rectified\"", "1,1;2,1;15,1;"}}) {
      // The size is read before the name is appended, so it is the index of the row about to be
      // added: "spirit" gets 0, "mystery" 1, "my water" 2. Appending first would make each index
      // one too high and pair names with the wrong groups.
      db_.byName.emplace(name, db_.names.size());
      db_.names.emplace_back(name);
      db_.groups.emplace_back(groups);
    }
    db_.present = true;
    ComponentProperties typed;
    // Water's Antoine form, as equation 10.
    typed.vaporPressure = ToCorrelation(vletest::kWaterAntoine);
    // The key joins name and groups, so the typed correlation belongs to "my water" alone and not
    // to each component made of the group of water.
    properties_.Set(KeyOf("my water", "17,1;"), typed);
  }

  // Runs one command on the fixture's database, properties and kLibrary, with fresh streams each
  // time. Unit index 0 is kelvin, 1 is °C and 2 is °F. PressureUnit::kPa, the default, is the
  // pascal, while the kilopascal is kKPa: "101325" goes with the first and "101.325" with the
  // second. The arguments are views, so the strings behind them must outlive the call.
  Result Run(std::string_view command, std::vector<std::string_view> args, int unitIndex = 0,
             PressureUnit unit = PressureUnit::kPa, int precision = 6, bool csv = false) const {
    std::ostringstream out;
    std::ostringstream err;
    const CommandRequest request{command, args, Settings{TemperatureUnitAt(unitIndex), precision},
                                 unit, csv};
    Result r;
    r.status = RunVleCommand(request, db_, VaporPressureSources{properties_, kLibrary}, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  Database db_;
  PropertiesStore properties_;
};

using testsupport::Table;

// std::stod throws on a cell such as "-" that holds no number, so a missing value fails the test
// instead of being compared as 0.
double Number(const std::string& text) { return std::stod(text); }

TEST_F(VleCommandsTest, BubbleAndDewPointsPrintTheOtherPhaseInTheUnitsAsked) {
  const VleMixture m = vletest::MixtureOf({vletest::kEthanol, vletest::kWater});
  const std::vector<double> x{0.25, 0.75};
  // The fractions 1 and 3 given to the command below normalise to 1/4 and 3/4, the composition
  // used here. The point is dereferenced without a check, so the mixture must have a solution.
  const EquilibriumPoint bubbleP = *BubblePressure(m, x, 350.0).point;

  // Library names without regard to case and CAS numbers; fractions normalised.
  const Result p =
      Run("--bubble-p", {"350", "ETHANOL", "1", "7732-18-5", "3"}, 0, PressureUnit::kKPa, 12);
  // Stops the test when the command fails, since the table of an empty output has no rows to
  // index.
  ASSERT_EQ(p.status, kExitOk) << p.err;
  EXPECT_EQ(p.err, "");
  const auto rows = Table(p.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "P");
  // The core works in pascals and the command was asked for kilopascals, hence the division by
  // 1000. Twelve printed digits keep the rounding of a pressure of tens of kPa near 5e-11, well
  // inside the tolerance.
  EXPECT_NEAR(Number(rows[0][1]), bubbleP.pressurePa / 1000, 1e-9);
  // The component is printed as the user typed it, not in the library's spelling, and a CAS number
  // stays a CAS number.
  EXPECT_EQ(rows[1][0], "ETHANOL");
  EXPECT_EQ(rows[2][0], "7732-18-5");
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(rows[i + 1].size(), 4u);
    // An exact comparison works here because 0.25 and 0.75 have exact binary values and print in
    // full within twelve digits.
    EXPECT_EQ(Number(rows[i + 1][1]), x[i]);
    EXPECT_NEAR(Number(rows[i + 1][2]), bubbleP.gamma[i], 1e-10);
    EXPECT_NEAR(Number(rows[i + 1][3]), bubbleP.y[i], 1e-11);
  }

  // Bubble T at one atmosphere in °C; the dew T of its vapour gives the
  // liquid back, lines component, y, gamma, x.
  const Result t =
      Run("--bubble-t", {"1", "Ethanol", "0.25", "Water", "0.75"}, 1, PressureUnit::kAtm, 15);
  ASSERT_EQ(t.status, kExitOk) << t.err;
  const auto bubble = Table(t.out);
  EXPECT_EQ(bubble[0][0], "T");
  // The command was given 1 atm, and the core takes the same pressure as 101325 Pa.
  const EquilibriumPoint bubbleT = *BubbleTemperature(m, x, 101325.0).point;
  EXPECT_NEAR(Number(bubble[0][1]), bubbleT.temperatureK - 273.15, 1e-9);
  // Feeds the printed vapour fractions straight back as text, with 760 mmHg standing for the 1 atm
  // above. Fifteen digits are needed so that rounding in the text does not spoil the return to x =
  // 0.25 and 0.75.
  const Result dew = Run("--dew-t", {"760", "Ethanol", bubble[1][3], "Water", bubble[2][3]}, 1,
                         PressureUnit::kMmHg, 15);
  ASSERT_EQ(dew.status, kExitOk) << dew.err;
  const auto back = Table(dew.out);
  EXPECT_NEAR(Number(back[0][1]), Number(bubble[0][1]), 1e-8);
  // y as given, normalised to sum 1 (which can move the last printed digit)
  EXPECT_NEAR(Number(back[1][1]), Number(bubble[1][3]), 1e-15);
  EXPECT_NEAR(Number(back[1][3]), 0.25, 1e-9);
  EXPECT_NEAR(Number(back[2][3]), 0.75, 1e-9);

  // Dew P at a temperature in °F.
  const Result dewP = Run("--dew-p", {"170.33", "Ethanol", "0.5", "Water", "0.5"}, 2);
  ASSERT_EQ(dewP.status, kExitOk) << dewP.err;
  const std::vector<double> y{0.5, 0.5};
  // 170.33 °F is 138.33 / 1.8 = 76.85 °C, or 350 K. The ratio is compared with 1 because six
  // printed digits fix only the relative error, at most 5e-6, whatever the size of the pressure in
  // pascals.
  EXPECT_NEAR(Number(Table(dewP.out)[0][1]) /
                  DewPressure(m, y, (170.33 - 32) / 1.8 + 273.15).point->pressurePa,
              1.0, 1e-5);
}

TEST_F(VleCommandsTest, ComponentsGetTheirVapourPressureFromTheirEntryOrTheLibrary) {
  // "spirit" has ethanol's groups in another order; "my water" its typed form.
  const Result r =
      Run("--bubble-t", {"101325", "spirit", "0", "my water", "1"}, 0, PressureUnit::kPa, 15);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Solves the Antoine form log10(P) = A - B / (C + t), in mmHg and °C, for t at 760 mmHg: 8.07131
  // - 2.88081 = 5.19050, then 1730.63 / 5.19050 - 233.426 is about 100.00 °C, or 373.15 K. With
  // "spirit" at fraction 0 the mixture boils as pure "my water", so this tests the typed
  // correlation alone.
  const double antoineBoilingK = 1730.63 / (8.07131 - std::log10(760.0)) - 233.426 + 273.15;
  EXPECT_NEAR(Number(Table(r.out)[0][1]), antoineBoilingK, 1e-6);
  const Result s =
      Run("--bubble-t", {"101325", "spirit", "1", "my water", "0"}, 0, PressureUnit::kPa, 15);
  // The fractions are now the other way round, so "spirit" must boil as pure ethanol does. The
  // reference is a mixture of a single component, with nothing of the water in it.
  const std::vector<double> pure{1.0};
  EXPECT_NEAR(Number(Table(s.out)[0][1]),
              BubbleTemperature(vletest::MixtureOf({vletest::kEthanol}), pure, 101325.0)
                  .point->temperatureK,
              1e-6);
}

TEST_F(VleCommandsTest, AzeotropesAndDiagrams) {
  const Result az = Run("--azeotrope", {"101.325", "Ethanol", "Water"}, 0, PressureUnit::kKPa);
  ASSERT_EQ(az.status, kExitOk) << az.err;
  const auto rows = Table(az.out);
  ASSERT_EQ(rows.size(), 1u);
  // A homogeneous azeotrope has three fields: x1, the temperature and the kind. The two liquids
  // are added only when the liquid splits, as in the benzene and water case below.
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_NEAR(Number(rows[0][0]), 0.886, 0.001);
  EXPECT_NEAR(Number(rows[0][1]), 351.5, 0.1);
  EXPECT_EQ(rows[0][2], "minimum-boiling");

  // A liquid that splits: y1, T, "heterogeneous" and the two liquids.
  const Result het = Run("--azeotrope", {"101.325", "Benzene", "Water"}, 0, PressureUnit::kKPa);
  ASSERT_EQ(het.status, kExitOk) << het.err;
  const auto h = Table(het.out);
  ASSERT_EQ(h.size(), 1u);
  ASSERT_EQ(h[0].size(), 5u);
  EXPECT_NEAR(Number(h[0][0]), 0.7018, 0.0001);
  EXPECT_NEAR(Number(h[0][1]), 342.40, 0.01);
  EXPECT_EQ(h[0][2], "heterogeneous");
  // The vapour lies between the two liquids it meets, the one poor in the first component being
  // printed first: about 0.0007 < 0.7018 < 0.9953.
  EXPECT_LT(Number(h[0][3]), Number(h[0][0]));
  EXPECT_GT(Number(h[0][4]), Number(h[0][0]));

  // Asks the inverse question with the temperature just printed and must get the starting pressure
  // back. That temperature is rounded to 0.001 K, so the pressure agrees only to a tolerance and
  // not exactly.
  const Result azT = Run("--azeotrope-t", {rows[0][1], "Ethanol", "Water"}, 0, PressureUnit::kKPa);
  ASSERT_EQ(azT.status, kExitOk) << azT.err;
  EXPECT_NEAR(Number(Table(azT.out)[0][1]), 101.325, 0.01);

  const Result none = Run("--azeotrope", {"1", "N-hexane", "N-octane"}, 0, PressureUnit::kAtm);
  // Finding no azeotrope is an answer, not a failure: the status stays kExitOk and the limits of
  // the search go to standard error.
  EXPECT_EQ(none.status, kExitOk);
  EXPECT_EQ(none.out, "none\n");
  // What the search's grid can miss, in one line.
  EXPECT_EQ(none.err,
            "solvexa-calc: note: an azeotrope tangent to alpha12 = 1, or two closer than 0.005 in "
            "x1, can go unseen\n");

  const Result txy = Run("--txy", {"4", "1", "Ethanol", "Water"}, 0, PressureUnit::kAtm);
  ASSERT_EQ(txy.status, kExitOk) << txy.err;
  const auto t = Table(txy.out);
  // Four steps give five points, x1 = 0, 0.25, 0.5, 0.75 and 1, and the header makes six rows. Row
  // 1 is therefore the pure second component and row 5 the pure first.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], (std::vector<std::string>{"x1", "y1", "T", "phases"}));
  EXPECT_EQ(t[1][0], "0");
  EXPECT_EQ(t[2][0], "0.25");
  EXPECT_EQ(t[5][1], "1");
  EXPECT_NEAR(Number(t[1][2]), 373.15, 0.05);  // water boils

  const Result pxy = Run("--pxy", {"2", "350", "Benzene", "Cyclohexane"}, 0, PressureUnit::kBar);
  ASSERT_EQ(pxy.status, kExitOk) << pxy.err;
  const auto p = Table(pxy.out);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], (std::vector<std::string>{"x1", "y1", "P", "phases"}));
  // The last of the three points is x1 = 1, pure benzene, whose bubble pressure is its own vapour
  // pressure. Dividing by 1e5 turns pascals into the bar asked for.
  EXPECT_NEAR(Number(p[3][2]), VaporPressurePa(vletest::kBenzene.vaporPressure, 350) / 1e5, 1e-5);
}

// Where the liquid splits: the bubble point of two liquids with their line
// on standard error, the first liquid of a dew point (both liquids, said so,
// for the three-phase vapour), the rows of the three-phase line.
TEST_F(VleCommandsTest, LiquidsThatSplitGiveTheStableAnswer) {
  const Result bubble = Run("--bubble-t", {"101325", "Benzene", "0.5", "Water", "0.5"});
  ASSERT_EQ(bubble.status, kExitOk) << bubble.err;
  EXPECT_EQ(Table(bubble.out)[0], (std::vector<std::string>{"T", "342.402"}));
  // The x column keeps the overall composition that was given. The compositions of the two liquids
  // appear in the line on standard error.
  EXPECT_EQ(Table(bubble.out)[1][1], "0.5");
  EXPECT_EQ(bubble.err,
            "solvexa-calc: the liquid splits into two liquids, x1 = 0.0007 and x1 = 0.9953, "
            "which boil together\n");
  const Result dew =
      Run("--dew-p", {"350", "Benzene", "0.5", "Water", "0.5"}, 0, PressureUnit::kKPa);
  ASSERT_EQ(dew.status, kExitOk) << dew.err;
  EXPECT_EQ(Table(dew.out)[0], (std::vector<std::string>{"P", "83.3874"}));
  // This vapour condenses to one liquid first, so there is nothing to say on standard error,
  // unlike the three-phase vapour below.
  EXPECT_EQ(dew.err, "");
  // The vapour of the three-phase point, given to the digits of the residual.
  const Result first =
      Run("--dew-t", {"101325", "Benzene", "0.701827069527", "Water", "0.298172930473"});
  ASSERT_EQ(first.status, kExitOk) << first.err;
  EXPECT_EQ(Table(first.out)[0], (std::vector<std::string>{"T", "342.402"}));
  EXPECT_EQ(Table(first.out)[1][3], "0.995324");  // the benzene-rich liquid
  EXPECT_EQ(first.err,
            "solvexa-calc: the vapour first meets two liquids, x1 = 0.0007 and x1 = 0.9953, at "
            "their three-phase point\n");
  const Result txy = Run("--txy", {"4", "1", "Benzene", "Water"}, 0, PressureUnit::kAtm);
  ASSERT_EQ(txy.status, kExitOk) << txy.err;
  const auto rows = Table(txy.out);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1][3], "L");
  // The points x1 = 0.25, 0.5 and 0.75 all lie between the two liquids, 0.0007 and 0.9953, so they
  // share one vapour and one temperature. The first cell is taken from the row itself, which
  // leaves y1, T and the phases to be compared. The pure ends, rows 1 and 5, cannot split and read
  // "L".
  for (std::size_t r = 2; r <= 4; ++r)
    EXPECT_EQ(rows[r], (std::vector<std::string>{rows[r][0], "0.701827", "342.402", "LL"}));
  EXPECT_EQ(rows[5][3], "L");
}

TEST_F(VleCommandsTest, CsvIsOneTableUnderAHeader) {
  // How the tab-separated rows become the CSV rows below the header.
  enum class Shape { kPoint, kAzeotrope, kSame };
  struct Case {
    const char* command;
    std::vector<std::string_view> args;
    std::vector<std::string> header;
    Shape shape;
  };
  // The first case uses the name with a comma and quotes, which survives the comparison only if
  // the CSV writer quotes it. The others cover a row of three fields, one of five, no row at all,
  // and points without a solution.
  const Case cases[] = {
      {"--bubble-p",
       {"350", "spirit, \"rectified\"", "1", "Water", "3"},
       {"P", "component", "x", "gamma", "y"},
       Shape::kPoint},
      {"--bubble-t",
       {"101325", "Ethanol", "0.4", "Water", "0.6"},
       {"T", "component", "x", "gamma", "y"},
       Shape::kPoint},
      {"--dew-t",
       {"101325", "Ethanol", "0.4", "Water", "0.6"},
       {"T", "component", "y", "gamma", "x"},
       Shape::kPoint},
      {"--azeotrope",
       {"101325", "Ethanol", "Water"},
       {"x1", "T", "kind", "x1_L1", "x1_L2"},
       Shape::kAzeotrope},
      {"--azeotrope",
       {"101325", "Benzene", "Water"},  // heterogeneous
       {"x1", "T", "kind", "x1_L1", "x1_L2"},
       Shape::kAzeotrope},
      {"--azeotrope-t",
       {"350", "N-hexane", "N-octane"},  // none: no row
       {"x1", "P", "kind", "x1_L1", "x1_L2"},
       Shape::kAzeotrope},
      {"--txy", {"2", "7e6", "Ethanol", "Water"}, {}, Shape::kSame},  // points shown as "-"
  };
  for (const Case& c : cases) {
    // The second argument tells the cases apart where the first cannot: both --azeotrope cases
    // start with the same pressure.
    SCOPED_TRACE(c.command + (" " + std::string(c.args[1])));
    // The tab-separated output serves as the reference. The same request is run in both forms,
    // then the first is rearranged into the table the second should hold, so no computed number is
    // written into the test.
    const Result tsv = Run(c.command, c.args);
    const Result csv = Run(c.command, c.args, 0, PressureUnit::kPa, 6, true);
    EXPECT_EQ(csv.status, tsv.status);
    EXPECT_EQ(csv.err, tsv.err);
    ASSERT_FALSE(tsv.out.empty());
    const auto rows = testsupport::CsvRecords(csv.out);
    ASSERT_FALSE(rows.empty());
    // Each record must have as many cells as the header, also where an azeotrope has no second
    // liquid.
    for (const auto& row : rows) EXPECT_EQ(row.size(), rows[0].size());
    auto expected = Table(tsv.out);
    switch (c.shape) {
      case Shape::kPoint: {
        // Copied out before its row is erased. The tab-separated form starts with a row such as
        // {"T", value}; in CSV that value becomes the first cell of each component's row, under
        // the header "T".
        const std::string computed = expected[0][1];
        expected.erase(expected.begin());
        for (auto& row : expected) row.insert(row.begin(), computed);
        expected.insert(expected.begin(), c.header);
        break;
      }
      case Shape::kAzeotrope:
        // The single word "none" becomes a table with a header and no rows, so a reader of the CSV
        // does not meet it as data.
        if (expected == std::vector<std::vector<std::string>>{{"none"}}) expected.clear();
        // Pads a homogeneous azeotrope's three fields with two empty cells for x1_L1 and x1_L2. A
        // heterogeneous row already has five and is unchanged.
        for (auto& row : expected) row.resize(5);
        expected.insert(expected.begin(), c.header);
        break;
      // A diagram carries its header in both forms, so its rows need no change.
      case Shape::kSame:
        break;
    }
    EXPECT_EQ(rows, expected);
  }
}

TEST_F(VleCommandsTest, RangeWarningsGoToStandardError) {
  // At 1000 Pa the mixture boils below the 272.04 K where benzene's data begin. The point is still
  // computed and printed, with the warning beside it.
  const Result r = Run("--bubble-t", {"1000", "Benzene", "1", "Cyclohexane", "1"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(Table(r.out).size(), 3u);
  // Only the leading digit of the temperature is matched, which leaves its remaining digits free.
  // Searching for parts of the text also allows further warnings, for example one for the other
  // component.
  EXPECT_NE(r.err.find("solvexa-calc: warning: the temperature 2"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" K is outside the range 272.04\u2013562.16 K of the vapour-pressure data "
                       "of Benzene\n"),
            std::string::npos)
      << r.err;
}

TEST_F(VleCommandsTest, RefusedInputAndMixturesWithoutSolution) {
  struct Case {
    const char* command;
    std::vector<std::string_view> args;
    int status;
    const char* message;
  };
  // The limits in the messages are 1.5 times a critical temperature: 970.71 / 1.5 = 647.14 K for
  // water, the higher of the pair, and 770.88 / 1.5 = 513.92 K for pure ethanol in the diagram
  // further down. Changing the critical temperatures in the test compounds changes these texts.
  const Case cases[] = {
      {"--bubble-p",
       {"350", "10,6;", "1", "Water", "1"},
       kExitBadInput,
       "component '10,6;' has no vapour pressure of its own: give the name of a component in the "
       "database or of a library compound"},
      {"--bubble-p",
       {"350", "smiles:CCO", "1"},
       kExitBadInput,
       "component 'smiles:CCO' has no vapour pressure of its own"},
      {"--bubble-p",
       {"350", "mystery", "1", "Water", "1"},
       kExitBadInput,
       "component 'mystery' has no vapour-pressure data: no entry of DATABASE.PROPS gives it "
       "one, and no library compound has its name or, alone, its groups"},
      {"--bubble-t",
       {"1e5", "2-methyl-2-heptanol", "1"},
       kExitBadInput,
       "component '2-methyl-2-heptanol': the vapour-pressure data of 2-methyl-2-heptanol use "
       "equation 200, which the program does not read"},
      {"--bubble-p", {"350", "nothing", "1"}, kExitBadInput, "unknown component name 'nothing'"},
      {"--bubble-t",
       {"0", "Water", "1"},
       kExitBadInput,
       "pressure '0' Pa is not a positive pressure"},
      {"--bubble-t",
       {"1e12", "Ethanol", "1", "Water", "1"},
       kExitCannotCompute,
       "no bubble point below 970.71 K"},
      {"--azeotrope",
       {"1e12", "Ethanol", "Water"},
       kExitCannotCompute,
       "no bubble point at x1 = 0: "},
      {"--bubble-p",
       {"350", "Water"},
       kExitBadInput,
       "--bubble-p takes T C1 x1 C2 x2 ... (one to six components)"},
      {"--dew-t",
       {"1", "Water", "1", "Water", "1", "Water", "1", "Water", "1", "Water", "1", "Water", "1",
        "Water", "1"},
       kExitBadInput,
       "--dew-t takes P C1 y1 C2 y2 ... (one to six components)"},
      {"--bubble-p",
       {"350", "Water", "0", "Ethanol", "0"},
       kExitBadInput,
       "the fractions sum to 0"},
      {"--azeotrope", {"1e5", "Water"}, kExitBadInput, "--azeotrope takes P A B"},
      {"--txy",
       {"0", "1e5", "Water", "Ethanol"},
       kExitBadInput,
       "STEPS '0' is not a whole number from 1 to 100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::string(c.args[0]));
    const Result r = Run(c.command, c.args);
    EXPECT_EQ(r.status, c.status);
    // A request that is refused, or whose one answer cannot be computed, leaves standard output
    // empty, so a script does not read half a result.
    EXPECT_EQ(r.out, "");
    // rfind with position 0 looks only at the start of the text, so the message must come first on
    // standard error. Some cases give just its beginning, and what follows is then not checked.
    EXPECT_EQ(r.err.rfind(std::string("solvexa-calc: ") + c.message, 0), 0u) << r.err;
  }
  // A diagram with points that have no solution prints them as "-".
  // Pure ethanol is sought up to 1.5 times its own critical temperature,
  // the mixtures up to 1.5 times that of water.
  const Result partly = Run("--txy", {"2", "3e8", "Ethanol", "Water"});
  // The status reports failure although the table is printed: one point without a solution is
  // enough. Two steps give x1 = 0, 0.5 and 1, and only the last fails.
  EXPECT_EQ(partly.status, kExitCannotCompute);
  const auto rows = Table(partly.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].size(), 4u);
  EXPECT_EQ(rows[1][3], "L");
  // The row keeps its x1 and has "-" in the other three cells, so the table stays rectangular.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"1", "-", "-", "-"}));
  // The summary is matched at the end because the warnings for the points that were solved come
  // before it.
  EXPECT_TRUE(partly.err.ends_with(
      "solvexa-calc: 1 of 3 points have no solution (shown as \"-\"); the first: no bubble "
      "point below 770.88 K\n"))
      << partly.err;
  EXPECT_NE(partly.err.find("solvexa-calc: warning: Ethanol is above its critical temperature"),
            std::string::npos);
}

// Far from the range of the vapour-pressure data the numbers of a point
// leave the range of a double: each such point is a reason naming what
// overflowed, never a result of inf, and every message has its text.
TEST_F(VleCommandsTest, NumbersOutsideTheRangeOfADoubleAreReasonsNotResults) {
  ComponentProperties huge;
  huge.vaporPressure = ToCorrelation(vletest::kWaterAntoine);
  // With 1e308 as its first coefficient the correlation overflows at an ordinary 350 K, so an
  // extreme temperature is not the only way to reach this error. The fixture is built anew for
  // each test, so the entry does not reach the others.
  huge.vaporPressure.coefficients[0] = 1e308;
  properties_.Set(KeyOf("my water", "17,1;"), huge);
  struct Case {
    const char* command;
    std::vector<std::string_view> args;
    const char* message;
  };
  // At x1 = 0 the liquid is pure water, yet the message names Ethanol: a component's vapour
  // pressure must be representable even when its fraction is 0. The case at 5 K covers the other
  // end, where the pressure becomes 0.
  const Case cases[] = {
      {"--bubble-p",
       {"1e6", "Ethanol", "0.5", "Water", "0.5"},
       "the vapour pressure of Ethanol at 1e+06 K overflows"},
      {"--bubble-p",
       {"350", "my water", "1"},
       "the vapour pressure of my water at 350 K overflows"},
      {"--pxy",
       {"4", "1e6", "Ethanol", "Water"},
       "5 of 5 points have no solution (shown as \"-\"); the first: the vapour pressure of "
       "Ethanol at 1e+06 K overflows"},
      {"--azeotrope-t",
       {"1e6", "Ethanol", "Water"},
       "no bubble point at x1 = 0: the vapour pressure of Ethanol at 1e+06 K overflows"},
      {"--azeotrope-t",
       {"5", "Ethanol", "Water"},
       "no bubble point at x1 = 0: the vapour pressure of Ethanol at 5 K underflows to 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::string(c.args[0]));
    const Result r = Run(c.command, c.args);
    EXPECT_EQ(r.status, kExitCannotCompute);
    // Searched for anywhere, not only at the start, because warnings may precede the message. The
    // closing newline ensures that the message ends where expected.
    EXPECT_NE(r.err.find("solvexa-calc: " + std::string(c.message) + "\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
  }
}

// Through the whole program: the option, and the properties file beside the
// database, which is read and never written.
class VleProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes that run side by side out of each
    // other's folder. Clearing it first removes what an interrupted run with the same number may
    // have left.
    dir_ = fs::temp_directory_path() / ("solvexa-vle-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(VleProgramTest, PressureUnitOptionAndPropertiesFile) {
  // Builds a database file by hand: two leading bytes, then one record of 64 bytes, the name
  // padded with spaces to 20 and the groups to 44. The bytes are appended as characters because a
  // zero byte inside a string literal would end the text there.
  std::string svx;
  svx += '\x01';
  svx += '\x00';
  const std::string name = "boiler";
  const std::string groups = "17,1;";
  svx += name + std::string(20 - name.size(), ' ') + groups + std::string(44 - groups.size(), ' ');
  std::ofstream(dir_ / "DATABASE.SVX", std::ios::binary) << svx;
  // The good line comes before a damaged one, to show that the damage costs a warning and not the
  // entry for "boiler".
  const std::string props =
      "Solvexa component properties 1\n"
      "name=boiler\tgroups=17,1;\tvapour-pressure=10 23 3000 -50 0 0 300 400\n"
      "this line is damaged\n";
  std::ofstream(dir_ / "DATABASE.PROPS", std::ios::binary) << props;

  // Calls the whole calculator within this process, with the test folder as its last argument and
  // an empty standard input. Both output strings are replaced on each call, so a check sees the
  // latest run alone.
  auto run = [&](const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::istringstream in;
    std::ostringstream o;
    std::ostringstream e;
    const int status = RunCalculator(args, in, o, e, dir_);
    out = o.str();
    err = e.str();
    return status;
  };
  std::string out;
  std::string err;
  // ln(P/Pa) = 23 - 3000/(T - 50) gives 1 bar at T = 50 + 3000/(23 - ln 1e5).
  ASSERT_EQ(run({"--pressure-unit", "bar", "--precision", "15", "--bubble-t", "1", "boiler", "1"},
                out, err),
            kExitOk)
      << err;
  // With ln(1e5) = 11.5129 this is 50 + 3000 / 11.4871, about 311.16 K. A different value would
  // mean that the library's water had been used in place of the entry in the file.
  EXPECT_NEAR(Number(Table(out)[0][1]), 50 + 3000 / (23 - std::log(1e5)), 1e-9);
  EXPECT_NE(err.find("DATABASE.PROPS: 1 line is damaged"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir_ / "DATABASE.PROPS.BAK"));
  std::ifstream file(dir_ / "DATABASE.PROPS", std::ios::binary);
  // The file must be the same byte for byte, the damaged line included, so that what the user may
  // still want to repair is not lost.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), props);

  // Units in any case; the torr is the mmHg.
  std::string mmHg;
  ASSERT_EQ(run({"--pressure-unit=mmHg", "--bubble-t", "760", "boiler", "1"}, mmHg, err), kExitOk);
  for (const char* unit : {"torr", "TORR", "MMHG"}) {
    EXPECT_EQ(run({"--pressure-unit", unit, "--bubble-t", "760", "boiler", "1"}, out, err),
              kExitOk);
    // The text is compared, not the numbers, so the spelling of the unit may not change a single
    // character of the output.
    EXPECT_EQ(out, mmHg) << unit;
  }
  EXPECT_EQ(run({"--pressure-unit=inHg", "--bubble-t", "1", "boiler", "1"}, out, err),
            kExitBadInput);
  EXPECT_EQ(err,
            "solvexa-calc: unknown pressure unit 'inHg' (use Pa, kPa, bar, atm, mmHg, torr or "
            "psia)\n");
  EXPECT_EQ(run({"--bubble-t", "1", "boiler", "1", "--sweep"}, out, err), kExitBadInput);
}

// Whatever stands at DATABASE.PROPS, the calculator neither waits nor dies:
// a special file is refused and a link leading nowhere is warned about, each
// naming the file, and the command still runs on the library's data; an
// absent file says nothing. Each run is a child given ten seconds.
TEST_F(VleProgramTest, PropertiesFileThatIsNoOrdinaryFileIsRefusedWithAWord) {
  const fs::path props = dir_ / "DATABASE.PROPS";
  struct Case {
    const char* what;
    // Puts the object to be tested at the properties path. It returns void, which the ASSERT_EQ in
    // the FIFO case requires.
    std::function<void()> plant;
    const char* says;  // in the warning; nullptr: no warning at all
  };
  const Case cases[] = {
      {"absent", [] {}, nullptr},
      {"folder", [&] { fs::create_directory(props); }, "is a folder"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(props.c_str(), 0600), 0); }, "is a FIFO"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", props); }, "is a character"},
      {"dangling link", [&] { fs::create_symlink(dir_ / "gone", props); }, "does not exist"},
      {"looping link", [&] { fs::create_symlink(props, props); }, "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case planted. For a symbolic link this removes the link itself and
    // does not follow it, so /dev/zero is not touched.
    fs::remove_all(props);
    c.plant();
    // The pipe is made before the fork so that parent and child share it. It carries the child's
    // standard-error text, while the exit status comes back through waitpid.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The alarm is not handled, so a run that hangs on a FIFO or an endless device is killed by
    // the signal after ten seconds. _exit ends the child here, without returning into the test
    // framework and running the remaining cases a second time.
    if (child == 0) {
      ::alarm(10);
      const testsupport::CalcResult r =
          testsupport::RunCalc({"--bubble-p", "350", "ethanol", "0.5", "water", "0.5"}, dir_);
      (void)!::write(pipeFds[1], r.err.data(), r.err.size());
      ::_exit(r.status);
    }
    ::close(pipeFds[1]);
    std::string err;
    std::array<char, 4096> buffer{};
    // Reads until the child's end of the pipe closes. The parent must have closed its own write
    // end first, or read would not report the end. Reading before waiting also matters: a child
    // with more text than the pipe holds would block in write while the parent waited for it.
    for (ssize_t got = 0; (got = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
      err.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // False when a signal ended the child, be it the alarm or a crash. Only after this check does
    // WEXITSTATUS have a meaning.
    ASSERT_TRUE(WIFEXITED(status)) << "the calculator hung or died";
    EXPECT_EQ(WEXITSTATUS(status), kExitOk) << err;
    if (c.says == nullptr) {
      EXPECT_EQ(err, "");
    } else {
      // The warning must give the full path as well as the reason, so the user knows which file to
      // look at.
      EXPECT_NE(err.find("warning: " + props.string()), std::string::npos) << err;
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
  }
}

}  // namespace
}  // namespace solvexa::calc
