// The main window's decisions without a window: the key filters, the
// layout arithmetic, the temperature conversion, the normalisation of the
// mole fractions, the whole Calculate command over a component store, the
// clipboard text and the start-up notice.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/component_store.h"
#include "model/parameter_tables.h"
#include "ui/main/calculation.h"
#include "ui/main/clipboard_text.h"
#include "ui/main/input_filters.h"
#include "ui/main/layout.h"
#include "ui/main/main_menu.h"
#include "ui/main/startup_notice.h"

namespace solvexa {
namespace {

// One key press offered to the temperature filter: the character code, the text already in the
// box, and the chosen unit, because the unit decides whether a minus sign makes sense.
struct TempKeyCase {
  int code;
  const char* before;
  int unit;
  bool admitted;
};

// A minus is admitted only into an empty box and only for Celsius or Fahrenheit, since kelvin and
// Rankine have no readings below zero. One decimal point is allowed, even as the first character,
// but no exponent letter. Backspace passes, while the other control codes tried here, 1 and 22,
// are swallowed.
TEST(KeyFilters, Temperature) {
  const TempKeyCase cases[] = {
      {'0', "", kUnitKelvin, true},
      {'9', "12.5", kUnitRankine, true},
      {kKeyBackspace, "12", kUnitKelvin, true},
      {'-', "", kUnitCelsius, true},
      {'-', "", kUnitFahrenheit, true},
      {'-', "", kUnitKelvin, false},
      {'-', "", kUnitRankine, false},
      {'-', "-5", kUnitCelsius, false},
      {'-', "-5", kUnitFahrenheit, false},
      {'-', "12", kUnitCelsius, false},  // a selection would be replaced, but the text is not empty
      {'.', "12", kUnitKelvin, true},
      {'.', "1.5", kUnitKelvin, false},
      {'.', "", kUnitKelvin, true},
      {'e', "1", kUnitKelvin, false},
      {'E', "1", kUnitKelvin, false},
      {'+', "", kUnitCelsius, false},
      {' ', "", kUnitKelvin, false},
      {1, "12", kUnitKelvin, false},  // Ctrl+A
      {22, "", kUnitKelvin, false},
      {'a', "", kUnitKelvin, false},
  };
  for (const TempKeyCase& c : cases) {
    SCOPED_TRACE(std::string("code ") + std::to_string(c.code) + " after \"" + c.before +
                 "\" unit " + std::to_string(c.unit));
    // The filter answers with the code itself to let the key through and with 0 to drop it, so the
    // expected value is built from the flag.
    EXPECT_EQ(FilterTempKey(c.code, c.before, c.unit), c.admitted ? c.code : 0);
  }
}

// No unit here, unlike the temperature case: the filter for fractions decides from the key and the
// text before it alone.
struct FractionKeyCase {
  int code;
  const char* before;
  bool admitted;
};

// An exponent is allowed here. A minus is admitted only straight after the e or E, so it passes
// after "1e" but not after "1e5" or in an empty box. A point is refused once the text holds a
// point or an exponent, as in "1E3", and a second exponent letter is refused as well. An e in an
// empty box is admitted.
TEST(KeyFilters, MoleFraction) {
  const FractionKeyCase cases[] = {
      {'7', "", true},       {kKeyBackspace, "0.5", true},
      {'e', "0.5", true},    {'-', "0.5e", true},
      {'.', "0.5e-", false}, {'E', "0.5e-", false},
      {'-', "1e5", false},   {'-', "1e", true},
      {'-', "1E", true},     {'e', "", true},
      {'-', "", false},      {'.', "", true},
      {'.', "1.5", false},   {'.', "1E3", false},
      {'E', "1e", false},    {'+', "1e", false},
      {' ', "1", false},     {'x', "1", false},
      {3, "1", false},  // Ctrl+C
  };
  for (const FractionKeyCase& c : cases) {
    SCOPED_TRACE(std::string("code ") + std::to_string(c.code) + " after \"" + c.before + "\"");
    EXPECT_EQ(FilterMoleFractKey(c.code, c.before), c.admitted ? c.code : 0);
  }
}

// A row counts as chosen only when its position is a record number of 1 or more. Zero and the
// negative -1 both mean an empty row.
TEST(RowSwitch, ChosenExactlyForARecord) {
  EXPECT_EQ(RowStateFor(0), RowState::kEmpty);
  EXPECT_EQ(RowStateFor(-1), RowState::kEmpty);
  EXPECT_EQ(RowStateFor(1), RowState::kChosen);
  EXPECT_EQ(RowStateFor(30), RowState::kChosen);
}

// The four expected numbers follow from the button size. The first is 7 * width + 80 but at least
// 5800: 7 * 924 + 80 = 6548, while 700 gives 4980 and so 5800. The last is the first less 200. The
// second is the button height plus 3732 and the third the height plus 100, each with the menu bar
// added: 696 + 100 + 300 = 1096.
TEST(Layout, FromButtonSize) {
  struct Case {
    int width, height, menuBar;
    MainLayout expected;
  };
  const Case cases[] = {
      {924, 696, 0, {6548, 4428, 796, 6348}},
      {817, 696, 0, {5800, 4428, 796, 5600}},  // 7 * 817 + 80 = 5799 is not above 5800
      {818, 696, 0, {5806, 4428, 796, 5606}},
      {700, 500, 0, {5800, 4232, 600, 5600}},
      // A menu bar of 300 twips: taller by 300, the frame 300 lower, no wider.
      {924, 696, 300, {6548, 4728, 1096, 6348}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " + " +
                 std::to_string(c.menuBar));
    EXPECT_EQ(LayoutForButtons(c.width, c.height, c.menuBar), c.expected);
  }
}

// An empty text counts as 0 in the chosen unit, so it gives 273.15 K in Celsius but 0 K in kelvin.
// Worked case: 77 °F is (77 + 459.67) / 1.8 = 298.15 K. The conversion does not refuse results
// below absolute zero, as -274 °C giving -0.85 shows; that decision belongs to RunCalculation.
TEST(Temperature, ToKelvin) {
  struct Case {
    const char* text;
    int unit;
    double kelvin;
  };
  const Case cases[] = {
      {"298.15", kUnitKelvin, 298.15},
      {"25", kUnitCelsius, 298.15},
      {"77", kUnitFahrenheit, 298.15},
      {"536.67", kUnitRankine, 298.15},
      {"", kUnitCelsius, 273.15},
      {"", kUnitFahrenheit, 255.3722222222222},
      {"", kUnitKelvin, 0.0},
      {"", kUnitRankine, 0.0},
      {"-459", kUnitFahrenheit, 0.3722222222222},
      {"-274", kUnitCelsius, -0.85},
      {"300", 7, 300.0},  // an unknown unit is kelvin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" unit " + std::to_string(c.unit));
    const std::optional<double> kelvin = TemperatureKelvin(c.text, c.unit);
    // Stops the test here if there is no value, because the next line dereferences the optional.
    ASSERT_TRUE(kelvin.has_value());
    EXPECT_NEAR(*kelvin, c.kelvin, 1e-9);
  }
  // Only a pasted text can hold a number outside the double range.
  for (const char* text : {"1e999", "-1e999", "9E9999"}) {
    SCOPED_TRACE(text);
    // A number too large for a double yields no value at all rather than infinity or 0, so the
    // caller can tell it from an empty box, which does yield a temperature.
    EXPECT_FALSE(TemperatureKelvin(text, kUnitCelsius).has_value());
  }
}

using Texts = std::array<std::string, kMainRows>;
using Chosen = std::array<bool, kMainRows>;
using Written = std::array<std::optional<std::string>, kMainRows>;

// An empty optional in the expected array means that the row's text is left as the user typed it,
// and {} means that for all rows. Texts are rewritten only when the sum differs from exactly 1,
// with no tolerance: 0.6 + 0.3 + 0.1 falls just short in binary arithmetic, so even those texts
// are reformatted. When every chosen row is empty the sum is 0 and cannot be divided by, so the
// rows get equal shares, here 1/3 each.
TEST(Normalisation, Cases) {
  struct Case {
    const char* name;
    Texts texts;
    Chosen chosen;
    Written expected;
  };
  const Case cases[] = {
      {"sum exactly 1", {"0.5", "0.5"}, {true, true}, {}},
      {"0.6 + 0.3 + 0.1 is not exactly 1",
       {"0.6", "0.3", "0.1"},
       {true, true, true},
       {"6.000E-01", "3.000E-01", "1.000E-01"}},
      {"1 and 1", {"1", "1"}, {true, true}, {"5.000E-01", "5.000E-01"}},
      {"all empty share alike",
       {"", "", ""},
       {true, true, true},
       {"3.333E-01", "3.333E-01", "3.333E-01"}},
      {"an empty row is never written",
       {"2", "", "2"},
       {true, false, true},
       {"5.000E-01", std::nullopt, "5.000E-01"}},
      {"0.3 + 0.7 + empty is exactly 1", {"0.3", "0.7", ""}, {true, true, true}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormaliseMoleFractions(c.texts, c.chosen), c.expected);
  }
}

// Row 0 of the matrix holds the subgroup numbers and columns count from 1, so component r of the
// input, counted from 0, sits in row r + 1. The two texts together use subgroups 17, 1 and 10,
// which become columns 1, 10 and 17; a subgroup that a component lacks reads as 0.
TEST(GroupCountMatrix, UnionInAscendingOrderAndLastPairWins) {
  const Texts groups = {"17,1;", "1,2;1,3;10,6;"};
  const GroupMatrixResult result = BuildGroupCountMatrix(groups, 2);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.badComponent, -1);
  const GroupCountMatrix& m = result.matrix;
  // The column count must hold before the cells are read, hence an assertion that ends the test.
  ASSERT_EQ(m.Columns(), 3);
  EXPECT_EQ(m(0, 1), 1);
  EXPECT_EQ(m(0, 2), 10);
  EXPECT_EQ(m(0, 3), 17);
  EXPECT_EQ(m(1, 1), 0);
  EXPECT_EQ(m(1, 3), 1);
  EXPECT_EQ(m(2, 1), 3);  // the later pair replaces the earlier one
  EXPECT_EQ(m(2, 2), 6);
  EXPECT_EQ(m(2, 3), 0);
}

// Covers a text that is not a number pair and the subgroup numbers 85, -3 and 0. In two of the
// texts a valid pair comes first, so one bad pair is enough to refuse the whole text.
TEST(GroupCountMatrix, RefusesUnreadableGroupTexts) {
  const char* refused[] = {"abc;", "1,2;85,1;", "1,2;-3,1;", "0,1;"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    // A readable text goes first so that badComponent has to be 1. It is an index into the input
    // counted from 0, not a matrix row.
    const Texts groups = {"10,6;", text};
    const GroupMatrixResult result = BuildGroupCountMatrix(groups, 2);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.badComponent, 1);
  }
}

