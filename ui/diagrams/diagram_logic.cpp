// The views of the Diagrams window over the model's sweeps.
#include "ui/diagrams/diagram_logic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "database/mixture.h"
#include "model/parameter_sets.h"
#include "model/sweeps.h"
#include "model/units.h"
#include "platform/text/text_conventions.h"
#include "ui/plot/plot_logic.h"

namespace solvexa {
namespace {

// Stands for a value the model cannot compute, so that a curve's xs and ys keep the same length.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Upper limit of the points setting for the ternary map; the other views use kMaxPoints.
constexpr int kMaxTernaryPoints = 201;
// Indexed by the unit index: 0 is K, 1 °C, 2 °F, 3 °R. DefaultTemperatureRange relies on the same
// order.
constexpr std::array<std::string_view, 4> kUnitNames = {"K", "\u00b0C", "\u00b0F", "\u00b0R"};
constexpr std::array<std::string_view, 6> kSubscripts = {"\u2081", "\u2082", "\u2083",
                                                         "\u2084", "\u2085", "\u2086"};

std::string Quoted(std::string_view name) { return "\u201c" + std::string(name) + "\u201d"; }

// Takes an index from 0 and gives the subscript one higher: 0 gives ₁. The remainder keeps the
// lookup inside the array, so 6 would start again at ₁.
std::string Sub(std::size_t k) { return std::string(kSubscripts[k % kSubscripts.size()]); }

std::string Value(double v) { return plot::ValueText(v, 6); }

std::string UnitName(int unitIndex) {
  // An index outside 0 to 3 takes the nearest name: -1 gives K, 7 gives °R.
  return std::string(kUnitNames[static_cast<std::size_t>(std::clamp(unitIndex, 0, 3))]);
}

// A mixture ready for the sweeps.
struct Prepared {
  std::vector<DiagramComponent> components;  // the chosen rows, in row order
  GroupCountMatrix matrix;
  // Its `varied` list holds indices into `components`, not row numbers of the input;
  // `baseFractions` runs parallel to `components`.
  Section section;
  // In kelvin. It can stay 0 only for the temperature dependence, which takes its temperatures
  // from the range instead.
  double temperatureK = 0;
  int points = kDefaultPoints;
  bool fixedOthers = false;  // some components keep their fractions
  const ParameterSet* parameters = &StandardParameters();
};

// Accepts a text only when the number fills it apart from surrounding blanks: " 41 " gives 41,
// while "41.5", "41 points", an empty text and a number too large for int give nothing.
std::optional<int> WholeNumber(std::string_view text) {
  const std::string_view t = Trim(text);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return value;
}

// Checks the input in order and stops at the first fault, writing its message to `error`. On
// success the fill functions may count on at least `info.varied` components, exactly that many
// varied indices, a readable group matrix and, except for the screening, at least 2 points. They
// index `varied` and divide by points - 1 without checking again.
std::optional<Prepared> Prepare(const DiagramInput& input, const ComponentStore& store,
                                std::string& error) {
  const DiagramViewInfo& info = ViewInfoOf(input.view);
  Prepared p;
  // Replaces the default set. The pointer is dereferenced later, so the input must carry one.
  p.parameters = input.parameters;
  std::vector<bool> varied;
  std::vector<std::string> fractionTexts;
  for (const DiagramRow& row : input.rows) {
    // Empty rows are skipped, so from here on an index counts chosen components. The three lists
    // below grow together and stay parallel.
    if (!row.component) continue;
    // A choice is a copy of name and groups, so the database may have changed since it was made.
    if (!StillPresent(*row.component, store)) {
      error = Quoted(row.component->name) +
              " is no longer in the database as it was chosen (renamed, edited or deleted). "
              "Choose it again.";
      return std::nullopt;
    }
    if (std::find(p.components.begin(), p.components.end(), *row.component) != p.components.end()) {
      error = Quoted(row.component->name) + " is chosen twice.";
      return std::nullopt;
    }
    p.components.push_back(*row.component);
    varied.push_back(row.varied);
    fractionTexts.push_back(row.fractionText);
  }
  const int nc = static_cast<int>(p.components.size());
  const bool three = info.varied == 3;
  if (nc < info.varied) {
    error = three ? "Choose three components for the ternary map."
                  : "Choose two components (and up to four more that keep their mole "
                    "fractions).";
    return std::nullopt;
  }

  // Which components vary: all when there are just enough, otherwise those
  // ticked in the Vary column.
  p.section.baseFractions.assign(static_cast<std::size_t>(nc), 0.0);
  // With just enough components the Vary ticks and the fraction texts are not looked at, so an
  // unreadable fraction does no harm here.
  if (nc == info.varied) {
    p.section = WholeMixture(nc);
  } else {
    for (int i = 0; i < nc; ++i) {
      if (varied[static_cast<std::size_t>(i)]) p.section.varied.push_back(i);
    }
    // The number of ticks must match exactly: too many are refused just as too few are.
    if (static_cast<int>(p.section.varied.size()) != info.varied) {
      error = std::string(three ? "Tick the three components to vary"
                                : "Tick the two components to vary") +
              " in the Vary column; the others keep their mole fractions.";
      return std::nullopt;
    }
    double sum = 0;
    std::vector<double> z;
    for (int i = 0; i < nc; ++i) {
      // The fractions of all components are read, the varied ones included, because together these
      // set the share left to the varied part.
      const std::optional<double> x = LeadingNumber(fractionTexts[static_cast<std::size_t>(i)]);
      if (!x || *x < 0) {
        error = "The mole fraction of " + Quoted(p.components[static_cast<std::size_t>(i)].name) +
                " must be a number, 0 or more.";
        return std::nullopt;
      }
      z.push_back(*x);
      sum += *x;
    }
    // Written as a negated comparison so that a NaN sum is refused too; the second test catches a
    // sum that overflowed to infinity.
    if (!(sum > 0) || !std::isfinite(sum)) {
      error = "Give the components mole fractions: they set what the fixed ones keep.";
      return std::nullopt;
    }
    // The fractions are scaled to a sum of 1, so amounts work as well: 1, 1 and 2 become 0.25,
    // 0.25 and 0.5.
    for (int i = 0; i < nc; ++i) {
      p.section.baseFractions[static_cast<std::size_t>(i)] = z[static_cast<std::size_t>(i)] / sum;
    }
    p.fixedOthers = true;
  }

  const std::optional<double> kelvin = TemperatureKelvin(input.temperatureText, input.unitIndex);
  // The temperature dependence does not use this box, so a blank or impossible value there must
  // not stop it.
  if (input.view != DiagramView::kTemperatureDependence && (!kelvin || !(*kelvin > 0))) {
    error = "The temperature must lie above absolute zero.";
    return std::nullopt;
  }
  p.temperatureK = kelvin.value_or(0);

  const int maxPoints = three ? kMaxTernaryPoints : kMaxPoints;
  const std::optional<int> points = WholeNumber(input.pointsText);
  // The screening draws no sweep and ignores the points. For the others 2 is the least, since a
  // sweep has points - 1 steps and the code divides by them.
  if (input.view != DiagramView::kSolventScreening &&
      (!points || *points < 2 || *points > maxPoints)) {
    error = "Points must be a whole number from 2 to " + std::to_string(maxPoints) + ".";
    return std::nullopt;
  }
  p.points = points.value_or(kDefaultPoints);

  std::vector<std::string> groups;
  groups.reserve(p.components.size());
  // The texts go in component order, so `badComponent` can be used as an index into the same list.
  for (const DiagramComponent& c : p.components) groups.push_back(c.groups);
  GroupMatrixResult matrix = MatrixOfGroupTexts(groups);
  if (!matrix.ok()) {
    error = "The group text of " +
            Quoted(p.components[static_cast<std::size_t>(matrix.badComponent)].name) +
            " cannot be read.";
    return std::nullopt;
  }
  p.matrix = std::move(matrix.matrix);
  double share = 0;
  // Happens when the ticked components all have fraction 0 and a fixed one holds the whole
  // mixture: nothing is left to divide among those that vary.
  if (SectionShare(p.matrix, p.section, share) == SectionStatus::kNoShare) {
    error =
        "The components that vary need a share of the mixture: give them mole fractions "
        "above 0.";
    return std::nullopt;
  }
  return p;
}

const std::string& NameOf(const Prepared& p, int component) {
  return p.components[static_cast<std::size_t>(component)].name;
}

std::string TemperatureText(const DiagramInput& input) {
  return std::string(Trim(input.temperatureText)) + " " + UnitName(input.unitIndex);
}

// Gives an empty note when nothing was refused, otherwise for example "3 of 101 points cannot be
// computed by the model and are left out."
std::string LeftOutNote(long long refused, long long total) {
  if (refused == 0) return {};
  return std::to_string(refused) + " of " + std::to_string(total) +
         " points cannot be computed by the model and are left out.";
}

// The fixed temperature and the parameter set, as columns of an export.
std::vector<std::pair<std::string, std::string>> Constants(const Prepared& p,
                                                           const DiagramInput& input) {
  // TableText repeats these values in each row, so a row copied out of the table still says what
  // it was computed for.
  return {{"T (K)", ExactNumber(p.temperatureK)}, {"parameter set", input.parameters->name}};
}

// The columns of the calculator's sweep, for any number of components, each
// named with its component: "x1 (n-hexane)".
DataTable SweepTable(const std::vector<MixturePoint>& points, const Prepared& p,
                     const DiagramInput& input) {
  DataTable table;
  const int nc = p.matrix.Components();
  // The order of the columns must match the cells written below. Two components give x1, x2,
  // gamma1, gamma2, ln_gamma1, ln_gamma2 and gE_RT.
  for (const char* column : {"x", "gamma", "ln_gamma"}) {
    for (int i = 1; i <= nc; ++i) {
      table.header.push_back(column + std::to_string(i) + " (" + NameOf(p, i - 1) + ")");
    }
  }
  table.header.emplace_back("gE_RT");
  table.constants = Constants(p, input);
  table.rows.reserve(points.size());
  // This `p` is a sweep point and hides the Prepared parameter of the same name inside the loop.
  for (const MixturePoint& p : points) {
    std::vector<std::string> row;
    row.reserve(table.header.size());
    for (const double x : p.x) row.push_back(ExactNumber(x));
    // Writes the 2n + 1 cells after the fractions. With n = 2, k = 0 and 1 are the gammas, 2 and 3
    // the logarithms and 4 the excess energy. A point without values still gets its "-" cells, so
    // the columns stay aligned and its composition remains readable.
    for (std::size_t k = 0; k < 2 * p.x.size() + 1; ++k) {
      if (!p.computed) {
        row.emplace_back("-");
      } else if (k < p.x.size()) {
        row.push_back(ExactNumber(p.gamma[k]));
      } else if (k < 2 * p.x.size()) {
        row.push_back(ExactNumber(p.lnGamma[k - p.x.size()]));
      } else {
        row.push_back(ExactNumber(p.gERT));
      }
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// Sweeps the varied pair from one end to the other and fills three curves: the two activity
// coefficients, or their logarithms, and the excess energy. The side text takes its infinite
// dilution values from the two end points of the same sweep, so no extra computation is needed.
void FillCompositionCurves(const DiagramInput& input, const Prepared& p, DiagramOutcome& out) {
  const int steps = p.points - 1;
  SectionStatus status = SectionStatus::kOk;
  const std::vector<MixturePoint> points =
      SweepSection(p.matrix, p.section, p.temperatureK, steps, status, *p.parameters);
  const int a = p.section.varied[0];
  const int b = p.section.varied[1];
  const bool logGamma = input.quantity == 1;
  out.kind = PlotKind::kCurves;
  out.curves.resize(3);
  out.curves[0].name = (logGamma ? "ln \u03b3" : "\u03b3") + Sub(0) + " " + NameOf(p, a);
  out.curves[1].name = (logGamma ? "ln \u03b3" : "\u03b3") + Sub(1) + " " + NameOf(p, b);
  out.curves[2].name = "g\u1d31/RT";
  long long refused = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const MixturePoint& point = points[k];
    // Prepare guarantees at least one step. With 5 points there are 4 steps, and t runs 0, 0.25,
    // 0.5, 0.75, 1. When other components are fixed, t is the first component's part of the varied
    // pair, not its mole fraction in the mixture.
    const double t = static_cast<double>(k) / steps;  // the varied pair's own x1
    for (CurveData& c : out.curves) c.xs.push_back(t);
    if (!point.computed) {
      ++refused;
      // The refused point keeps its x and gets NaN as y in all three curves.
      for (CurveData& c : out.curves) c.ys.push_back(kNaN);
      continue;
    }
    // Only the first two curves follow the chosen quantity; the third shows the excess energy in
    // either case.
    const auto& g = logGamma ? point.lnGamma : point.gamma;
    out.curves[0].ys.push_back(g[static_cast<std::size_t>(a)]);
    out.curves[1].ys.push_back(g[static_cast<std::size_t>(b)]);
    out.curves[2].ys.push_back(point.gERT);
  }
  // The axis spans 0 to 1 even when the points at the ends have no value.
  out.fixedX = std::array<double, 2>{0.0, 1.0};
  out.xTitle = p.fixedOthers
                   ? "x" + Sub(0) + "/(x" + Sub(0) + " + x" + Sub(1) + "), " + NameOf(p, a) +
                         " in " + NameOf(p, a) + " + " + NameOf(p, b) + " (the others fixed)"
                   : "x" + Sub(0) + ", mole fraction of " + NameOf(p, a);
  out.yTitle =
      std::string(logGamma ? "ln \u03b3" : "\u03b3") + ", g\u1d31/RT  at " + TemperatureText(input);

  // Shows the plain coefficient even when the curves show logarithms.
  auto end = [&](const MixturePoint& point, int component) {
    return point.computed ? Value(point.gamma[static_cast<std::size_t>(component)])
                          : std::string("not computable");
  };
  // The solvent at each end: the other varied component, with those that
  // keep their fractions.
  std::string fixed;
  for (int i = 0; i < p.matrix.Components(); ++i) {
    if (i == a || i == b) continue;
    fixed += " + " + NameOf(p, i);
  }
  const std::string kept = fixed.empty() ? "" : "\n(the others at their fixed fractions)";
  out.title = NameOf(p, a) + " + " + NameOf(p, b) + fixed + " at " + TemperatureText(input);
  // The first sweep point has t = 0, where the first varied component is infinitely dilute; the
  // last has t = 1, where the second one is.
  out.sideText = "At infinite dilution\n\n\u03b3" + Sub(0) + "\u221e = " + end(points.front(), a) +
                 "\n" + NameOf(p, a) + " in " + NameOf(p, b) + fixed + "\n\n\u03b3" + Sub(1) +
                 "\u221e = " + end(points.back(), b) + "\n" + NameOf(p, b) + " in " + NameOf(p, a) +
                 fixed + kept;
  out.note = LeftOutNote(refused, static_cast<long long>(points.size()));
  out.data = SweepTable(points, p, input);
}

// The liquid-liquid overlay of a map of exactly three components, and its
// table of tie lines with the map's constant columns.
void AddLiquidOverlay(const Prepared& p, DiagramOutcome& out) {
  // A map with fixed components, or with more than three, gets no overlay and no tie lines.
  if (p.fixedOthers || p.matrix.Components() != 3) return;
  const std::array<int, 3> varied{p.section.varied[0], p.section.varied[1], p.section.varied[2]};
  std::string note;
  out.liquids = LiquidOverlayOf(p.matrix, varied, p.temperatureK, *p.parameters, note);
  // Notes are appended after a blank, because the caller has already put its count of left out
  // points there.
  if (!note.empty()) out.note += (out.note.empty() ? "" : " ") + note;
  if (!out.liquids) return;
  if (!out.liquids->note.empty()) out.note += (out.note.empty() ? "" : " ") + out.liquids->note;
  out.tieLines.header = out.liquids->header;
  // Copied from the map's table, which must therefore be filled before this function runs.
  out.tieLines.constants = out.data.constants;
  for (std::size_t k = 0; k < out.liquids->rows.size(); ++k) {
    std::vector<std::string> row;
    for (const double v : out.liquids->rows[k]) row.push_back(ExactNumber(v));
    // One closing cell per row marks a plait point; other rows leave it empty.
    row.emplace_back(out.liquids->plaitRows[k] ? "plait" : "");
    out.tieLines.rows.push_back(std::move(row));
  }
}

// Computes the triangle's grid and keeps one value per point in sweep order. It looks for the
// extremes in the same pass, then writes the titles, the side text and the table, and adds the
// liquid overlay at the end.
void FillTernaryMap(const DiagramInput& input, const Prepared& p, DiagramOutcome& out) {
  const int steps = p.points - 1;
  SectionStatus status = SectionStatus::kOk;
  const std::vector<MixturePoint> points =
      SweepSection(p.matrix, p.section, p.temperatureK, steps, status, *p.parameters);
  // 0 is the excess energy; 1 to 3 are the logarithms for the first to third varied component,
  // hence the quantity - 1 used as index below.
  const int quantity = std::clamp(input.quantity, 0, 3);
  out.kind = PlotKind::kTriangle;
  out.steps = steps;
  long long refused = 0;
  std::optional<std::size_t> lowest;
  std::optional<std::size_t> highest;
  out.mapValues.reserve(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    const MixturePoint& point = points[k];
    if (!point.computed) {
      ++refused;
      // An empty value holds the place of a refused point, so `mapValues` keeps the same indices
      // as `points`.
      out.mapValues.emplace_back();
      continue;
    }
    const double v = quantity == 0 ? point.gERT
                                   : point.lnGamma[static_cast<std::size_t>(
                                         p.section.varied[static_cast<std::size_t>(quantity - 1)])];
    out.mapValues.emplace_back(v);
    // Remembers the index rather than the value, because the composition at the extreme is needed
    // as well. On equal values the first point stays.
    if (!lowest || v < *out.mapValues[*lowest]) lowest = k;
    if (!highest || v > *out.mapValues[*highest]) highest = k;
  }
  // The corners follow the order of the varied components, the same order as the subscripts and
  // the quantities.
  for (std::size_t c = 0; c < 3; ++c) out.corners[c] = NameOf(p, p.section.varied[c]);
  const std::string what =
      quantity == 0 ? "g\u1d31/RT"
                    : "ln \u03b3" + Sub(static_cast<std::size_t>(quantity - 1)) + " (" +
                          NameOf(p, p.section.varied[static_cast<std::size_t>(quantity - 1)]) + ")";
  out.mapTitle =
      what + " at " + TemperatureText(input) + (p.fixedOthers ? ", the others fixed" : "");
  // Lists the mole fractions in the whole mixture, so with fixed components the three do not add
  // up to 1.
  auto where = [&](std::size_t k) {
    const auto& x = points[k].x;
    std::string text;
    for (std::size_t c = 0; c < 3; ++c) {
      text += (c == 0 ? "x" : ", x") + Sub(c) + " " +
              plot::ValueText(x[static_cast<std::size_t>(p.section.varied[c])], 4);
    }
    return text;
  };
  // Both are unset when the model refused all points; the side text then stays empty.
  if (lowest && highest) {
    out.sideText = what + "\n\nlowest " + Value(*out.mapValues[*lowest]) + "\nat " +
                   where(*lowest) + "\n\nhighest " + Value(*out.mapValues[*highest]) + "\nat " +
                   where(*highest);
  }
  out.note = LeftOutNote(refused, static_cast<long long>(points.size()));
  out.data = SweepTable(points, p, input);
  // Comes last because it appends to the note and copies the table's constants, both of which are
  // set just above.
  AddLiquidOverlay(p, out);
}

// Steps through the temperature range and computes both infinite dilution coefficients at each
// temperature. On a bad range it sets `out.error` and returns before any curve exists.
void FillTemperatureDependence(const DiagramInput& input, const Prepared& p, DiagramOutcome& out) {
  const std::optional<double> fromK = TemperatureKelvin(input.fromText, input.unitIndex);
  const std::optional<double> toK = TemperatureKelvin(input.toText, input.unitIndex);
  if (!fromK || !toK || !(*fromK > 0) || !(*toK > 0)) {
    out.error = "Both ends of the temperature range must lie above absolute zero.";
    return;
  }
  // The range is divided in the user's own unit and converted point by point, so the table shows
  // even steps in that unit.
  const double from = LeadingNumberOrZero(input.fromText);
  const double to = LeadingNumberOrZero(input.toText);
  // Only equal ends are refused; a range that falls from hot to cold is accepted.
  if (from == to) {
    out.error = "The temperature range needs two different temperatures.";
    return;
  }
  const int a = p.section.varied[0];
  const int b = p.section.varied[1];
  const bool inverse = input.quantity == 1;
  const int steps = p.points - 1;
  out.kind = PlotKind::kCurves;
  out.curves.resize(2);
  out.curves[0].name = (inverse ? "ln \u03b3" : "\u03b3") + Sub(0) + "\u221e " + NameOf(p, a) +
                       " in " + NameOf(p, b);
  out.curves[1].name = (inverse ? "ln \u03b3" : "\u03b3") + Sub(1) + "\u221e " + NameOf(p, b) +
                       " in " + NameOf(p, a);
  out.data.header = {"T (" + UnitName(input.unitIndex) + ")",
                     "gamma1_inf (" + NameOf(p, a) + " in " + NameOf(p, b) + ")",
                     "gamma2_inf (" + NameOf(p, b) + " in " + NameOf(p, a) + ")"};
  out.data.constants = {{"parameter set", input.parameters->name}};
  long long refused = 0;
  InfiniteDilution first;
  InfiniteDilution last;
  for (int i = 0; i <= steps; ++i) {
    // From 0 to 100 with 5 points there are 4 steps, and t runs 0, 25, 50, 75, 100.
    const double t = from + static_cast<double>(i) * (to - from) / steps;
    // Goes through text to use the same conversion as the input boxes; ExactNumber gives digits
    // that read back to the same double, so nothing is lost.
    const double kelvin = TemperatureKelvin(ExactNumber(t), input.unitIndex).value_or(0);
    const InfiniteDilution v = InfiniteDilutionOf(p.matrix, p.section, kelvin, *p.parameters);
    if (i == 0) first = v;
    if (i == steps) last = v;
    // The reciprocal needs the absolute temperature, whatever unit the range was typed in.
    const double x = inverse ? 1.0 / kelvin : t;
    std::vector<std::string> row = {ExactNumber(t)};
    const std::array<std::optional<double>, 2> values = {v.first, v.second};
    for (std::size_t k = 0; k < 2; ++k) {
      out.curves[k].xs.push_back(x);
      const std::optional<double>& g = values[k];
      // The logarithm is taken for the curve only; the table gets the plain coefficient in both
      // cases.
      out.curves[k].ys.push_back(!g ? kNaN : inverse ? std::log(*g) : *g);
      row.push_back(g ? ExactNumber(*g) : "-");
    }
    // Counts temperatures, not values: one where both coefficients are missing adds 1, not 2.
    if (!v.first || !v.second) ++refused;
    out.data.rows.push_back(std::move(row));
  }
  out.xTitle = inverse ? "1/T (1/K)" : "T (" + UnitName(input.unitIndex) + ")";
  out.title = "\u03b3\u221e of " + NameOf(p, a) + " and " + NameOf(p, b);
  out.yTitle = inverse ? "ln \u03b3\u221e" : "\u03b3\u221e";
  auto text = [](const std::optional<double>& g) {
    return g ? Value(*g) : std::string("not computable");
  };
  const std::string unit = " " + UnitName(input.unitIndex);
  out.sideText = "At infinite dilution\n\nat " + Value(from) + unit + "\n\u03b3" + Sub(0) +
                 "\u221e = " + text(first.first) + "\n\u03b3" + Sub(1) +
                 "\u221e = " + text(first.second) + "\n\nat " + Value(to) + unit + "\n\u03b3" +
                 Sub(0) + "\u221e = " + text(last.first) + "\n\u03b3" + Sub(1) +
                 "\u221e = " + text(last.second) + "\n\n" + "1: " + NameOf(p, a) +
                 "\n2: " + NameOf(p, b);
  out.note = LeftOutNote(refused, steps + 1);
}

// Builds two results: a table of the chosen components in one another, and a ranking of solvents
// for the pair A and B, the two varied components. The ranking draws on the database and the
// library together.
void FillSolventScreening(const DiagramInput& input, const Prepared& p, const ComponentStore& store,
                          std::span<const LibraryCompound> library, DiagramOutcome& out) {
  out.kind = PlotKind::kTable;
  std::vector<NamedComponent> chosen;
  chosen.reserve(p.components.size());
  for (const DiagramComponent& c : p.components) chosen.push_back({c.name, c.groups});
  const DilutionTable table = InfiniteDilutionTable(chosen, p.temperatureK, *p.parameters);
  out.dilution.header.emplace_back("solute \\ solvent");
  for (const DiagramComponent& c : p.components) out.dilution.header.push_back(c.name);
  for (int i = 0; i < table.size; ++i) {
    std::vector<std::string> row = {p.components[static_cast<std::size_t>(i)].name};
    for (int j = 0; j < table.size; ++j) {
      const std::optional<double>& g = table.at(i, j);
      // The diagonal is a component in itself, whose activity coefficient is 1 by definition. The
      // row is the solute and the column the solvent.
      row.push_back(i == j ? "1" : g ? Value(*g) : "-");
    }
    out.dilution.rows.push_back(std::move(row));
  }

  const DiagramComponent& a = p.components[static_cast<std::size_t>(p.section.varied[0])];
  const DiagramComponent& b = p.components[static_cast<std::size_t>(p.section.varied[1])];
  // The database's components, then the library's compounds not among them
  // (those outside the parameter table are candidates the screening counts
  // as skipped); a library compound that is A or B is known by its CAS.
  std::vector<SolventCandidate> database;
  database.reserve(static_cast<std::size_t>(store.ComponentCount()));
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    SolventCandidate c =
        CandidateOf(TrimCopy(store.GetComponentName(i)), TrimCopy(store.GetComponentGroups(i)));
    if (input.properties != nullptr) {
      // The CAS number comes from the stored properties, when there are any, so that the same
      // compound in the library can be recognised under another name.
      if (const ComponentProperties* known = input.properties->Find(store, i)) c.cas = known->cas;
    }
    database.push_back(std::move(c));
  }
  // Must stay alive and in this order while the rows are written, since each screening row refers
  // to its solvent by index.
  const std::vector<SolventCandidate> solvents = SolventCandidates(database, library);
  auto solute = [&library](const DiagramComponent& c) {
    SolventCandidate s = CandidateOf(c.name, c.groups);
    // Only a solute chosen from the library is looked up there by name.
    if (c.source == ComponentSource::kLibrary) {
      if (const LibraryCompound* compound = FindLibraryCompound(c.name, library))
        s.cas = std::string(compound->cas);
    }
    return s;
  };
  const Screening s = ScreenSolvents(solute(a), solute(b), solvents, p.temperatureK,
                                     ScreeningOptions{p.parameters, input.allSolvents});
  // The cells below must be written in this order, with the optional last column under the same
  // condition.
  out.data.header = {"solvent S",
                     "\u03b3\u221e of " + a.name + " in S",
                     "\u03b3\u221e of " + b.name + " in S",
                     "selectivity \u03b3\u221e(A,S)/\u03b3\u221e(B,S)",
                     "capacity 1/\u03b3\u221e(B,S)",
                     "Tm (K)",
                     "Tb (K)"};
  if (input.allSolvents) out.data.header.emplace_back("not ranked");
  out.data.constants = Constants(p, input);
  // The normal melting and boiling points from the library (of the same
  // compound, for a database component), empty when none is known.
  auto kelvinText = [](double k) {
    return std::isfinite(k) && k > 0 ? ExactNumber(k) : std::string();
  };
  for (const ScreeningRow& row : s.rows) {
    const SolventCandidate& solvent = solvents[row.solvent];
    // The selectivity and capacity of a solvent resting on a missing pair
    // are left empty.
    const bool rated = row.missingPairs.empty();
    std::vector<std::string> cells = {solvent.library ? solvent.name + " (library)" : solvent.name,
                                      ExactNumber(row.gammaA),
                                      ExactNumber(row.gammaB),
                                      rated ? ExactNumber(row.selectivity) : std::string(),
                                      rated ? ExactNumber(row.capacity) : std::string(),
                                      kelvinText(solvent.meltingPointK),
                                      kelvinText(solvent.boilingPointK)};
    if (input.allSolvents) cells.push_back(UnrankedReason(row));
    out.data.rows.push_back(std::move(cells));
  }
  out.sideText = "A: " + a.name + "\nB: " + b.name + "\nat " + TemperatureText(input) +
                 "\n\nselectivity\n\u03b3\u221e(A,S) / \u03b3\u221e(B,S)\n\ncapacity\n1 / "
                 "\u03b3\u221e(B,S)";
  // The unranked solvents are among the rows only when all solvents were asked for: 40 rows with 5
  // unranked then give 35 ranked. Otherwise the rows are the ranked ones already and nothing is
  // taken off.
  const std::size_t ranked =
      s.rows.size() - (input.allSolvents ? static_cast<std::size_t>(s.unranked) : 0);
  // The solutes found among the candidates are not counted as possible solvents.
  const std::size_t total = solvents.size() - static_cast<std::size_t>(s.solutes);
  out.note = std::to_string(ranked) + " solvents ranked";
  if (s.unranked > 0) {
    out.note += "; " + std::to_string(s.unranked) +
                " not ranked (not liquid at T, or resting on a pair without a published "
                "parameter)";
  }
  if (s.skipped > 0) {
    out.note += "; " + std::to_string(s.skipped) + " of " + std::to_string(total) +
                " compounds skipped (outside the parameter table or not computable)";
  }
  out.note += ".";
}

}  // namespace

// Lists the database's components first, then the library's. Names and groups are trimmed because
// StillPresent compares them with trimmed texts of the store.
std::vector<DiagramComponent> ComponentChoices(const ComponentStore& store,
                                               std::span<const LibraryCompound> library) {
  std::vector<DiagramComponent> choices;
  choices.reserve(static_cast<std::size_t>(store.ComponentCount()) + library.size());
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    choices.push_back({TrimCopy(store.GetComponentName(i)), TrimCopy(store.GetComponentGroups(i)),
                       ComponentSource::kDatabase});
  }
  for (const LibraryCompound& c : library) {
    // A compound without a group text gives the model nothing to compute with.
    if (c.groups.empty()) continue;
    choices.push_back({std::string(c.name), std::string(c.groups), ComponentSource::kLibrary});
  }
  return choices;
}

// Searches by name and group text rather than by position, so a choice survives reordering but not
// a rename or an edit. A library choice does not depend on the store.
bool StillPresent(const DiagramComponent& component, const ComponentStore& store) {
  if (component.source == ComponentSource::kLibrary) return true;
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    if (Trim(store.GetComponentName(i)) == component.name &&
        Trim(store.GetComponentGroups(i)) == component.groups) {
      return true;
    }
  }
  return false;
}

