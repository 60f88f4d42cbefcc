// Liquid-liquid equilibria built on the two-liquid solver of
// model/liquid_split.h: the mutual solubilities of a pair over temperature
// with its critical solution temperatures, the binodal of a ternary with its
// tie lines and plait points, and (model/flash.h) the isothermal flash.
//
// Critical solution temperatures. A binary liquid is locally unstable where
// the thermodynamic factor Γ = d ln a1 / d ln x1 = 1 + x1 d ln γ1/d x1 is
// negative; Γ tends to 1 at both ends. Its least value over the composition
// (a grid of 240 steps in u = ln(x1/x2) from -30 to 30, then golden-section
// search to 1e-9 in u) is negative at a temperature where the pair splits,
// and vanishes at an upper (split below, one liquid above) or lower critical
// solution temperature; Brent's method on it refines that temperature to
// 1e-7 K, and the composition of the least Γ there is the critical liquid.
//
// Ternary binodals. From each edge of the triangle whose pair splits, the
// tie lines are traced into the triangle: the next feed lies a step from
// the last tie line's midpoint, across the tie line, toward the third
// component; the two liquids there are solved from the last ones. Steps
// grow while the tie lines change little and are halved where the liquids
// do not split or the solver refuses; the trace ends at a plait point (the
// tie lines shrink to one composition: the step falls below 1e-7 with the
// last tie line shorter than kPlaitLength in every fraction; the midpoints,
// which near the plait point move toward it in proportion to the square of
// the tie line's length, are extrapolated to length zero), on another
// splitting edge (a band of tie lines
// from edge to edge), or with a reason.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/liquid_split.h"
#include "model/parameter_set.h"
#include "model/unifac.h"

namespace solvexa {

// A binary's thermodynamic factor at its least over the composition.
struct LeastStability {
  bool computed = false;
  double gamma = 0.0;  // least Γ = d ln a1 / d ln x1
  double x1 = 0.0;     // where
};
[[nodiscard]] LeastStability LeastThermodynamicFactor(
    const GroupCountMatrix& groups, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

enum class CriticalKind { kUpper, kLower };  // UCST, LCST

struct CriticalSolutionPoint {
  CriticalKind kind = CriticalKind::kUpper;
  double temperatureK = 0.0;
  double x1 = 0.0;
};

struct SolubilityRow {
  double temperatureK = 0.0;
  bool computed = false;             // false: see reason
  std::optional<LiquidSplit> split;  // empty: one liquid at every x1
  std::string reason;
};

struct SolubilityCurve {
  std::vector<SolubilityRow> rows;              // T = T1 + i (T2 - T1) / steps, i = 0..steps
  std::vector<CriticalSolutionPoint> critical;  // inside [T1, T2], ascending in T
  int failed = 0;                               // rows not computed
};

// The mutual solubilities of a two-component mixture from T1 to T2 (T1 <
// T2, both positive; steps >= 1), and its critical solution temperatures
// between rows where the pair splits on one side and not on the other.
[[nodiscard]] SolubilityCurve MutualSolubilityCurve(
    const GroupCountMatrix& groups, double firstK, double lastK, int steps,
    const ParameterSet& parameters = StandardParameters());

// ---- Ternaries -------------------------------------------------------------

// A trace whose last tie line is shorter than this in every fraction ends
// at the plait point.
inline constexpr double kPlaitLength = 1e-2;

struct TieLine {
  std::vector<double> first;  // the liquid poorer in the first component
  std::vector<double> second;
};

struct BinodalBranch {
  int edgeFirst = 0;  // the splitting pair (0-based, edgeFirst < edgeSecond)
  int edgeSecond = 0;
  std::vector<TieLine> tieLines;             // from the edge inward, as traced
  std::optional<std::vector<double>> plait;  // where the tie lines shrink to a point
  int endEdgeFirst = -1;                     // or the edge the band of tie lines ends on
  int endEdgeSecond = -1;
  std::string reason;  // why a trace ended without either (empty otherwise)
};

struct TernaryBinodal {
  bool computed = false;                // false: see reason
  std::vector<BinodalBranch> branches;  // none: no pair and no liquid splits
  std::string reason;
};

// The binodal of a three-component mixture at T, traced from each splitting
// edge (a band that ends on another splitting edge is traced once).
[[nodiscard]] TernaryBinodal TraceTernaryBinodal(
    const GroupCountMatrix& groups, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

// `count` tie lines of a branch spaced evenly along its binodal (the length
// of both liquids' curves together), the edge's first; all of them when the
// branch has no more.
[[nodiscard]] std::vector<TieLine> EvenlySpacedTieLines(const BinodalBranch& branch, int count);

}  // namespace solvexa