// The six default components: 1 benzene, 2 chlorobenzene, 3 ethylbenzene,
// 4 n-octane, 5 toluene, 6 water; then whatever a test adds.
class Calculation : public ::testing::Test {
 protected:
  // Runs anew before each test of the fixture, and each test has its own store, so components
  // added in one test are not seen by the next and the positions 1 to 6 stay valid.
  void SetUp() override {
    InitParameters();
    ResetToDefaultComponents(store);
  }
  // Returns the position of the new component. Positions count from 1 and the new record is the
  // last, so the count after adding is its position: the first Add after the six defaults gives 7.
  int Add(const char* name, const char* groups) {
    // A non-fatal check, because the fatal ASSERT macros can be used only in functions returning
    // void.
    EXPECT_EQ(store.AddComponent(name, groups), StoreStatus::kOk);
    return store.ComponentCount();
  }
  // Builds the window's input from pairs of component position and fraction text, filled from the
  // top row down. A pair with position 0 leaves a gap, and rows past the end of the list keep
  // their defaults. The list must not be longer than in.rows.
  CalculationInput Input(const char* temperature, int unit,
                         std::vector<std::pair<int, const char*>> rows) {
    CalculationInput in;
    in.temperatureText = temperature;
    in.unitIndex = unit;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      in.rows[r].position = rows[r].first;
      in.rows[r].fractionText = rows[r].second;
    }
    return in;
  }
  // Looks at the texts for both columns in all rows, but not at the message or the focus, which
  // the tests check on their own.
  static bool NothingWritten(const CalculationOutcome& out) {
    for (int r = 0; r < kMainRows; ++r) {
      if (out.fractionTexts[r] || out.resultTexts[r]) return false;
    }
    return true;
  }
  ComponentStore store;
};

