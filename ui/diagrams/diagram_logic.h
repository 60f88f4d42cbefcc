// The Diagrams window's decisions over plain values: which components it
// offers (the database's and the library's), whether a component it holds
// by name and group text is still there, and, for each view, the curves,
// the map, the numbers beside the plot, the note under it and the table
// behind it, all computed by the model's sweeps. The window reads its
// controls into a DiagramInput, calls DrawDiagram, and shows the outcome.
//
// A view is one entry of DiagramViews(): its caption, its choices of what
// to show, how many components it varies, and the function that fills the
// outcome. Adding a view is adding an enumerator, a row and a function.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "database/library.h"
#include "database/screening.h"
#include "model/parameter_set.h"
#include "ui/diagrams/liquid_overlay.h"

namespace solvexa {

enum class DiagramView {
  kCompositionCurves,      // gamma (or ln gamma) and gE/RT against x1
  kTernaryMap,             // gE/RT or ln gamma_i over the Gibbs triangle
  kTemperatureDependence,  // gamma-infinity against T (or ln gamma-infinity against 1/T)
  kSolventScreening,       // gamma-infinity table and the screening of every known compound
};

// Where a component comes from; a database component can be renamed,
// edited or deleted while the window is open, a library compound cannot.
enum class ComponentSource { kDatabase, kLibrary };

struct DiagramComponent {
  std::string name;    // trimmed
  std::string groups;  // trimmed group text
  ComponentSource source = ComponentSource::kDatabase;
  friend bool operator==(const DiagramComponent&, const DiagramComponent&) = default;
};

// Every component the window offers: the database's in its order, then the
// library's compounds that lie inside the parameter table.
[[nodiscard]] std::vector<DiagramComponent> ComponentChoices(
    const ComponentStore& store, std::span<const LibraryCompound> library);

// True when `component` is still offered: a library compound always, a
// database component while a record has its name and group text.
[[nodiscard]] bool StillPresent(const DiagramComponent& component, const ComponentStore& store);

// The text of an entry in the component lists: the name, and "(library)"
// after library compounds.
[[nodiscard]] std::string ChoiceText(const DiagramComponent& component);

// One row of the window: a component (or none), its mole fraction box and
// whether it varies.
struct DiagramRow {
  std::optional<DiagramComponent> component;
  std::string fractionText;
  bool varied = false;
};

inline constexpr int kDiagramRows = 6;
inline constexpr int kDefaultPoints = 101;
inline constexpr int kMaxPoints = 1001;

struct DiagramInput {
  DiagramView view = DiagramView::kCompositionCurves;
  int quantity = 0;  // index into the view's quantities
  std::array<DiagramRow, kDiagramRows> rows{};
  std::string temperatureText = "298.15";
  int unitIndex = 0;  // 0 K, 1 °C, 2 °F, 3 °R
  std::string pointsText = "101";
  std::string fromText = "273.15";  // the temperature range, in the same unit
  std::string toText = "373.15";
  bool logY = false;                                       // the curves on a logarithmic y axis
  const ParameterSet* parameters = &StandardParameters();  // never nullptr
  // The screening lists the solvents it does not rank too (a missing pair,
  // not liquid at T), after the ranked ones.
  bool allSolvents = false;
  // The database components' properties (DATABASE.PROPS), whose CAS numbers
  // tell the screening which database component is a library compound;
  // nullptr: none known.
  const PropertiesStore* properties = nullptr;
};

// The default temperature range, 273.15 to 373.15 K, in a unit.
[[nodiscard]] std::array<std::string, 2> DefaultTemperatureRange(int unitIndex);

// A curve of an x-y view.
struct CurveData {
  std::string name;
  std::vector<double> xs;
  std::vector<double> ys;  // NaN where a point is left out
};

// Rows of text cells with a header row; what Save data and Copy write.
// `constants` are the columns with one value for the whole table (the fixed
// temperature, the parameter set): written after the others on every row,
// not shown in the window's tables.
struct DataTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::pair<std::string, std::string>> constants;  // name, value
};

enum class PlotKind { kNone, kCurves, kTriangle, kTable };

struct DiagramOutcome {
  PlotKind kind = PlotKind::kNone;
  std::string error;  // why nothing is drawn (shown in place of the plot)

  // kCurves
  std::vector<CurveData> curves;
  std::string xTitle;
  std::string yTitle;
  bool logY = false;                            // as asked for in the input
  std::optional<std::array<double, 2>> fixedX;  // the composition axis: 0..1

  // kTriangle
  int steps = 0;
  std::vector<std::optional<double>> mapValues;  // grid order of the sweeps
  std::array<std::string, 3> corners;
  std::string mapTitle;
  // Of three components whose liquid splits at the map's temperature: the
  // binodal with its tie lines and plait points, drawn over the map, and
  // its tie lines as a table (Save data writes it beside the map's as
  // NAME-tie-lines.csv).
  std::optional<LiquidOverlay> liquids;
  DataTable tieLines;

  // kTable (screening): the infinite-dilution table above the screening
  DataTable dilution;

  std::string title;     // of the curves' picture: "n-hexane + 2-butanone at 333.15 K"
  std::string sideText;  // beside the plot: the values at infinite dilution
  std::string note;      // under the plot: points left out, compounds skipped
  DataTable data;        // Save data and Copy

  // The parameter set the view was computed with ("standard"), which every
  // export names, and, when the chosen mixture rests on a pair of main
  // groups without a published parameter, the notice shown with the plot
  // (ParameterNotice); empty otherwise.
  std::string parameterSet;
  std::string parameterNotice;
};

// "No published parameter for the main groups ACH and ACRY (3 and 36): the
// result is not reliable." for a mixture resting on such pairs; empty for
// one whose pairs are all published.
[[nodiscard]] std::string ParameterNotice(const ParameterSet& parameters,
                                          const GroupCountMatrix& groups);

// A view's row of the table of views.
struct DiagramViewInfo {
  DiagramView view;
  std::string_view caption;                  // in the window's View list
  std::vector<std::string_view> quantities;  // in its Show list
  int varied;                                // components it varies: 2 or 3
};
[[nodiscard]] std::span<const DiagramViewInfo> DiagramViews();
[[nodiscard]] const DiagramViewInfo& ViewInfoOf(DiagramView view);

// The whole drawing of a view. `library` is only read by the screening,
// which takes every database component and library compound as solvent.
[[nodiscard]] DiagramOutcome DrawDiagram(const DiagramInput& input, const ComponentStore& store,
                                         std::span<const LibraryCompound> library);

// The composition under the mouse on the ternary map, computed by the
// model: "x1 0.2, x2 0.3, x3 0.5 | gE/RT 0.41 | ln γ1 ..."; inside a
// two-liquid region of `liquids` (the outcome's overlay), where that liquid
// is not stable, the two liquids of the tie line through it in place of its
// values (TieLineReadOut); the empty text where the model refuses it or the
// input is not drawable.
[[nodiscard]] std::string TernaryReadOut(const DiagramInput& input, const ComponentStore& store,
                                         const std::array<double, 3>& x,
                                         const LiquidOverlay* liquids = nullptr);

// The table as RFC 4180 CSV (fields with a comma, quote or line break
// quoted, quotes doubled, CR LF after every row) and as tab-separated text
// with LF CR after every row, as the main window's Clipboard command writes.
[[nodiscard]] std::string CsvText(const DataTable& table);
[[nodiscard]] std::string TabText(const DataTable& table);

// The shortest text that reads back as the same double ("0.1", "3.5659995...").
[[nodiscard]] std::string ExactNumber(double value);

}  // namespace solvexa
