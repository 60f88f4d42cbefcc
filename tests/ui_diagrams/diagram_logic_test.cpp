// The Diagrams window's decisions without a window: the components it
// offers and holds, each view's curves, map, numbers and table computed by
// the model's sweeps, the refusals, the screening over the library, and the
// CSV and clipboard texts.
#include "ui/diagrams/diagram_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/mixture.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa {
namespace {

// Each test builds a DiagramInput, runs it through DrawDiagram against a small component store,
// and compares the outcome with the model's sweep functions called directly on the same
// components, temperature and number of steps. Component order ties both sides together: row r of
// the input is index r of the sweep's results. Most numbers are therefore compared exactly,
// without a tolerance. The parameter tables must be loaded before any drawing, which the fixture
// does once for the suite. The last test covers only the text output and needs neither the tables
// nor a store.
const DiagramComponent kHexane{"n-hexane", "1,2;2,4;", ComponentSource::kDatabase};
const DiagramComponent kButanone{"2-butanone", "1,1;2,1;19,1;", ComponentSource::kDatabase};
const DiagramComponent kWater{"water", "17,1;", ComponentSource::kDatabase};
const DiagramComponent kEthanol{"ethanol", "1,1;2,1;15,1;", ComponentSource::kDatabase};

class DiagramLogicTest : public ::testing::Test {
 protected:
  // The tables are loaded once and shared, while the store is a member of the fixture and so is
  // filled afresh for every test; a test may edit or delete components without affecting the next.
  static void SetUpTestSuite() { InitParameters(); }
  void SetUp() override {
    // The insertion order fixes the store positions, which count from 1: n-hexane 1, 2-butanone 2,
    // water 3, ethanol 4. Tests that edit by position depend on it. A failed assertion here stops
    // the test body from running.
    for (const DiagramComponent& c : {kHexane, kButanone, kWater, kEthanol}) {
      ASSERT_EQ(store_.AddComponent(c.name, c.groups), StoreStatus::kOk);
    }
  }

  // The input with these components in the first rows.
  static DiagramInput With(DiagramView view, const std::vector<DiagramComponent>& components,
                           const std::string& temperature = "333.15") {
    // Whatever is not set here keeps the input's defaults, including the points, the unit, the
    // quantity and the ticks, so a test only changes what it is about. The list must not be longer
    // than input.rows.
    DiagramInput input;
    input.view = view;
    input.temperatureText = temperature;
    for (std::size_t r = 0; r < components.size(); ++r) input.rows[r].component = components[r];
    return input;
  }

  // The library argument is empty, so tests that need the library's compounds call DrawDiagram
  // themselves.
  DiagramOutcome Draw(const DiagramInput& input) const { return DrawDiagram(input, store_, {}); }