// Positions 4 and 5 are n-octane and toluene, and 25 °C is 298.15 K. The result texts are compared
// whole, so the three leading spaces and the short exponent "E00" are part of the expected format.
TEST_F(Calculation, WorkedExampleInCelsius) {
  const CalculationOutcome out =
      RunCalculation(Input("25", kUnitCelsius, {{4, "0.5"}, {5, "0.5"}}), store);
  EXPECT_FALSE(out.message.has_value());
  EXPECT_EQ(out.resultTexts[0], "   1.1037E00");
  EXPECT_EQ(out.resultTexts[1], "   1.1246E00");
  EXPECT_FALSE(out.fractionTexts[0].has_value());  // 0.5 + 0.5 is exactly 1
  EXPECT_EQ(out.focus, FocusTarget::kNone);
}

// The temperature check precedes every look at the rows. It therefore reports its message even
// when no row is chosen, where a valid temperature would end without one.
TEST_F(Calculation, TemperatureNotAboveZeroIsReportedFirst) {
  struct Case {
    const char* text;
    int unit;
  };
  const Case cases[] = {{"", kUnitKelvin},
                        {"0", kUnitKelvin},
                        {"", kUnitRankine},
                        {"-274", kUnitCelsius},
                        {"-460", kUnitFahrenheit},
                        // not a number the program can hold: never read as 0 °C or 0 °F
                        {"1e999", kUnitCelsius},
                        {"1e999", kUnitFahrenheit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " unit " + std::to_string(c.unit));
    // The second list chooses component 4 twice, an error of its own, which shows that the
    // temperature message wins over the duplicate message.
    for (const auto& rows : {std::vector<std::pair<int, const char*>>{},
                             std::vector<std::pair<int, const char*>>{{4, "0.5"}, {4, "0.5"}}}) {
      const CalculationOutcome out = RunCalculation(Input(c.text, c.unit, rows), store);
      EXPECT_EQ(out.message, TemperatureMessage());
      EXPECT_EQ(out.focus, FocusTarget::kTemp);
      EXPECT_TRUE(out.selectTemp);
      EXPECT_TRUE(NothingWritten(out));
    }
  }
  // (-459 + 459.67) / 1.8 is about 0.372, so the limit is absolute zero itself and not some
  // practical lowest temperature.
  const CalculationOutcome low = RunCalculation(Input("-459", kUnitFahrenheit, {}), store);
  EXPECT_FALSE(low.message.has_value());  // 0.372 K passes the test
}