std::string ChoiceText(const DiagramComponent& component) {
  return component.source == ComponentSource::kLibrary ? component.name + " (library)"
                                                       : component.name;
}

// The freezing and boiling points of water at normal pressure in the chosen unit. The default
// covers kelvin, index 0, and any unknown index.
std::array<std::string, 2> DefaultTemperatureRange(int unitIndex) {
  switch (unitIndex) {
    case 1:
      return {"0", "100"};
    case 2:
      return {"32", "212"};
    case 3:
      return {"491.67", "671.67"};
    default:
      return {"273.15", "373.15"};
  }
}

// The table is built once, on the first call, and lives until the program ends, so the span and
// references into it stay valid. The order of the quantity names fixes the meaning of
// `input.quantity` in the fill functions, for example 1 for the logarithm of the curves. The
// closing number is how many components vary.
std::span<const DiagramViewInfo> DiagramViews() {
  static const std::vector<DiagramViewInfo> kViews = {
      {DiagramView::kCompositionCurves, "Composition curves", {"\u03b3", "ln \u03b3"}, 2},
      {DiagramView::kTernaryMap,
       "Ternary map",
       {"g\u1d31/RT", "ln \u03b3\u2081", "ln \u03b3\u2082", "ln \u03b3\u2083"},
       3},
      {DiagramView::kTemperatureDependence,
       "Temperature dependence",
       {"\u03b3\u221e against T", "ln \u03b3\u221e against 1/T"},
       2},
      {DiagramView::kSolventScreening,
       "Solvent screening",
       {"\u03b3\u221e, selectivity, capacity"},
       2},
  };
  return kViews;
}

