// The phase diagram of a pair over plain values: which vapour pressures the
// two components have, the curves of the Txy, Pxy, xy and relative-volatility
// views in the units the user chose, the azeotropes to mark and list, the
// notes under the plot, and the data table that Save data and Copy write.
// Standard C++ only; the window reads its controls, calls these and draws.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/component_properties.h"
#include "database/component_vapour_pressure.h"
#include "database/library.h"
#include "model/parameter_set.h"
#include "model/phase_equilibrium.h"
#include "model/vapour_pressure.h"

namespace solvexa::phase {

enum class PhaseView { kTxy, kPxy, kXy, kRelativeVolatility, kSolubility };

// The view list's captions, in the order of PhaseView.
inline constexpr std::array<std::string_view, 5> kViewCaptions = {
    "Txy (at a pressure)", "Pxy (at a temperature)", "xy (at a pressure)",
    "Relative volatility (at a pressure)", "Solubility"};

// True for the views drawn at a fixed pressure (Txy, xy, relative
// volatility; Solubility, which spans a temperature range, takes the
// pressure field as they do and does not depend on it); Pxy is drawn at a
// fixed temperature.
[[nodiscard]] bool AtFixedPressure(PhaseView view);

// The temperature units of the main window: 0 K, 1 °C, 2 °F, 3 °R.
inline constexpr std::array<std::string_view, 4> kTemperatureUnitNames = {"K", "\u00B0C", "\u00B0F",
                                                                          "\u00B0R"};

// A component as the window holds it: by name and group text.
struct PhaseComponent {
  std::string name;
  std::string groups;
};

struct PhaseRequest {
  std::array<PhaseComponent, 2> components;
  PhaseView view = PhaseView::kTxy;
  double fixedValue = 0;  // in the unit below: a pressure, or for Pxy a temperature
  PressureUnit pressureUnit = PressureUnit::kAtm;
  int temperatureUnit = 0;                                 // index into kTemperatureUnitNames
  int points = 101;                                        // 2 or more
  const ParameterSet* parameters = &StandardParameters();  // never nullptr
};

struct Curve {
  std::string name;
  std::vector<double> xs;
  std::vector<double> ys;  // NaN leaves a gap
};

struct Mark {
  double x = 0;
  double y = 0;
};

// One row of the data table: x1, y1, T or P (in the chosen unit), α12 (of
// one liquid), and the phases: "L", "LL" between the two liquids of a
// three-phase point, empty without a solution (written "-").
struct DataRow {
  double x1 = 0;
  std::optional<double> y1;
  std::optional<double> value;
  std::optional<double> relativeVolatility;
  std::string phases;
};

struct PhaseDiagram {
  // Set when nothing can be drawn: why, and which component (0 or 1) lacks
  // a vapour pressure the user may enter (-1 when that is not the reason).
  std::string failure;
  int needsVaporPressure = -1;

  std::vector<Curve> curves;
  std::string xTitle;
  std::string yTitle;
  std::vector<Mark> marks;              // the azeotropes on this view
  std::vector<std::string> azeotropes;  // one line each, or "No azeotrope."
  // What the marks and the lines beside the plot are: the azeotropes, or
  // the critical solution temperatures of the solubility view.
  std::string pointsCaption = "Azeotropes:";
  std::string markName = "azeotrope";
  // Points without solution, ranges left; first, when the pair rests on a
  // pair of main groups without a published parameter, that notice.
  std::vector<std::string> notes;
  std::string parameterSet;  // the name of the set computed with, for exports
  // "x1 (ethanol)", "y1 (ethanol)", "T (K)" or "P (kPa)", "alpha12", "phases"
  std::vector<std::string> tableHeader;
  std::vector<DataRow> table;
  // Columns of one value, after the others on every row of the exports:
  // the fixed pressure or temperature and the parameter set.
  std::vector<std::pair<std::string, std::string>> tableConstants;
  std::string title;  // of the picture: "ethanol + water at 1 atm"
  // The Solubility view (ui/phase/solubility_view.h): the table is T (in
  // x1), x1_L1 (in y1), x1_L2 (in value), point ("UCST", "LCST" or empty,
  // in phases).
  bool solubility = false;
};

// Where each component's vapour pressure comes from, for the window's line
// beside it: "Vapour pressure: DATABASE.PROPS (typed Antoine form)", "...:
// library compound Ethanol", "No vapour-pressure data: enter an Antoine form".
[[nodiscard]] std::string VaporPressureCaption(const ComponentVaporPressure& data);

// Computes the diagram (the Solubility view by SolubilityDiagram). Where the liquid splits, the Txy
// and Pxy views draw the liquid curve along the three-phase line between the two liquids, the dew
// curve of the first liquid to appear (its branches meeting at the three-phase vapour), the curve
// "Three-phase line" and the curve "Two liquids (mutual solubilities)" bounding the two-liquid
// region; the xy view has the horizontal segment at the three-phase vapour. No curve of a liquid
// that is not stable is drawn. The fixed
// value must be a positive number and both components must have usable
// vapour pressures; failures come back in `failure`.
[[nodiscard]] PhaseDiagram ComputePhaseDiagram(const PhaseRequest& request,
                                               const PropertiesStore& properties,
                                               std::span<const LibraryCompound> library);

// "x1 = 0.8861   T = 351.51 K   minimum-boiling" in the request's units; a
// heterogeneous azeotrope gives its vapour and its two liquids, "y1 = 0.7018
// T = 342.40 K   heterogeneous: liquids x1 = 0.0007 and 0.9953".
[[nodiscard]] std::string AzeotropeLine(const Azeotrope& azeotrope, bool atFixedPressure,
                                        const PhaseRequest& request);

// The data table as RFC 4180 CSV (header row, CR LF line ends, names with
// commas or quotes quoted) and as the clipboard's tab-separated text (LF CR
// after each line, as the main window's Clipboard command writes). Missing
// values are empty cells.
[[nodiscard]] std::string TableCsv(const PhaseDiagram& diagram);
[[nodiscard]] std::string TableClipboardText(const PhaseDiagram& diagram);

// A number of the Antoine form as its field shows it: the shortest text that
// reads back to the same double ("8.20417", not "8.2041699999999995").
[[nodiscard]] std::string AntoineFieldText(double value);

// Reads the fields of a typed Antoine form (A, B, C, range ends; decimal
// points as typed); the reason in `problem` when a field is not a number or
// the form is unusable (AntoineProblem).
[[nodiscard]] std::optional<AntoineCorrelation> ReadAntoineFields(
    std::string_view a, std::string_view b, std::string_view c, std::string_view minimum,
    std::string_view maximum, AntoineLogarithm logarithm, PressureUnit unit,
    AntoineTemperatureUnit temperatureUnit, std::string& problem);

}  // namespace solvexa::phase