// With no row chosen the command ends silently. With a single row the component is pure, so both
// its texts become a plain "1", whatever fraction was typed and without the usual number format.
// Outcomes are indexed by window row, which is why the lone component in the third row is found at
// index 2. The two empty rows above it are not taken for duplicates.
TEST_F(Calculation, ShortCutsForNoAndOneRow) {
  const CalculationOutcome none = RunCalculation(Input("300", kUnitKelvin, {}), store);
  EXPECT_FALSE(none.message.has_value());
  EXPECT_TRUE(NothingWritten(none));

  const CalculationOutcome one =
      RunCalculation(Input("300", kUnitKelvin, {{0, ""}, {0, ""}, {6, "0.2e-3"}}), store);
  EXPECT_FALSE(one.message.has_value());
  EXPECT_EQ(one.fractionTexts[2], "1");
  EXPECT_EQ(one.resultTexts[2], "1");
  EXPECT_FALSE(one.resultTexts[0].has_value());
}

// Components 2 and 3 are both chosen twice. A single message is given, for the pair in rows 1 and
// 4, and the focus goes to the later row of that pair, where the repetition was made.
TEST_F(Calculation, ComponentChosenTwiceFocusesTheLaterRow) {
  const CalculationOutcome out = RunCalculation(
      Input("300", kUnitKelvin, {{0, ""}, {2, "1"}, {1, "1"}, {3, "1"}, {2, "1"}, {3, "1"}}),
      store);
  EXPECT_EQ(out.message, DuplicateComponentMessage());
  EXPECT_EQ(out.focus, FocusTarget::kComponent);
  EXPECT_EQ(out.focusRow, 4);  // rows 1 and 4 come before rows 3 and 5
  EXPECT_TRUE(NothingWritten(out));
}

