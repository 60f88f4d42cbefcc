// The phase diagram's curves, marks, notes and data table.
#include "ui/phase/phase_logic.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "database/mixture.h"
#include "model/liquid_split.h"
#include "model/mixture_input.h"
#include "model/parameter_sets.h"
#include "ui/phase/solubility_view.h"

namespace solvexa::phase {
namespace {

// Marks a missing value in a curve's ys, and in its xs as well where a point separates two
// branches, so that the plotted line breaks there.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A negative return from snprintf signals an error and gives an empty string. The format must take
// exactly one double.
std::string Printf(const char* format, double value) {
  std::array<char, 64> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// An index outside 0 to 3 falls back to K, so the array is never read out of bounds.
std::string TemperatureUnitName(int unitIndex) {
  return std::string(kTemperatureUnitNames[static_cast<std::size_t>(
      unitIndex >= 0 && unitIndex < 4 ? unitIndex : 0)]);
}

// A number read whole, as the user typed it; nullopt for anything else.
std::optional<double> ReadNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign, so it is dropped here for "+8.2" to read
  // as 8.2.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  // from_chars ignores the locale: the decimal separator is a point whatever the system settings,
  // and "8,2" stops at the comma.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Three conditions in one: the text must start with a number, have nothing after it ("8.2x"
  // fails because ptr stops at the x), and be finite, since from_chars also reads "inf" and "nan".
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Quotes a field only when it holds a comma, a quote or a line break. Quotes inside are doubled,
// so a"b becomes "a""b".
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Ten significant digits without trailing zeros: 1.0 is written "1" and one third "0.3333333333".
std::string TableNumber(double value) { return Printf("%.10g", value); }

// Writes the header and then each row with the same number of cells: x1, the optional numbers, the
// phases and the constants. The order of the cells here must match tableHeader followed by
// tableConstants, or the columns shift under their names.
std::string TableText(const PhaseDiagram& diagram, char separator, std::string_view lineEnd,
                      bool csv) {
  std::string text;
  std::vector<std::string> header = diagram.tableHeader;
  for (const auto& [name, value] : diagram.tableConstants) header.push_back(name);
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (k != 0) text += separator;
    text += csv ? CsvField(header[k]) : header[k];
  }
  text += lineEnd;
  for (const DataRow& row : diagram.table) {
    text += TableNumber(row.x1);
    const std::array<const std::optional<double>*, 3> values{&row.y1, &row.value,
                                                             &row.relativeVolatility};
    // The Solubility table has no fourth number.
    for (std::size_t k = 0; k < (diagram.solubility ? 2U : 3U); ++k) {
      text += separator;
      // The separator is written even when the value is missing, so an empty cell keeps the later
      // columns in place.
      if (*values[k]) text += TableNumber(**values[k]);
    }
    text += separator;
    // An unsolved row of the equilibrium views shows "-". In the Solubility table an empty text is
    // an ordinary row without a critical point and stays empty.
    text += row.phases.empty() && !diagram.solubility ? "-" : row.phases;
    // The constants repeat on every line, so a row copied out alone still tells its fixed pressure
    // or temperature and its parameter set.
    for (const auto& [name, value] : diagram.tableConstants) {
      text += separator;
      text += csv ? CsvField(value) : value;
    }
    text += lineEnd;
  }
  return text;
}

}  // namespace

// Everything but Pxy counts as fixed pressure, Solubility included. A new view at a fixed
// temperature must be added here, because the units, the titles and the choice of solver follow
// from this answer.
bool AtFixedPressure(PhaseView view) { return view != PhaseView::kPxy; }

// The three library origins read data.compound without a test, so it must be set for them.
// DATABASE.PROPS data may come without a compound, and is therefore tested for an Antoine form
// first and a compound second.
std::string VaporPressureCaption(const ComponentVaporPressure& data) {
  switch (data.origin) {
    case VaporPressureOrigin::kNone:
      return "No vapour-pressure data: enter an Antoine form";
    case VaporPressureOrigin::kProperties:
      if (data.antoine) return "Vapour pressure: the Antoine form entered (DATABASE.PROPS)";
      if (data.compound != nullptr)
        return "Vapour pressure: DATABASE.PROPS (library compound " +
               std::string(data.compound->name) + ")";
      return "Vapour pressure: DATABASE.PROPS";
    case VaporPressureOrigin::kLibraryName:
    case VaporPressureOrigin::kLibraryCompound:
      return "Vapour pressure: library compound " + std::string(data.compound->name);
    case VaporPressureOrigin::kLibraryGroups:
      return "Vapour pressure: library compound " + std::string(data.compound->name) +
             " (same groups)";
  }
  // Reached only by a value outside the enumeration, as each named origin returns above.
  return {};
}

std::string AzeotropeLine(const Azeotrope& azeotrope, bool atFixedPressure,
                          const PhaseRequest& request) {
  // At a heterogeneous azeotrope the vapour faces two liquids of different composition, so the
  // line leads with the vapour's y1 and gives both liquids at its end. For the other kinds vapour
  // and liquid share the one x1.
  const bool heterogeneous = azeotrope.kind == AzeotropeKind::kHeterogeneous;
  std::string line = Printf(heterogeneous ? "y1 = %.4f" : "x1 = %.4f", azeotrope.x1);
  if (atFixedPressure) {
    line += "   T = " +
            Printf("%.2f",
                   FromKelvin(azeotrope.temperatureK, TemperatureUnitAt(request.temperatureUnit))) +
            " " + TemperatureUnitName(request.temperatureUnit);
  } else {
    // Significant digits rather than fixed decimals, because the size of the number depends on the
    // unit: 1 in atm is 101.325 in kPa.
    line += "   P = " + Printf("%.6g", FromPascal(azeotrope.pressurePa, request.pressureUnit)) +
            " " + std::string(PressureUnitName(request.pressureUnit));
  }
  line += "   ";
  line += AzeotropeKindName(azeotrope.kind);
  if (heterogeneous) {
    line += ": liquids x1 = " + Printf("%.4f", azeotrope.liquidX1First) + " and " +
            Printf("%.4f", azeotrope.liquidX1Second);
  }
  return line;
}

namespace {

// The unit of the value axis of a view: temperatures at a fixed pressure,
// pressures at a fixed temperature.
struct DiagramUnits {
  // A reference, not a copy: the request must outlive this object.
  const PhaseRequest& request;
  bool atPressure;
  // Only one of the two arguments is used, depending on atPressure, which is why callers may pass
  // 0 for the other.
  [[nodiscard]] double Shown(double temperatureK, double pressurePa) const {
    return atPressure ? FromKelvin(temperatureK, TemperatureUnitAt(request.temperatureUnit))
                      : FromPascal(pressurePa, request.pressureUnit);
  }
};

// Steps below the three-phase temperature down to which the mutual
// solubilities are drawn, and how far: half the height of the diagram's
// curves above the line, at least 10 K.
constexpr int kSolubilitySteps = 16;
constexpr double kLeastSolubilitySpanK = 10.0;
constexpr double kLiquidLinesAbove = 1.1;

// The boundary of the two-liquid region below the three-phase line: x1' and
// x1'' over T at a fixed pressure (the split does not depend on the
// pressure); at a fixed temperature, the two liquids' vertical lines from
// the three-phase pressure up. One curve, a gap between its two branches.
Curve SolubilityCurve(const VleMixture& mixture, const ThreePhaseLine& line,
                      const BinaryCurve& curve, const DiagramUnits& units) {
  Curve boundary{"Two liquids (mutual solubilities)", {}, {}};
  const ParameterSet& parameters = ParametersOf(mixture);
  // Five entries draw two separate vertical lines, the NaN in the middle keeping them apart. With
  // a three-phase pressure of 100 kPa they run from 100 to 110 kPa.
  if (!units.atPressure) {
    // The three-phase pressure is the highest of the diagram's liquids: the
    // lines rise a tenth of it above.
    const double top = units.Shown(0, kLiquidLinesAbove * line.pressurePa);
    const double bottom = units.Shown(0, line.pressurePa);
    boundary.xs = {line.x1First, line.x1First, kNaN, line.x1Second, line.x1Second};
    boundary.ys = {bottom, top, kNaN, bottom, top};
    return boundary;
  }
  // Starting from the three-phase temperature keeps the height at zero or more even when no point
  // was computed; the span is then the least one.
  double highestK = line.temperatureK;
  for (const BinaryPoint& p : curve.points) {
    if (p.computed) highestK = std::max(highestK, p.temperatureK);
  }
  // With the line at 342 K and the highest point at 373 K the span is 15.5 K; with the highest at
  // 350 K half the height is only 4 K, and 10 K is used.
  const double spanK = std::max(kLeastSolubilitySpanK, 0.5 * (highestK - line.temperatureK));
  std::vector<double> first, second, shown;
  for (int k = 0; k <= kSolubilitySteps; ++k) {
    const double t = line.temperatureK - spanK * k / kSolubilitySteps;
    double x1First = line.x1First;
    double x1Second = line.x1Second;
    // Step 0 is the three-phase line itself and takes its ends as they are, so the boundary joins
    // the line exactly and neither branch is ever empty. Only the lower temperatures need a new
    // split.
    if (k > 0) {
      const LiquidSplitOutcome split = BinaryLiquidSplit(mixture.groups, t, parameters);
      // The boundary ends at the first temperature without a split, keeping the steps found so
      // far.
      if (!split.split) break;
      x1First = split.split->x1First;
      x1Second = split.split->x1Second;
    }
    first.push_back(x1First);
    second.push_back(x1Second);
    shown.push_back(units.Shown(t, 0));
  }
  // Both branches share the temperatures in shown: the first liquid's compositions go in, then the
  // gap, then the second's. Without the NaN a line would be drawn from the end of one branch to
  // the start of the other.
  boundary.xs = first;
  boundary.ys = shown;
  boundary.xs.push_back(kNaN);
  boundary.ys.push_back(kNaN);
  boundary.xs.insert(boundary.xs.end(), second.begin(), second.end());
  boundary.ys.insert(boundary.ys.end(), shown.begin(), shown.end());
  return boundary;
}

// The dew curve where the liquid splits: the first liquid of each vapour on
// the grid of the rows, whose two branches meet at the three-phase vapour.
Curve DewCurve(const VleMixture& mixture, const BinaryCurve& curve, const ThreePhaseLine& line,
               const DiagramUnits& units, double fixed) {
  Curve vapour{"Vapour (dew point)", {}, {}};
  bool lineAdded = false;
  for (const BinaryPoint& row : curve.points) {
    // The three-phase vapour is put in once, before the first row beyond it. With rows in rising
    // x1 this keeps the curve in order and gives it its exact corner, which the grid would usually
    // miss.
    if (!lineAdded && row.x1 > line.y1) {
      vapour.xs.push_back(line.y1);
      vapour.ys.push_back(units.Shown(line.temperatureK, line.pressurePa));
      lineAdded = true;
    }
    // The grid value of the row serves here as the vapour composition, not as the liquid's.
    const std::array<double, 2> y{row.x1, 1.0 - row.x1};
    // The fixed value must be in Pa for DewTemperature and in K for DewPressure.
    const EquilibriumOutcome dew =
        units.atPressure ? DewTemperature(mixture, y, fixed) : DewPressure(mixture, y, fixed);
    vapour.xs.push_back(row.x1);
    vapour.ys.push_back(dew.point ? units.Shown(dew.point->temperatureK, dew.point->pressurePa)
                                  : kNaN);
  }
  return vapour;
}

// The curves of the view and the data table. Where the liquid splits, the
// rows between the two liquids lie on the three-phase line; the liquid curve
// runs along it, the dew curve is that of the first liquid, and the
// two-liquid region is drawn below (at a fixed temperature, above) it.
void AddCurves(const PhaseRequest& request, const VleMixture& mixture, const BinaryCurve& curve,
               const DiagramUnits& units, PhaseDiagram& diagram) {
  const bool atPressure = units.atPressure;
  const std::string& name1 = request.components[0].name;
  const std::string& name2 = request.components[1].name;
  const std::optional<ThreePhaseLine>& line = curve.threePhase;
  Curve liquid{"Liquid (bubble point)", {}, {}};
  Curve vapour{"Vapour (dew point)", {}, {}};
  Curve xy{"Vapour against liquid", {}, {}};
  Curve alpha{"\u03B112", {}, {}};
  for (const BinaryPoint& p : curve.points) {
    DataRow row;
    row.x1 = p.x1;
    // An unsolved point keeps its x1 and gets NaN as its value, so the liquid, xy and
    // relative-volatility curves break there.
    const double value = p.computed ? units.Shown(p.temperatureK, p.pressurePa) : kNaN;
    liquid.xs.push_back(p.x1);
    liquid.ys.push_back(value);
    xy.xs.push_back(p.x1);
    xy.ys.push_back(p.computed ? p.y1 : kNaN);
    alpha.xs.push_back(p.x1);
    // Between two liquids the row stands for no single liquid, so the relative volatility is left
    // as a gap, and its table cell stays empty.
    alpha.ys.push_back(p.computed && p.liquids == 1 ? p.relativeVolatility : kNaN);
    if (p.computed) {
      vapour.xs.push_back(p.y1);
      vapour.ys.push_back(value);
      row.y1 = p.y1;
      row.value = value;
      if (p.liquids == 1) row.relativeVolatility = p.relativeVolatility;
      row.phases = p.liquids == 2 ? "LL" : "L";
    } else if (!vapour.xs.empty() && !std::isnan(vapour.ys.back())) {
      vapour.xs.push_back(kNaN);  // a gap
      vapour.ys.push_back(kNaN);
    }
    // Unsolved points are kept as rows too, with only x1 filled in, so the table has a row for
    // each point of the curve.
    diagram.table.push_back(row);
  }
  if (line) {
    // The ends of the three-phase line lie between rows: sort them in.
    const double value = units.Shown(line->temperatureK, line->pressurePa);
    // Both ends get the same value on the liquid curve and the same y1 on the xy curve, which
    // makes the segment between them horizontal.
    for (const double x1 : {line->x1First, line->x1Second}) {
      liquid.xs.push_back(x1);
      liquid.ys.push_back(value);
      xy.xs.push_back(x1);
      xy.ys.push_back(line->y1);
    }
    // Sorts an index list rather than the values, so that xs and ys move together: xs 0, 0.5, 1,
    // 0.2 give the order 0, 3, 1, 2. The sort is stable, so a row with the same x1 as an added end
    // stays before it. The xs must hold no NaN, which would break the ordering; the vapour curve
    // can have them and is not sorted.
    auto sortByX = [](Curve& c) {
      std::vector<std::size_t> order(c.xs.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return c.xs[a] < c.xs[b]; });
      Curve sorted{c.name, {}, {}};
      for (const std::size_t i : order) {
        sorted.xs.push_back(c.xs[i]);
        sorted.ys.push_back(c.ys[i]);
      }
      c = std::move(sorted);
    };
    sortByX(liquid);
    sortByX(xy);
    // Replaces the vapour curve gathered from the rows. All rows between the two liquids share the
    // three-phase vapour, so that curve would lack the dew points of the vapours that condense to
    // one liquid.
    vapour = DewCurve(mixture, curve, *line, units,
                      atPressure ? curve.threePhase->pressurePa : curve.threePhase->temperatureK);
  }
  const std::string temperatureTitle = "T (" + TemperatureUnitName(request.temperatureUnit) + ")";
  const std::string pressureTitle =
      "P (" + std::string(PressureUnitName(request.pressureUnit)) + ")";
  // The third column is the quantity that varies and the constant column the one held fixed: Txy
  // at 1 atm has "T (K)" here and "P (atm)" with "1" among the constants.
  diagram.tableHeader = {"x1 (" + name1 + ")", "y1 (" + name1 + ")",
                         atPressure ? temperatureTitle : pressureTitle, "alpha12", "phases"};
  const std::string fixedText = TableNumber(request.fixedValue);
  diagram.tableConstants = {{atPressure ? pressureTitle : temperatureTitle, fixedText},
                            {"parameter set", request.parameters->name}};
  diagram.title = name1 + " + " + name2 + " at " + fixedText + " " +
                  (atPressure ? std::string(PressureUnitName(request.pressureUnit))
                              : TemperatureUnitName(request.temperatureUnit));
  const std::string compositionTitle = "x1, y1 (mole fraction of " + name1 + ")";
  // The table, its header and the picture title are already set and are the same for the views at
  // a fixed pressure; only the curves and axis titles depend on the view.
  switch (request.view) {
    case PhaseView::kTxy:
    case PhaseView::kPxy:
      diagram.curves = {liquid, vapour};
      if (line) {
        const double value = units.Shown(line->temperatureK, line->pressurePa);
        diagram.curves.push_back(
            Curve{"Three-phase line", {line->x1First, line->x1Second}, {value, value}});
        diagram.curves.push_back(SolubilityCurve(mixture, *line, curve, units));
      }
      diagram.xTitle = compositionTitle;
      diagram.yTitle = atPressure ? temperatureTitle : pressureTitle;
      break;
    case PhaseView::kXy:
      diagram.curves = {xy, Curve{"Diagonal", {0.0, 1.0}, {0.0, 1.0}}};
      diagram.xTitle = "x1 (liquid mole fraction of " + name1 + ")";
      diagram.yTitle = "y1 (vapour mole fraction of " + name1 + ")";
      break;
    case PhaseView::kRelativeVolatility:
      diagram.curves = {alpha};
      diagram.xTitle = "x1 (liquid mole fraction of " + name1 + ")";
      diagram.yTitle = "\u03B112 (" + name1 + " over " + name2 + ")";
      break;
    case PhaseView::kSolubility:  // SolubilityDiagram
      break;
  }
}

// The azeotropes listed and marked on the view.
void AddAzeotropes(const PhaseRequest& request, const AzeotropeSearch& search,
                   const DiagramUnits& units, PhaseDiagram& diagram) {
  // A search that did not complete reports its reason alone. "No azeotrope." below would claim a
  // result that was not reached.
  if (!search.completed) {
    diagram.azeotropes.push_back("Azeotropes not sought: " + search.reason + ".");
    return;
  }
  for (const Azeotrope& a : search.azeotropes) {
    diagram.azeotropes.push_back(AzeotropeLine(a, units.atPressure, request));
    switch (request.view) {
      case PhaseView::kTxy:
      case PhaseView::kPxy:
        diagram.marks.push_back({a.x1, units.Shown(a.temperatureK, a.pressurePa)});
        break;
      case PhaseView::kXy:
        // Vapour and liquid have the same composition at an azeotrope, so its mark lies on the
        // diagonal.
        diagram.marks.push_back({a.x1, a.x1});
        break;
      case PhaseView::kRelativeVolatility:
        // With equal compositions in vapour and liquid the relative volatility is 1.
        diagram.marks.push_back({a.x1, 1.0});
        break;
      case PhaseView::kSolubility:  // SolubilityDiagram
        break;
    }
  }
  if (search.azeotropes.empty()) diagram.azeotropes.emplace_back("No azeotrope.");
}

// The notes under the plot: points without solution, ranges left,
// components above their critical temperature.
void AddNotes(const VleMixture& mixture, const BinaryCurve& curve, const AzeotropeSearch& search,
              PhaseDiagram& diagram) {
  // Only the first unsolved point's reason is quoted, for instance "3 of 101 points". The count
  // must agree with the computed flags, since the point found is used without a test.
  if (curve.failed > 0) {
    const auto first = std::find_if(curve.points.begin(), curve.points.end(),
                                    [](const BinaryPoint& p) { return !p.computed; });
    diagram.notes.push_back(std::to_string(curve.failed) + " of " +
                            std::to_string(curve.points.size()) +
                            " points have no solution and are left out (" + first->reason + ").");
  }
  // The azeotrope search also visits liquids that are not stable; the notes
  // speak of the curves drawn and the azeotropes listed.
  std::vector<RangeExcursion> excursions = curve.excursions;
  if (!curve.threePhase) MergeExcursions(excursions, search.excursions);
  for (const RangeExcursion& e : excursions) {
    std::string text = RangeExcursionText(mixture, e);
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values, which bytes of UTF-8 text can have.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    diagram.notes.push_back(text + ".");
  }
  // The list holds component indices in the order of the request, not points.
  for (const int i : curve.supercritical) {
    diagram.notes.push_back(mixture.components[static_cast<std::size_t>(i)].name +
                            " is above its critical temperature at some points: its vapour "
                            "pressure is extrapolated.");
  }
}

}  // namespace

