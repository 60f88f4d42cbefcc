// The binodal of a pair over temperature, its critical points and its table.
#include "ui/phase/solubility_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "database/mixture.h"
#include "model/liquid_liquid.h"
#include "model/parameter_sets.h"

namespace solvexa::phase {
namespace {

// Turns a two-component request into a diagram of temperature against liquid composition. The
// group texts become a matrix, the liquid-liquid model returns rows and critical points, and one
// walk over both builds the binodal line and the table together. The walk buffers the two liquids
// separately and writes them out when a branch ends, so it relies on rows and critical points both
// arriving in ascending temperature. A request that cannot be computed comes back early with only
// its failure text set.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Fixed(const char* format, double value) {
  std::array<char, 64> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), format, value);
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

PhaseDiagram SolubilityDiagram(const PhaseRequest& request) {
  PhaseDiagram diagram;
  if (request.points < 2) {
    diagram.failure = "A diagram needs at least 2 points.";
    return diagram;
  }
  // Kept in the order of request.components, so that badComponent below can index that array for
  // the name.
  const std::vector<std::string> texts{request.components[0].groups, request.components[1].groups};
  const GroupMatrixResult matrix = MatrixOfGroupTexts(texts);
  if (!matrix.ok()) {
    diagram.failure = "The group text of " +
                      request.components[static_cast<std::size_t>(matrix.badComponent)].name +
                      " cannot be read.";
    return diagram;
  }
  // The count passed is one less than the temperatures wanted, as n points bound n - 1 steps; the
  // check for 2 points keeps it at 1 or more.
  const SolubilityCurve curve =
      MutualSolubilityCurve(matrix.matrix, kSolubilityLowestK, kSolubilityHighestK,
                            request.points - 1, *request.parameters);
  diagram.parameterSet = request.parameters->name;
  if (std::string warning = MissingPairsWarning(MissingPairs(*request.parameters, matrix.matrix));
      !warning.empty()) {
    warning.front() = 'N';  // "no published ..." opens the sentence
    diagram.notes.push_back(warning + ".");
  }
  const TemperatureUnit unit = TemperatureUnitAt(request.temperatureUnit);
  // An index outside 0 to 3 takes the nearest end of the name table instead of reading past it.
  const std::string unitName(
      kTemperatureUnitNames[static_cast<std::size_t>(std::clamp(request.temperatureUnit, 0, 3))]);
  auto shown = [&](double temperatureK) { return FromKelvin(temperatureK, unit); };

  // The binodal: up the first liquid's branch, through each critical point,
  // down the second's; a gap wherever the pair is one liquid.
  Curve binodal{"Two liquids (mutual solubilities)", {}, {}};
  std::vector<std::pair<double, double>> first;   // (T, x1'), ascending T
  std::vector<std::pair<double, double>> second;  // (T, x1'')
  // Writes out one finished branch and empties both buffers. With splits at 300 and 310 K and an
  // upper critical point at 315 K, the line runs x1' at 300, x1' at 310, the critical point, x1''
  // at 310, x1'' at 300, then NaN. Without a critical point the first two arguments are ignored.
  auto flush = [&](double criticalK, double criticalX1, bool hasCritical) {
    for (const auto& [t, x] : first) {
      binodal.xs.push_back(x);
      binodal.ys.push_back(shown(t));
    }
    if (hasCritical) {
      binodal.xs.push_back(criticalX1);
      binodal.ys.push_back(shown(criticalK));
    }
    for (std::size_t k = second.size(); k-- > 0;) {
      binodal.xs.push_back(second[k].second);
      binodal.ys.push_back(shown(second[k].first));
    }
    if (!first.empty() || hasCritical) {
      binodal.xs.push_back(kNaN);
      binodal.ys.push_back(kNaN);
    }
    first.clear();
    second.clear();
  };
  // Only moves forward, so a critical point is used at most once in the trace.
  std::size_t nextCritical = 0;
  for (const SolubilityRow& row : curve.rows) {
    // A critical point between the last row and this one closes the branch
    // traced so far (a UCST) or opens the next (an LCST).
    while (nextCritical < curve.critical.size() &&
           curve.critical[nextCritical].temperatureK < row.temperatureK) {
      const CriticalSolutionPoint& c = curve.critical[nextCritical++];
      if (c.kind == CriticalKind::kUpper) {
        flush(c.temperatureK, c.x1, true);
      } else {
        flush(0, 0, false);
        // The buffers were just emptied, so this point becomes the start of the next branch.
        first.emplace_back(c.temperatureK, c.x1);
      }
    }
    if (row.split) {
      // The second buffer grows only together with the first, which is why testing the first alone
      // tells whether a branch is open.
      first.emplace_back(row.temperatureK, row.split->x1First);
      second.emplace_back(row.temperatureK, row.split->x1Second);
    } else if (!first.empty()) {
      flush(0, 0, false);
    }
    // A row without a split still enters the table, with its temperature alone.
    DataRow data;
    data.x1 = shown(row.temperatureK);
    if (row.split) {
      data.y1 = row.split->x1First;
      data.value = row.split->x1Second;
    }
    diagram.table.push_back(data);
  }
  flush(0, 0, false);
  // Any flush that wrote points ended with a NaN pair, so the last entry is a separator with
  // nothing after it.
  if (!binodal.xs.empty()) {
    binodal.xs.pop_back();
    binodal.ys.pop_back();
  }
  diagram.curves.push_back(std::move(binodal));
  diagram.pointsCaption = "Critical points:";
  diagram.markName = "critical point";
  for (const CriticalSolutionPoint& c : curve.critical) {
    const bool upper = c.kind == CriticalKind::kUpper;
    diagram.marks.push_back({c.x1, shown(c.temperatureK)});
    diagram.azeotropes.push_back(std::string(upper ? "UCST" : "LCST") + " = " +
                                 Fixed("%.2f", shown(c.temperatureK)) + " " + unitName +
                                 "   x1 = " + Fixed("%.4f", c.x1));
    DataRow data;
    data.x1 = shown(c.temperatureK);
    // At a critical point the two liquids have the same composition, so both columns show one
    // value. These rows follow all the temperature rows.
    data.y1 = c.x1;
    data.value = c.x1;
    data.phases = upper ? "UCST" : "LCST";
    diagram.table.push_back(data);
  }
  const bool splits = std::any_of(curve.rows.begin(), curve.rows.end(),
                                  [](const SolubilityRow& r) { return r.split.has_value(); });
  if (!splits) {
    diagram.azeotropes.push_back("One liquid from " + Fixed("%.2f", shown(kSolubilityLowestK)) +
                                 " to " + Fixed("%.2f", shown(kSolubilityHighestK)) + " " +
                                 unitName + ".");
  } else if (curve.critical.empty()) {
    diagram.azeotropes.emplace_back("No critical solution temperature in the range.");
  }
  if (curve.failed > 0) {
    // Dereferencing the result relies on curve.failed counting rows whose computed flag is false.
    const auto bad = std::find_if(curve.rows.begin(), curve.rows.end(),
                                  [](const SolubilityRow& r) { return !r.computed; });
    diagram.notes.push_back(
        std::to_string(curve.failed) + " of " + std::to_string(curve.rows.size()) +
        " temperatures have no solution and are left out (" + bad->reason + ").");
  }
  diagram.xTitle = "x1 (mole fraction of " + request.components[0].name + ")";
  diagram.yTitle = "T (" + unitName + ")";
  diagram.tableHeader = {"T", "x1_L1", "x1_L2", "point"};
  diagram.solubility = true;
  return diagram;
}

}  // namespace solvexa::phase