// The first row's "2" would be rescaled if normalisation had begun. That nothing is written shows
// that all the fractions are read before any text changes, so the user's input survives the error.
TEST_F(Calculation, MoleFractionOutOfRangeIsFoundBeforeAnythingIsWritten) {
  const CalculationOutcome out =
      RunCalculation(Input("300", kUnitKelvin, {{1, "2"}, {6, "1e999"}}), store);
  EXPECT_EQ(out.message, MoleFractionRangeMessage());
  EXPECT_EQ(out.focus, FocusTarget::kMoleFract);
  EXPECT_EQ(out.focusRow, 1);
  EXPECT_TRUE(NothingWritten(out));
}

// The empty third row counts as 0, so 0.3 + 0.7 is still exactly 1 and the first two texts stay.
// The floor is applied after normalisation and does not cause another rescaling, but the raised
// value is shown in its row, and that component gets a result like the others.
TEST_F(Calculation, FractionsBelowTheFloorEnterAt1e100) {
  const CalculationOutcome out =
      RunCalculation(Input("298.15", kUnitKelvin, {{1, "0.3"}, {6, "0.7"}, {4, ""}}), store);
  EXPECT_FALSE(out.message.has_value());
  EXPECT_FALSE(out.fractionTexts[0].has_value());
  EXPECT_FALSE(out.fractionTexts[1].has_value());
  EXPECT_EQ(out.fractionTexts[2], "1.000E-100");
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(out.resultTexts[r].has_value()) << r;
}

// The same mixture as the worked example with the rows swapped and a gap between them. Each result
// must follow its component to its own row, without closing up over the empty one.
TEST_F(Calculation, ResultsOnlyInChosenRowsInRowOrder) {
  const CalculationOutcome out =
      RunCalculation(Input("298.15", kUnitKelvin, {{5, "0.5"}, {0, ""}, {4, "0.5"}}), store);
  EXPECT_EQ(out.resultTexts[0], "   1.1246E00");  // toluene
  EXPECT_FALSE(out.resultTexts[1].has_value());
  EXPECT_EQ(out.resultTexts[2], "   1.1037E00");  // n-octane
}