const DiagramViewInfo& ViewInfoOf(DiagramView view) {
  for (const DiagramViewInfo& info : DiagramViews()) {
    if (info.view == view) return info;
  }
  // A value not in the table falls back to the first view.
  return DiagramViews().front();
}

DiagramOutcome DrawDiagram(const DiagramInput& input, const ComponentStore& store,
                           std::span<const LibraryCompound> library) {
  DiagramOutcome out;
  // A refusal leaves its message in `out.error`, and the outcome is returned without any plot
  // data.
  const std::optional<Prepared> p = Prepare(input, store, out.error);
  if (!p) return out;
  switch (input.view) {
    case DiagramView::kCompositionCurves:
      FillCompositionCurves(input, *p, out);
      break;
    case DiagramView::kTernaryMap:
      FillTernaryMap(input, *p, out);
      break;
    case DiagramView::kTemperatureDependence:
      FillTemperatureDependence(input, *p, out);
      break;
    case DiagramView::kSolventScreening:
      FillSolventScreening(input, *p, store, library, out);
      break;
  }
  // Waits until after the switch because the fill function sets `out.kind`; a map or a table
  // ignores the logarithmic axis.
  out.logY = input.logY && out.kind == PlotKind::kCurves;
  out.parameterSet = input.parameters->name;
  out.parameterNotice = ParameterNotice(*input.parameters, p->matrix);
  return out;
}