// Checks the input first, then gathers vapour pressures and groups into one mixture, and only then
// computes. Each early return leaves the reason in failure and no curves. The curve and the
// azeotrope search are separate calculations over the same mixture; their results are combined
// into curves, marks and notes at the end.
PhaseDiagram ComputePhaseDiagram(const PhaseRequest& request, const PropertiesStore& properties,
                                 std::span<const LibraryCompound> library) {
  // Leaves before the checks below, so the pressure field, the point count and the vapour
  // pressures are not examined here for the Solubility view.
  if (request.view == PhaseView::kSolubility) return SolubilityDiagram(request);
  PhaseDiagram diagram;
  const bool atPressure = AtFixedPressure(request.view);
  const double fixed =
      atPressure ? ToPascal(request.fixedValue, request.pressureUnit)
                 : ToKelvin(request.fixedValue, TemperatureUnitAt(request.temperatureUnit));
  // Written as a negation so that NaN fails too. The test comes after the conversion, so -300 °C,
  // which is -26.85 K, is refused while -10 °C passes.
  if (!(fixed > 0) || !std::isfinite(fixed)) {
    diagram.failure = atPressure ? "The pressure must be a positive number."
                                 : "The temperature must lie above absolute zero.";
    return diagram;
  }
  // One point would give zero steps, and a curve needs both of its ends.
  if (request.points < 2) {
    diagram.failure = "A diagram needs at least 2 points.";
    return diagram;
  }

  VleMixture mixture;
  std::vector<std::string> groupTexts;
  for (std::size_t i = 0; i < 2; ++i) {
    const PhaseComponent& c = request.components[i];
    // The loop stops at the first component without usable data. When both lack it,
    // needsVaporPressure is 0, and the second is reported once the first has been given a form.
    const ComponentVaporPressure data = VaporPressureOf(c.name, c.groups, properties, library);
    if (!HasVaporPressure(data.correlation)) {
      diagram.failure = data.origin == VaporPressureOrigin::kNone
                            ? c.name + " has no vapour-pressure data."
                            : MissingVaporPressureText(data.correlation, c.name) + ".";
      diagram.failure += " Enter an Antoine form for it with Vapour pressure\u2026";
      diagram.needsVaporPressure = static_cast<int>(i);
      return diagram;
    }
    // Components and group texts are added in step and in the order of the request, which lets
    // index i, badComponent and the supercritical list all refer to the same component.
    mixture.components.push_back({c.name, data.correlation, data.CriticalTemperatureK()});
    groupTexts.push_back(c.groups);
  }
  GroupMatrixResult matrix = MatrixOfGroupTexts(groupTexts);
  if (!matrix.ok()) {
    diagram.failure = "The group text of " +
                      request.components[static_cast<std::size_t>(matrix.badComponent)].name +
                      " cannot be read.";
    return diagram;
  }
  mixture.groups = std::move(matrix.matrix);
  // The mixture keeps the caller's pointer, which is dereferenced on the next line and below, so
  // it must not be null and must stay valid during the call.
  mixture.parameters = request.parameters;
  diagram.parameterSet = request.parameters->name;
  // This notice is added before AddNotes runs, which puts it first among the notes.
  if (std::string warning = MissingPairsWarning(MissingPairs(*request.parameters, mixture.groups));
      !warning.empty()) {
    warning.front() = 'N';  // "no published ..." opens the sentence
    diagram.notes.push_back(warning + ".");
  }

  // Points count both ends: 101 points make 100 steps.
  const int steps = request.points - 1;
  const BinaryCurve curve =
      atPressure ? IsobaricCurve(mixture, fixed, steps) : IsothermalCurve(mixture, fixed, steps);
  // The search is not given the number of steps, so the azeotropes listed do not depend on how
  // finely the curve is drawn.
  const AzeotropeSearch search =
      atPressure ? AzeotropesAtPressure(mixture, fixed) : AzeotropesAtTemperature(mixture, fixed);
  const DiagramUnits units{request, atPressure};
  AddCurves(request, mixture, curve, units, diagram);
  AddAzeotropes(request, search, units, diagram);
  AddNotes(mixture, curve, search, diagram);
  return diagram;
}