// The store may hold several records with the same groups, and they count as different components.
// Results depend on the groups alone, so a copy of n-octane gives exactly the texts of the
// original.
TEST_F(Calculation, IdenticalGroupTextsAndRepeatedPairs) {
  const int twice = Add("octane twice", "1,2;1,7;2,6;");  // the second count of subgroup 1 wins
  const int copy = Add("octane copy", "1,2;2,6;");
  const CalculationOutcome a =
      RunCalculation(Input("298.15", kUnitKelvin, {{copy, "0.5"}, {5, "0.5"}}), store);
  const CalculationOutcome b =
      RunCalculation(Input("298.15", kUnitKelvin, {{4, "0.5"}, {5, "0.5"}}), store);
  EXPECT_EQ(a.resultTexts, b.resultTexts);
  const CalculationOutcome c =
      RunCalculation(Input("298.15", kUnitKelvin, {{twice, "0.5"}, {5, "0.5"}}), store);
  // Needed before the comparison below, because an absent result would also differ from a present
  // one and let the test pass for the wrong reason.
  ASSERT_TRUE(c.resultTexts[0].has_value());
  EXPECT_NE(c.resultTexts[0], b.resultTexts[0]);  // 7 CH3 groups, not 2 and not 9
  // The inequality above rules out a count of 2 only. Comparing with a record that states 7 once
  // also rules out the sum 2 + 7 = 9.
  const int nine = Add("nine", "1,7;2,6;");
  const CalculationOutcome d =
      RunCalculation(Input("298.15", kUnitKelvin, {{nine, "0.5"}, {5, "0.5"}}), store);
  EXPECT_EQ(c.resultTexts, d.resultTexts);
}

// Subgroup 99 cannot be read. The record is accepted by the store all the same, so the fault
// appears only when the component is used in a calculation.
TEST_F(Calculation, UnreadableComponentData) {
  const int bad = Add("  odd one  ", "1,2;99,1;");
  const CalculationOutcome out =
      RunCalculation(Input("298.15", kUnitKelvin, {{1, "1"}, {bad, "0"}}), store);
  // The message shows the stored name without its surrounding spaces.
  EXPECT_EQ(out.message, ComponentDataMessage("odd one"));
  // The normalised texts and the floor are written; no result is.
  EXPECT_EQ(out.fractionTexts[0], std::nullopt);
  EXPECT_EQ(out.fractionTexts[1], "1.000E-100");
  EXPECT_FALSE(out.resultTexts[0].has_value());
  EXPECT_FALSE(out.resultTexts[1].has_value());
}

// Here the data are readable but the model itself fails, a later stage than the one tested above.
// The fractions 1 and 3 have by then been normalised to 1/4 and 3/4, and those texts remain
// although no result is given.
TEST_F(Calculation, ModelFailureLeavesNoResults) {
  const int carbon = Add("carbon", "4,1;");  // Q = 0 for subgroup 4
  const CalculationOutcome out =
      RunCalculation(Input("298.15", kUnitKelvin, {{1, "1"}, {carbon, "3"}}), store);
  EXPECT_EQ(out.message, CalculationFailedMessage());
  EXPECT_EQ(out.fractionTexts[0], "2.500E-01");
  EXPECT_EQ(out.fractionTexts[1], "7.500E-01");
  EXPECT_FALSE(out.resultTexts[0].has_value());
}

// The texts are pinned letter for letter, spelling included, and their line breaks are LF followed
// by CR. Any change of wording must be made here as well.
TEST(Messages, ExactTexts) {
  struct Case {
    UserMessage message;
    const char* text;
  };
  const Case cases[] = {
      {TemperatureMessage(),
       "Error in temperature input.\n\rTemperature must be above\n\rabosolute zero."},
      {DuplicateComponentMessage(),
       "Error in component input.\n\rComponents can not be selected\n\rmore then once"},
      {CalculationFailedMessage(),
       "Error in calculation.\n\rThe activity coefficients can not\n\rbe calculated for this "
       "mixture."},
      {ComponentDataMessage("water"),
       "Error in component data.\n\rThe subgroups of water\n\rcan not be read."},
      {MoleFractionRangeMessage(),
       "Error in mole fraction input.\n\rA mole fraction is too large\n\rto be read as a number."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message.text, c.text);
    EXPECT_EQ(c.message.title, "Error");
    EXPECT_EQ(static_cast<int>(c.message.style), 48);
  }
}