  ComponentStore store_;
};

// Keeps the order of the components, so gamma[i] of a sweep on this matrix belongs to
// components[i].
GroupCountMatrix MatrixOf(const std::vector<DiagramComponent>& components) {
  std::vector<std::string> groups;
  groups.reserve(components.size());
  for (const DiagramComponent& c : components) groups.push_back(c.groups);
  return MatrixOfGroupTexts(groups).matrix;
}

TEST_F(DiagramLogicTest, OffersTheDatabaseThenTheLibraryInsideTheTable) {
  LibraryCompound library[2];
  library[0].name = "Benzene";
  library[0].groups = "10,6;";
  library[1].name = "Argon";  // outside the parameter table: no groups
  const auto choices = ComponentChoices(store_, library);
  // Four stored components plus Benzene make five; Argon is dropped because its group text is
  // empty. The library entry therefore follows the database at index 4.
  ASSERT_EQ(choices.size(), 5u);
  EXPECT_EQ(choices[0], kHexane);
  EXPECT_EQ(choices[4], (DiagramComponent{"Benzene", "10,6;", ComponentSource::kLibrary}));
  EXPECT_EQ(ChoiceText(choices[4]), "Benzene (library)");
  EXPECT_EQ(ChoiceText(choices[0]), "n-hexane");
}

TEST_F(DiagramLogicTest, AComponentIsHeldByNameAndGroupText) {
  EXPECT_TRUE(StillPresent(kButanone, store_));
  // From here each step relies on the one before: 2-butanone is now at position 1 and n-hexane at
  // 2, while water stays at 3.
  store_.SwapComponents(1, 2);  // reordered: still there
  EXPECT_TRUE(StillPresent(kButanone, store_));
  // Changes the first pair from 1,1 to 1,2 and leaves the name alone, so only the group text can
  // make the component count as gone.
  ASSERT_EQ(store_.SetComponentGroups(1, "1,2;2,1;19,1;"), StoreStatus::kOk);  // edited
  EXPECT_FALSE(StillPresent(kButanone, store_));
  ASSERT_EQ(store_.SetComponentName(3, "H2O"), StoreStatus::kOk);  // renamed
  EXPECT_FALSE(StillPresent(kWater, store_));
  store_.DeleteComponent(2);  // n-hexane deleted
  EXPECT_FALSE(StillPresent(kHexane, store_));
  // A library component counts as present although the store holds nothing of that name; only
  // database components can go missing.
  EXPECT_TRUE(StillPresent({"gone", "x", ComponentSource::kLibrary}, store_));

  // The drawing says so and draws nothing; it never takes another component.
  const DiagramOutcome out = Draw(With(DiagramView::kCompositionCurves, {kHexane, kEthanol}));
  // Ethanol is still stored, so one missing component is enough to refuse the whole drawing.
  EXPECT_EQ(out.kind, PlotKind::kNone);
  EXPECT_NE(out.error.find("\u201cn-hexane\u201d is no longer in the database"), std::string::npos)
      << out.error;
}

TEST_F(DiagramLogicTest, CompositionCurvesAreTheSweepOfThePair) {
  const DiagramOutcome out = Draw(With(DiagramView::kCompositionCurves, {kHexane, kButanone}));
  ASSERT_EQ(out.kind, PlotKind::kCurves) << out.error;
  // 100 steps give 101 points with both ends included, matching the number of points the input
  // asks for by default.
  const auto sweep = SweepComposition(MatrixOf({kHexane, kButanone}), 333.15, 100);
  ASSERT_EQ(out.curves.size(), 3u);
  ASSERT_EQ(out.curves[0].xs.size(), 101u);
  for (std::size_t k = 0; k < sweep.size(); ++k) {
    EXPECT_EQ(out.curves[0].xs[k], sweep[k].x[0]);
    EXPECT_EQ(out.curves[0].ys[k], sweep[k].gamma[0]);
    EXPECT_EQ(out.curves[1].ys[k], sweep[k].gamma[1]);
    EXPECT_EQ(out.curves[2].ys[k], sweep[k].gERT);
  }
  EXPECT_EQ(out.curves[0].name, "\u03b3\u2081 n-hexane");
  EXPECT_EQ(out.curves[2].name, "g\u1d31/RT");
  // Each limiting value is named as solute in solvent: the first is n-hexane at x1 = 0, the second
  // 2-butanone at x2 = 0. The side text shortens the numbers, while the table keeps them exact.
  EXPECT_NE(out.sideText.find("\u03b3\u2081\u221e = 3.566\nn-hexane in 2-butanone"),
            std::string::npos)
      << out.sideText;
  EXPECT_NE(out.sideText.find("\u03b3\u2082\u221e = 4.3285\n2-butanone in n-hexane"),
            std::string::npos);
  EXPECT_TRUE(out.note.empty());
  // The table has the calculator's columns, every number exact.
  EXPECT_EQ(out.data.header,
            (std::vector<std::string>{"x1 (n-hexane)", "x2 (2-butanone)", "gamma1 (n-hexane)",
                                      "gamma2 (2-butanone)", "ln_gamma1 (n-hexane)",
                                      "ln_gamma2 (2-butanone)", "gE_RT"}));
  EXPECT_EQ(out.data.constants, (std::vector<std::pair<std::string, std::string>>{
                                    {"T (K)", "333.15"}, {"parameter set", "standard"}}));
  ASSERT_EQ(out.data.rows.size(), 101u);
  EXPECT_EQ(out.data.rows[0][0], "0");
  EXPECT_EQ(out.data.rows[0][1], "1");
  // Reading the text back must give the identical double, so the table loses no digits. Row 0 has
  // x1 = 0, which makes this number n-hexane's value at infinite dilution.
  EXPECT_EQ(std::stod(out.data.rows[0][2]), sweep[0].gamma[0]);
  EXPECT_EQ(out.data.rows[7][0], "0.07");

  // Quantity 1 turns the same curves into logarithms. The points do not change, so the sweep above
  // still serves for comparison through its lnGamma field.
  DiagramInput ln = With(DiagramView::kCompositionCurves, {kHexane, kButanone});
  ln.quantity = 1;
  const DiagramOutcome logOut = Draw(ln);
  EXPECT_EQ(logOut.curves[0].ys[0], sweep[0].lnGamma[0]);
  EXPECT_EQ(logOut.curves[0].name, "ln \u03b3\u2081 n-hexane");
}

TEST_F(DiagramLogicTest, FourComponentsVaryTheTickedPairAndKeepTheOthers) {
  DiagramInput input =
      With(DiagramView::kCompositionCurves, {kHexane, kEthanol, kButanone, kWater});
  const char* fractions[] = {"1", "1", "1", "2"};
  for (int r = 0; r < 4; ++r) input.rows[r].fractionText = fractions[r];
  // With more than two components the ticks choose the pair that varies; here these are rows 0 and
  // 2, so the pair need not be adjacent.
  input.rows[0].varied = true;
  input.rows[2].varied = true;
  input.pointsText = "5";
  const DiagramOutcome out = Draw(input);
  ASSERT_EQ(out.kind, PlotKind::kCurves) << out.error;
  // Normalised: 0.2, 0.2, 0.2, 0.4; ethanol and water keep theirs, the pair
  // shares 0.4.
  Section section{{0, 2}, {0.2, 0.2, 0.2, 0.4}};
  SectionStatus status = SectionStatus::kOk;
  const auto sweep =
      SweepSection(MatrixOf({kHexane, kEthanol, kButanone, kWater}), section, 333.15, 4, status);
  ASSERT_EQ(sweep.size(), 5u);
  for (std::size_t k = 0; k < sweep.size(); ++k) {
    // Only the ticked components get gamma curves, so the second curve is index 2 of the sweep,
    // 2-butanone, and not index 1.
    EXPECT_EQ(out.curves[0].ys[k], sweep[k].gamma[0]);
    EXPECT_EQ(out.curves[1].ys[k], sweep[k].gamma[2]);
    // The axis runs from 0 to 1 although the pair holds only 0.4 of the mixture: with 4 steps, k =
    // 1 is drawn at 0.25.
    EXPECT_EQ(out.curves[0].xs[k], k / 4.0);
  }
  EXPECT_EQ(out.data.header.size(), 13u);  // four fractions, gammas, logarithms, and gE/RT
  EXPECT_NE(out.xTitle.find("the others fixed"), std::string::npos);
}

TEST_F(DiagramLogicTest, RefusedInputSaysWhy) {
  struct Case {
    const char* name;
    DiagramInput input;
    const char* says;
  };
  DiagramInput twice = With(DiagramView::kCompositionCurves, {kHexane, kHexane});
  DiagramInput cold = With(DiagramView::kCompositionCurves, {kHexane, kWater}, "-300");
  DiagramInput empty = With(DiagramView::kCompositionCurves, {kHexane, kWater}, "");
  DiagramInput points = With(DiagramView::kCompositionCurves, {kHexane, kWater});
  points.pointsText = "1";
  // The triangle has a lower limit than the curves: 202 points would pass for a curve, which
  // allows up to 1001, but exceeds 201 here.
  DiagramInput ternaryPoints = With(DiagramView::kTernaryMap, {kHexane, kWater, kEthanol});
  ternaryPoints.pointsText = "202";
  // Two components need no tick, but with three the varied pair must be chosen, and With ticks
  // nothing.
  DiagramInput unticked = With(DiagramView::kCompositionCurves, {kHexane, kWater, kEthanol});
  DiagramInput noShare = With(DiagramView::kCompositionCurves, {kHexane, kWater, kEthanol});
  // The pair is ticked properly here, so the tick check passes and the refusal comes from the
  // fractions: the third component has 1 and the pair is left with nothing to share.
  noShare.rows[0].varied = noShare.rows[1].varied = true;
  noShare.rows[2].fractionText = "1";
  // Copied from the case above, so the pair still lacks a share; the expected message shows that
  // the negative fraction is reported first.
  DiagramInput badFraction = noShare;
  badFraction.rows[2].fractionText = "-1";
  DiagramInput badRange = With(DiagramView::kTemperatureDependence, {kHexane, kWater});
  badRange.fromText = "0";
  badRange.unitIndex = 0;
  DiagramInput flatRange = With(DiagramView::kTemperatureDependence, {kHexane, kWater});
  flatRange.fromText = flatRange.toText = "300";
  const Case cases[] = {
      {"one component", With(DiagramView::kCompositionCurves, {kHexane}), "Choose two"},
      {"two for the triangle", With(DiagramView::kTernaryMap, {kHexane, kWater}), "three"},
      {"chosen twice", twice, "chosen twice"},
      {"below absolute zero", cold, "above absolute zero"},
      {"no temperature", empty, "above absolute zero"},
      {"one point", points, "from 2 to 1001"},
      {"a too fine triangle", ternaryPoints, "from 2 to 201"},
      {"nothing ticked", unticked, "Tick the two"},
      {"no share left", noShare, "need a share"},
      {"negative fraction", badFraction, "0 or more"},
      {"range at 0 K", badRange, "above absolute zero"},
      {"range of one temperature", flatRange, "two different"},
  };
  // The messages are matched by a fragment, so their wording around it may change. A refusal must
  // also leave the data table empty, not just set the error.
  for (const Case& c : cases) {
    const DiagramOutcome out = Draw(c.input);
    EXPECT_EQ(out.kind, PlotKind::kNone) << c.name;
    EXPECT_NE(out.error.find(c.says), std::string::npos) << c.name << ": " << out.error;
    EXPECT_TRUE(out.data.rows.empty()) << c.name;
  }
}

TEST_F(DiagramLogicTest, PointsTheModelRefusesAreLeftOutAndCounted) {
  // Water and HCOO have no parameter; at 10 K the model refuses the pair.
  const DiagramComponent formate{"formate", "24,1;", ComponentSource::kLibrary};
  DiagramInput input = With(DiagramView::kCompositionCurves, {kWater, formate}, "10");
  input.pointsText = "11";
  // The plot is still of curves even though every point failed: points the model refuses are not a
  // refusal of the input.
  const DiagramOutcome out = Draw(input);
  ASSERT_EQ(out.kind, PlotKind::kCurves) << out.error;
  EXPECT_EQ(out.note, "11 of 11 points cannot be computed by the model and are left out.");
  // A failed point keeps its place, as NaN in the curve and as a dash in the table, while its
  // composition is still written. With 11 points, index 3 stays x1 = 0.3.
  EXPECT_TRUE(std::isnan(out.curves[0].ys[3]));
  EXPECT_EQ(out.data.rows[3][2], "-");
  EXPECT_EQ(out.data.rows[3][0], "0.3");
  EXPECT_NE(out.sideText.find("not computable"), std::string::npos);
}

TEST_F(DiagramLogicTest, TernaryMapOfTheChosenQuantity) {
  DiagramInput input = With(DiagramView::kTernaryMap, {kHexane, kButanone, kWater});
  input.pointsText = "11";
  input.quantity = 2;  // ln gamma2
  const DiagramOutcome out = Draw(input);
  ASSERT_EQ(out.kind, PlotKind::kTriangle) << out.error;
  // 11 points along a side mean 10 steps. The map values must follow the sweep's order, since they
  // carry no coordinates of their own.
  const auto sweep = SweepComposition(MatrixOf({kHexane, kButanone, kWater}), 333.15, 10);
  ASSERT_EQ(out.mapValues.size(), sweep.size());
  for (std::size_t k = 0; k < sweep.size(); ++k) EXPECT_EQ(out.mapValues[k], sweep[k].lnGamma[1]);
  EXPECT_EQ(out.corners, (std::array<std::string, 3>{"n-hexane", "2-butanone", "water"}));
  EXPECT_EQ(out.mapTitle, "ln \u03b3\u2082 (2-butanone) at 333.15 K");
  EXPECT_EQ(out.data.rows.size(), sweep.size());

  // The read-out takes the input and a composition rather than the drawn outcome, and gives the
  // fractions along with gE/RT whatever quantity the map shows.
  const std::string readOut = TernaryReadOut(input, store_, {0.2, 0.3, 0.5});
  EXPECT_NE(readOut.find("x\u2081 0.2  x\u2082 0.3  x\u2083 0.5"), std::string::npos) << readOut;
  EXPECT_NE(readOut.find("g\u1d31/RT"), std::string::npos);
}

TEST_F(DiagramLogicTest, TemperatureDependenceInTheUnitAndAgainstOneOverT) {
  DiagramInput input = With(DiagramView::kTemperatureDependence, {kHexane, kButanone});
  input.unitIndex = 1;  // °C
  input.fromText = "40";
  input.toText = "80";
  input.pointsText = "3";
  const DiagramOutcome out = Draw(input);
  ASSERT_EQ(out.kind, PlotKind::kCurves) << out.error;
  EXPECT_EQ(out.data.header,
            (std::vector<std::string>{"T (\u00b0C)", "gamma1_inf (n-hexane in 2-butanone)",
                                      "gamma2_inf (2-butanone in n-hexane)"}));
  ASSERT_EQ(out.data.rows.size(), 3u);
  // Three points from 40 to 80 are 40, 60 and 80, so index 1 is 60 °C, or 333.15 K. The table and
  // the axis keep the chosen unit while the model is given kelvin.
  EXPECT_EQ(out.data.rows[1][0], "60");
  const InfiniteDilution at60 =
      InfiniteDilutionOf(MatrixOf({kHexane, kButanone}), WholeMixture(2), 333.15);
  EXPECT_EQ(out.curves[0].ys[1], *at60.first);
  EXPECT_EQ(out.curves[1].ys[1], *at60.second);
  EXPECT_EQ(out.curves[0].xs[1], 60);
  EXPECT_EQ(out.xTitle, "T (\u00b0C)");

  input.quantity = 1;
  const DiagramOutcome inverse = Draw(input);
  // The points stay evenly spaced in T, so the middle one is still 333.15 K. Even spacing in 1/T
  // between 313.15 K and 353.15 K would put it near 331.95 K.
  EXPECT_EQ(inverse.curves[0].xs[1], 1 / 333.15);
  EXPECT_EQ(inverse.curves[0].ys[1], std::log(*at60.first));
  EXPECT_EQ(inverse.xTitle, "1/T (1/K)");
}

TEST_F(DiagramLogicTest, ScreeningRanksTheLiquidLibraryCompoundsInsideTheTable) {
  const DiagramComponent hexane{"N-hexane", "1,2;2,4;", ComponentSource::kLibrary};
  const DiagramComponent benzene{"Benzene", "10,6;", ComponentSource::kLibrary};
  // With an empty store every solvent comes from the library, which the name handling further down
  // relies on.
  const ComponentStore none;
  const DiagramOutcome out = DrawDiagram(
      With(DiagramView::kSolventScreening, {hexane, benzene}, "298.15"), none, LibraryCompounds());
  ASSERT_EQ(out.kind, PlotKind::kTable) << out.error;
  std::size_t inside = 0;
  // Compounds without a group text lie outside the table and cannot be computed; this count is the
  // base for all the totals below.
  for (const LibraryCompound& c : LibraryCompounds()) inside += c.groups.empty() ? 0 : 1;
  EXPECT_GT(inside, 300u);
  // Every one of them but the two solutes is ranked or, not liquid at T or
  // resting on a missing pair, listed after the ranked ones on request.
  DiagramInput everySolvent = With(DiagramView::kSolventScreening, {hexane, benzene}, "298.15");
  everySolvent.allSolvents = true;
  const DiagramOutcome all = DrawDiagram(everySolvent, none, LibraryCompounds());
  ASSERT_EQ(all.data.rows.size(), inside - 2);
  EXPECT_EQ(all.data.header.back(), "not ranked");
  for (std::size_t k = 0; k < all.data.rows.size(); ++k) {
    // The last column gives the reason for not ranking. It must be empty for exactly the leading
    // rows that the ranked-only table also has, and filled for the rest.
    EXPECT_EQ(all.data.rows[k].back().empty(), k < out.data.rows.size()) << all.data.rows[k][0];
  }
  EXPECT_GT(out.data.rows.size(), 240u);
  // The two counts add up to inside - 2, as the solutes are not their own solvents. With 320
  // inside and 250 ranked, the note would read 250 ranked and 68 not ranked.
  EXPECT_NE(out.note.find(std::to_string(out.data.rows.size()) + " solvents ranked; " +
                          std::to_string(inside - 2 - out.data.rows.size()) + " not ranked"),
            std::string::npos)
      << out.note;
  EXPECT_NE(out.note.find(std::to_string(LibraryCompounds().size() - inside) + " of " +
                          std::to_string(LibraryCompounds().size() - 2) + " compounds skipped"),
            std::string::npos)
      << out.note;
  // Starting at infinity lets the first row pass; after that selectivity may stay equal or fall,
  // but not rise.
  double previous = INFINITY;
  for (const auto& row : out.data.rows) {
    const double selectivity = std::stod(row[3]);
    EXPECT_LE(selectivity, previous);
    previous = selectivity;
  }
  // Each gamma-infinity is the two-component calculation at x = 0.
  for (const std::size_t k : {std::size_t{0}, out.data.rows.size() / 2, out.data.rows.size() - 1}) {
    const auto& row = out.data.rows[k];
    // Removes the suffix that the table adds to library names, so that the compound can be looked
    // up: "Benzene (library)" becomes "Benzene".
    const std::string name = row[0].substr(0, row[0].size() - std::string(" (library)").size());
    const LibraryCompound* solvent = FindLibraryCompound(name);
    ASSERT_NE(solvent, nullptr) << name;
    const DiagramComponent s{name, std::string(solvent->groups), ComponentSource::kLibrary};
    // The solute comes first in the matrix, so the sweep's first point has x = 0 for it. Only that
    // point is used, so four steps are enough.
    const auto a = SweepComposition(MatrixOf({hexane, s}), 298.15, 4);
    const auto b = SweepComposition(MatrixOf({benzene, s}), 298.15, 4);
    EXPECT_EQ(std::stod(row[1]), a.front().gamma[0]) << name;
    EXPECT_EQ(std::stod(row[2]), b.front().gamma[0]) << name;
  }
  // The table of the chosen pair: each in the other.
  ASSERT_EQ(out.dilution.rows.size(), 2u);
  EXPECT_EQ(out.dilution.rows[0][1], "1");
}

// A database component with the groups and CAS number of a library compound
// (from DATABASE.PROPS) is that compound: the screening lists it once.
TEST_F(DiagramLogicTest, ScreeningListsADatabaseComponentThatIsALibraryCompoundOnce) {
  ComponentStore store;
  ASSERT_EQ(store.AddComponent("my benzene", "10,6;"), StoreStatus::kOk);
  PropertiesStore properties;
  ComponentProperties benzene;
  benzene.cas = "71-43-2";
  // The properties live apart from the store and are found by a key made from the component, here
  // the one at position 1.
  properties.Set(KeyOf(store, 1), benzene);
  const DiagramComponent hexane{"N-hexane", "1,2;2,4;", ComponentSource::kLibrary};
  const DiagramComponent toluene{"Toluene", "10,5;12,1;", ComponentSource::kLibrary};
  DiagramInput input = With(DiagramView::kSolventScreening, {hexane, toluene}, "298.15");
  // Reduces the long solvent table to the two rows that could be the same compound, keeping their
  // order.
  auto listed = [&](const DiagramInput& in) {
    std::vector<std::string> names;
    for (const auto& row : DrawDiagram(in, store, LibraryCompounds()).data.rows) {
      if (row[0] == "my benzene" || row[0] == "Benzene (library)") names.push_back(row[0]);
    }
    return names;
  };
  // Without properties nothing links the two, so both appear. Their equal groups give equal
  // numbers, and the database component comes first.
  EXPECT_EQ(listed(input), (std::vector<std::string>{"my benzene", "Benzene (library)"}));
  input.properties = &properties;
  // Once the CAS number is known, the library's row gives way and the database name stays.
  EXPECT_EQ(listed(input), (std::vector<std::string>{"my benzene"}));
}

// Every view computes with the set of its input, names it, and gives the
// notice of a missing pair with the plot: acrylonitrile (ACRY) and benzene
// (ACH) have no published parameter in the program's own table.
TEST_F(DiagramLogicTest, ViewsComputeWithTheChosenSetAndGiveTheNotice) {
  const DiagramComponent acrylonitrile{"acrylonitrile", "69,1;", ComponentSource::kLibrary};
  const DiagramComponent benzene{"benzene", "10,6;", ComponentSource::kLibrary};
  for (const DiagramView view :
       {DiagramView::kCompositionCurves, DiagramView::kTemperatureDependence}) {
    DiagramInput input = With(view, {acrylonitrile, benzene});
    const DiagramOutcome standard = Draw(input);
    input.parameters = &Unifac2Parameters();
    const DiagramOutcome unifac2 = Draw(input);
    ASSERT_EQ(standard.kind, PlotKind::kCurves) << standard.error;
    EXPECT_EQ(standard.parameterSet, "standard");
    EXPECT_EQ(unifac2.parameterSet, "unifac2");
    // The notice counts main groups, 3 and 36, whereas the group texts above use the subgroup
    // numbers 10 and 69.
    EXPECT_EQ(standard.parameterNotice,
              "No published parameter for the main groups ACH and ACRY (3 and 36): the result is "
              "not reliable.");
    EXPECT_EQ(unifac2.parameterNotice, "");
    // Proves that the chosen set reaches the calculation and not only the label.
    EXPECT_NE(standard.data.rows, unifac2.data.rows);
  }
  // The counterpart: a pair whose parameters are all there must give no notice with the standard
  // set.
  const DiagramComponent octane{"n-octane", "1,2;2,6;", ComponentSource::kLibrary};
  EXPECT_EQ(Draw(With(DiagramView::kCompositionCurves, {octane, benzene})).parameterNotice, "");
}

TEST(DiagramTexts, CsvQuotesWhatNeedsItAndCopyEndsLinesLfCr) {
  const DataTable table{
      {"solvent", "gammaA_inf"}, {{"1,2-ethanediol", "3.5"}, {"a \"b\"", "-"}}, {}};
  // A comma or a quote in a cell puts it in quotes, and inner quotes are doubled; plain cells stay
  // bare. CSV lines end in CR LF.
  EXPECT_EQ(CsvText(table),
            "solvent,gammaA_inf\r\n\"1,2-ethanediol\",3.5\r\n\"a \"\"b\"\"\",-\r\n");
  // The constant columns follow the others on every row.
  DataTable fixed = table;
  fixed.constants = {{"T (K)", "298.15"}};
  EXPECT_EQ(CsvText(fixed),
            "solvent,gammaA_inf,T (K)\r\n\"1,2-ethanediol\",3.5,298.15\r\n\"a "
            "\"\"b\"\"\",-,298.15\r\n");
  // The clipboard text separates by tabs and leaves quotes as they are.
  EXPECT_EQ(TabText(table), "solvent\tgammaA_inf\n\r1,2-ethanediol\t3.5\n\ra \"b\"\t-\n\r");
  EXPECT_EQ(ExactNumber(0.1), "0.1");
  // Negative zero loses its sign, so a table does not show "-0".
  EXPECT_EQ(ExactNumber(-0.0), "0");
  EXPECT_EQ(ExactNumber(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(std::stod(ExactNumber(3.5659995182)), 3.5659995182);
  // Index 1 is °C, as for the input's unitIndex, and the range comes as texts ready for the from
  // and to fields.
  EXPECT_EQ(DefaultTemperatureRange(1), (std::array<std::string, 2>{"0", "100"}));
}

}  // namespace
}  // namespace solvexa