std::string ParameterNotice(const ParameterSet& parameters, const GroupCountMatrix& groups) {
  std::string warning = MissingPairsWarning(MissingPairs(parameters, groups));
  // Returns before the first character is replaced, which an empty text does not have.
  if (warning.empty()) return warning;
  warning.front() = 'N';  // "no published ..." opens the sentence
  return warning + ".";
}

// Prepares the input anew on each call, so an input that DrawDiagram would refuse gives an empty
// text here. `x` holds the triangle's coordinates of the point read out.
std::string TernaryReadOut(const DiagramInput& input, const ComponentStore& store,
                           const std::array<double, 3>& x, const LiquidOverlay* liquids) {
  std::string error;
  const std::optional<Prepared> p = Prepare(input, store, error);
  if (!p || p->section.varied.size() != 3) return {};
  double share = 0;
  if (SectionShare(p->matrix, p->section, share) != SectionStatus::kOk) return {};
  // The fixed components keep their base fractions and the varied three divide their share. With a
  // share of 0.6, coordinates 0.5, 0.3 and 0.2 become mole fractions 0.30, 0.18 and 0.12. Slightly
  // negative coordinates at the edge count as 0.
  std::vector<double> full = p->section.baseFractions;
  for (std::size_t c = 0; c < 3; ++c) {
    full[static_cast<std::size_t>(p->section.varied[c])] = share * std::max(0.0, x[c]);
  }
  const MixturePoint point = ComputePoint(p->matrix, full, p->temperatureK, *p->parameters);
  std::string text;
  for (std::size_t c = 0; c < 3; ++c) {
    // Shows the coordinates within the triangle, not the scaled mole fractions.
    text += (c == 0 ? "x" : "  x") + Sub(c) + " " + plot::ValueText(x[c], 3);
  }
  // Inside a two-liquid region the liquid of the point itself is not
  // stable: its two liquids take the place of its values.
  if (liquids != nullptr && !p->fixedOthers && p->matrix.Components() == 3) {
    const std::array<int, 3> varied{p->section.varied[0], p->section.varied[1],
                                    p->section.varied[2]};
    const std::string two =
        TieLineReadOut(p->matrix, varied, p->temperatureK, *p->parameters, *liquids, x);
    // An empty text means there is no tie line to show, and the point's own values follow instead.
    if (!two.empty()) return text + two;
  }
  if (!point.computed) return text + "   not computable";
  text += "    g\u1d31/RT " + plot::ValueText(point.gERT, 4);
  for (std::size_t c = 0; c < 3; ++c) {
    text += "   \u03b3" + Sub(c) + " " +
            plot::ValueText(point.gamma[static_cast<std::size_t>(p->section.varied[c])], 4);
  }
  return text;
}