// Each chosen row becomes name, fraction and result separated by tabs and closed by LF CR. The
// names keep their padding spaces, and a missing result leaves an empty last column, so the tab
// before it stays.
TEST(ClipboardText, ChosenRowsOnlyWithLfCr) {
  const ClipboardRow rows[] = {
      {true, "benzene             ", "0.5", ""},
      {false, "", "", ""},
      {true, "water               ", "0.5", "   4.6091E00"},
  };
  EXPECT_EQ(ClipboardTextOf(rows),
            "benzene             \t0.5\t\n\r"
            "water               \t0.5\t   4.6091E00\n\r");
  // The flag alone decides: a row that is not chosen is left out even though its three fields are
  // filled, and with no rows left not even a line break is produced.
  const ClipboardRow none[] = {{false, "x", "1", "1"}};
  EXPECT_EQ(ClipboardTextOf(none), "");
}

// A normal load and a newly created database are silent. For the other outcomes the text is built
// from the report: the two counts give "2 of 5", and the final flag chooses between the two
// sentences about the copy.
TEST(StartupNotice, OnlyForUnreadableOrIncompleteFiles) {
  EXPECT_FALSE(StartupNotice(LoadReport{LoadOutcome::kRead, 6, 6, ""}).has_value());
  EXPECT_FALSE(StartupNotice(LoadReport{LoadOutcome::kCreated, 0, 0, ""}).has_value());
  // The detail "short" is not passed on to the user; the reason is shown only for a database that
  // could not be created.
  EXPECT_EQ(StartupNotice(LoadReport{LoadOutcome::kUnreadable, 0, 0, "short", true}),
            (UserMessage{"The component database could not be read.\n\r"
                         "A copy of it has been kept as DATABASE.BAK.",
                         "Please note", forms::MessageStyle{48}}));
  EXPECT_EQ(StartupNotice(LoadReport{LoadOutcome::kIncomplete, 2, 5, "", true}),
            (UserMessage{"The component database was incomplete:\n\r"
                         "2 of 5 components could be read.\n\r"
                         "A copy of it has been kept as DATABASE.BAK.",
                         "Please note", forms::MessageStyle{48}}));
  // A database that could not be created is told, with the reason.
  EXPECT_EQ(StartupNotice(LoadReport{LoadOutcome::kNotCreated, 0, 0, "Permission denied"}),
            (UserMessage{"The component database could not be created.\n\r"
                         "Permission denied",
                         "Please note", forms::MessageStyle{48}}));
  // A copy that could not be made is never claimed.
  EXPECT_EQ(StartupNotice(LoadReport{LoadOutcome::kUnreadable, 0, 0, "no room", false}),
            (UserMessage{"The component database could not be read.\n\r"
                         "No copy of it could be kept as DATABASE.BAK.",
                         "Please note", forms::MessageStyle{48}}));
}