std::string TableCsv(const PhaseDiagram& diagram) { return TableText(diagram, ',', "\r\n", true); }

std::string TableClipboardText(const PhaseDiagram& diagram) {
  // Names go out as they are, since CSV quoting is switched off for the clipboard.
  return TableText(diagram, '\t', "\n\r", false);
}

std::string AntoineFieldText(double value) {
  char text[32];
  // Without a format or precision, to_chars gives the shortest text that reads back to the same
  // double. That takes at most 24 characters, so 32 are enough.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// Reads the fields in order and stops at the first that is not a number, so problem names one
// field at a time. The form as a whole is checked only when all five are numbers.
std::optional<AntoineCorrelation> ReadAntoineFields(std::string_view a, std::string_view b,
                                                    std::string_view c, std::string_view minimum,
                                                    std::string_view maximum,
                                                    AntoineLogarithm logarithm, PressureUnit unit,
                                                    AntoineTemperatureUnit temperatureUnit,
                                                    std::string& problem) {
  const std::array<std::pair<std::string_view, std::string_view>, 5> fields = {
      {{"A", a},
       {"B", b},
       {"C", c},
       {"the lower end of the range", minimum},
       {"the upper end of the range", maximum}}};
  std::array<double, 5> values{};
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const auto value = ReadNumber(fields[k].second);
    if (!value) {
      problem = std::string(fields[k].first) + " is not a number.";
      // Only the range names change: "the lower end of the range" becomes "The lower end of the
      // range", while A, B and C are capitals already.
      problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
      return std::nullopt;
    }
    values[k] = *value;
  }
  // The values are filled in by position, so their order must follow both the fields array above
  // and the member order of AntoineCorrelation.
  const AntoineCorrelation antoine{values[0], values[1],       values[2], logarithm,
                                   unit,      temperatureUnit, values[3], values[4]};
  if (std::string text = AntoineProblem(antoine); !text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    problem = text + ".";
    return std::nullopt;
  }
  // Removes a message left by an earlier attempt, so an empty problem goes with a returned form.
  problem.clear();
  return antoine;
}

}  // namespace solvexa::phase