namespace {

// The header and the rows of `table`, one line each, the cells `separator`
// apart and each written by `writeCell`.
template <class WriteCell>
std::string TableText(const DataTable& table, char separator, std::string_view lineEnd,
                      WriteCell writeCell) {
  std::string text;
  auto row = [&](const std::vector<std::string>& cells) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (k > 0) text += separator;
      writeCell(text, cells[k]);
    }
    text += lineEnd;
  };
  // The constants become extra columns: their names close the header and their values close each
  // row, in the same order, so the two loops must stay alike.
  std::vector<std::string> cells = table.header;
  for (const auto& [name, value] : table.constants) cells.push_back(name);
  row(cells);
  for (const auto& r : table.rows) {
    cells = r;
    for (const auto& [name, value] : table.constants) cells.push_back(value);
    row(cells);
  }
  return text;
}

}  // namespace

std::string CsvText(const DataTable& table) {
  return TableText(table, ',', "\r\n", [](std::string& text, const std::string& cell) {
    // Only cells with a comma, a quote or a line break need quoting. A quote inside is doubled:
    // the cell a"b,c is written as "a""b,c".
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
      text += cell;
      return;
    }
    text += '"';
    for (const char c : cell) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  });
}

std::string TabText(const DataTable& table) {
  // LF then CR, as the main window's Clipboard command writes.
  return TableText(table, '\t', "\n\r",
                   [](std::string& text, const std::string& cell) { text += cell; });
}

// Writes the shortest digits that read back to the same double, so 0.1 gives "0.1". The result
// does not depend on the locale, and the decimal sign is a point.
std::string ExactNumber(double value) {
  if (value == 0) return "0";  // no "-0"
  // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
  char text[32];
  const auto [ptr, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, ptr) : std::string("-");
}

}  // namespace solvexa