// A refused folder or properties file is told with its reason; a folder
// that is merely missing is left to the load's own notice.
TEST(StartupNotice, RefusedFolderAndPropertiesFileSayWhy) {
  // The status message is used unchanged as the first line, and a fixed sentence about what this
  // means for the user's changes follows it.
  EXPECT_EQ(FolderNotice(Status::PermissionDenied("The database folder /s belongs to another "
                                                  "user, so nothing is saved there.")),
            (UserMessage{"The database folder /s belongs to another user, so nothing is saved "
                         "there.\n\rChanges to the components last until the program ends.",
                         "Please note", forms::MessageStyle{48}}));
  EXPECT_FALSE(FolderNotice(Status::Ok()).has_value());
  EXPECT_FALSE(FolderNotice(Status::NotFound("gone")).has_value());
  const std::optional<UserMessage> props = PropertiesNotice(
      PropertiesLoadReport{PropertiesLoadOutcome::kRefused,
                           "/d/DATABASE.PROPS is a FIFO, not an ordinary file.", false});
  ASSERT_TRUE(props.has_value());
  // Only fragments are pinned here, so the wording around them may change. The reason must appear,
  // and with the report's last flag false no backup file may be mentioned.
  EXPECT_NE(props->text.find("were not read"), std::string::npos) << props->text;
  EXPECT_NE(props->text.find("/d/DATABASE.PROPS is a FIFO"), std::string::npos) << props->text;
  EXPECT_EQ(props->text.find("DATABASE.PROPS.BAK"), std::string::npos) << props->text;
}

// The mnemonic is the character after the first single ampersand, in lower case. A doubled
// ampersand stands for a literal one and is skipped as a pair, so "Salt && &Pepper" gives 'p' and
// not a space. An ampersand with nothing after it gives 0, the same as none.
TEST(MainMenu, MnemonicOfAText) {
  struct Case {
    const char* text;
    char mnemonic;
  };
  const Case cases[] = {
      {"&File", 'f'},
      {"E&xit", 'x'},
      {"Data&base\u2026", 'b'},
      {"Salt && &Pepper", 'p'},
      {"None", 0},
      {"Trailing&", 0},
      {"&&", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MnemonicOf(c.text), c.mnemonic) << c.text;
}

// Every title and every item can be reached by one key: a mnemonic each,
// never shared within its menu or among the titles.
TEST(MainMenu, EveryCommandHasAMnemonicOfItsOwn) {
  std::set<char> titles;
  // Collected over all menus, since a command key must be unique in the whole menu bar, while an
  // item's mnemonic need only be unique within its own menu.
  std::set<std::string_view> keys;
  for (const MainMenu& menu : MainMenus()) {
    SCOPED_TRACE(std::string(menu.title));
    // Checked apart from uniqueness, because a single title without a mnemonic would enter the set
    // as 0 and pass unnoticed.
    EXPECT_NE(MnemonicOf(menu.title), 0);
    EXPECT_TRUE(titles.insert(MnemonicOf(menu.title)).second);
    // Declared inside the loop so that it starts empty for each menu and the same letter may serve
    // again in another one.
    std::set<char> items;
    for (const MainMenuItem& item : menu.items) {
      SCOPED_TRACE(std::string(item.text));
      EXPECT_NE(MnemonicOf(item.text), 0);
      EXPECT_TRUE(items.insert(MnemonicOf(item.text)).second);
      EXPECT_TRUE(keys.insert(item.key).second);
    }
  }
  // The desktop's shortcuts, each on one command.
  std::map<std::string_view, std::string_view> shortcuts;
  for (const MainMenu& menu : MainMenus()) {
    for (const MainMenuItem& item : menu.items) {
      if (!item.shortcut.empty()) {
        // The insertion fails if the shortcut is already taken, so a combination given to two
        // commands is caught here rather than silently losing the second.
        EXPECT_TRUE(shortcuts.emplace(item.shortcut, item.key).second);
      }
    }
  }
  // The whole map is compared, so a shortcut added to, removed from or moved within the menus
  // needs a change here too.
  EXPECT_EQ(shortcuts,
            (std::map<std::string_view, std::string_view>{{"Ctrl+Q", "Exit"},
                                                          {"F1", "About"},
                                                          {"Ctrl+L", "Library"},
                                                          {"Ctrl+D", "CompositionCurves"}}));
  // The toolbar's seven commands are all in the menus.
  for (const char* key : {"Calculate", "Clear", "Clipboard", "Define", "Database", "About", "Exit"})
    EXPECT_EQ(keys.count(key), 1u) << key;
}

}  // namespace
}  // namespace solvexa
