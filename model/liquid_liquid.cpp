// Mutual solubilities over temperature with the critical solution
// temperatures, and the ternary binodal traced tie line by tie line.
#include "model/liquid_liquid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "model/reason_text.h"
#include "model/root_finding.h"

namespace solvexa {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kGridSteps = 240;
constexpr double kLowestU = -30.0;
constexpr double kHighestU = 30.0;
constexpr double kDerivativeStep = 1e-6;   // in u
constexpr double kGoldenTolerance = 1e-9;  // in u
constexpr double kCriticalToleranceK = 1e-7;

// ln a_i of a binary liquid at u = ln(x1 / x2); NaN where the model fails.
double LnActivity(const GroupCountMatrix& groups, const ParameterSet& parameters,
                  double temperatureK, double u, int i) {
  const double lnX1 = -std::log1p(std::exp(-u));
  const double lnX2 = -std::log1p(std::exp(u));
  std::array<double, 2> x{std::exp(lnX1), std::exp(lnX2)};
  std::array<double, 2> gamma{};
  if (!UnifacGamma(parameters, groups, x, temperatureK, gamma)) return kNaN;
  return i == 0 ? lnX1 + std::log(gamma[0]) : lnX2 + std::log(gamma[1]);
}

// Γ = d ln a1 / d ln x1 = (d ln a1 / du) / x2, or by the Gibbs-Duhem
// equation = -(d ln a2 / du) / x1: the form that divides by the larger
// fraction, so that neither end divides rounding by a trace.
double ThermodynamicFactor(const GroupCountMatrix& groups, const ParameterSet& parameters,
                           double temperatureK, double u) {
  const int i = u <= 0 ? 0 : 1;
  const double slope = (LnActivity(groups, parameters, temperatureK, u + kDerivativeStep, i) -
                        LnActivity(groups, parameters, temperatureK, u - kDerivativeStep, i)) /
                       (2 * kDerivativeStep);
  const double larger = 1.0 / (1.0 + std::exp(-std::fabs(u)));
  return i == 0 ? slope / larger : -slope / larger;
}

}  // namespace

LeastStability LeastThermodynamicFactor(const GroupCountMatrix& groups, double temperatureK,
                                        const ParameterSet& parameters) {
  LeastStability out;
  if (groups.Components() != 2) return out;
  auto factor = [&](double u) { return ThermodynamicFactor(groups, parameters, temperatureK, u); };
  auto uAt = [](int i) { return kLowestU + (kHighestU - kLowestU) * i / kGridSteps; };
  int least = -1;
  double leastValue = std::numeric_limits<double>::infinity();
  for (int i = 1; i < kGridSteps; ++i) {
    const double g = factor(uAt(i));
    if (std::isnan(g)) return out;
    if (g < leastValue) {
      leastValue = g;
      least = i;
    }
  }
  // Golden-section search around the grid's least value.
  const double u = GoldenSectionMinimum(factor, uAt(least - 1), uAt(least + 1), kGoldenTolerance);
  out.gamma = std::min({factor(u), leastValue});
  if (std::isnan(out.gamma)) return out;
  out.x1 = 1.0 / (1.0 + std::exp(-u));
  out.computed = true;
  return out;
}

SolubilityCurve MutualSolubilityCurve(const GroupCountMatrix& groups, double firstK, double lastK,
                                      int steps, const ParameterSet& parameters) {
  SolubilityCurve curve;
  if (steps < 1) return curve;
  for (int i = 0; i <= steps; ++i) {
    SolubilityRow row;
    row.temperatureK = i == steps ? lastK : firstK + (lastK - firstK) * i / steps;
    const LiquidSplitOutcome o = BinaryLiquidSplit(groups, row.temperatureK, parameters);
    row.computed = o.computed;
    row.split = o.split;
    row.reason = o.reason;
    if (!row.computed) ++curve.failed;
    curve.rows.push_back(std::move(row));
  }
  // A critical point between two computed rows of which one splits.
  auto factor = [&](double t) {
    const LeastStability s = LeastThermodynamicFactor(groups, t, parameters);
    return s.computed ? s.gamma : kNaN;
  };
  for (std::size_t i = 0; i + 1 < curve.rows.size(); ++i) {
    const SolubilityRow& lo = curve.rows[i];
    const SolubilityRow& hi = curve.rows[i + 1];
    if (!lo.computed || !hi.computed || lo.split.has_value() == hi.split.has_value()) continue;
    const SolubilityRow& cold = lo.temperatureK < hi.temperatureK ? lo : hi;
    const SolubilityRow& warm = lo.temperatureK < hi.temperatureK ? hi : lo;
    const RootOutcome root =
        BrentRoot(factor, cold.temperatureK, warm.temperatureK, factor(cold.temperatureK),
                  factor(warm.temperatureK), kCriticalToleranceK);
    if (!root.root) continue;
    const LeastStability at = LeastThermodynamicFactor(groups, *root.root, parameters);
    // Split on the colder side: an upper critical solution temperature.
    curve.critical.push_back(
        {cold.split ? CriticalKind::kUpper : CriticalKind::kLower, *root.root, at.x1});
  }
  std::sort(curve.critical.begin(), curve.critical.end(),
            [](const CriticalSolutionPoint& a, const CriticalSolutionPoint& b) {
              return a.temperatureK < b.temperatureK;
            });
  return curve;
}

// ---- Ternaries -------------------------------------------------------------

namespace {

constexpr double kFirstStep = 0.01;  // in mole fraction, of the feed across the tie line
constexpr double kLargestStep = 0.02;
constexpr double kSmallestStep = 1e-7;
constexpr double kSmoothChange = 0.02;  // a tie line end moving less grows the step
constexpr int kMaxTieLines = 2000;
constexpr double kOnEdge = 1e-9;  // both liquids this poor in a component: on the opposite edge

using Composition = std::array<double, 3>;

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

double Span(const TieLine& t) {
  double m = 0;
  for (std::size_t i = 0; i < t.first.size(); ++i)
    m = std::max(m, std::fabs(t.first[i] - t.second[i]));
  return m;
}

// The pair of rows i, j of a ternary matrix as a binary one.
GroupCountMatrix EdgeMatrix(const GroupCountMatrix& groups, int i, int j) {
  GroupCountMatrix m(2, groups.Columns());
  for (int c = 1; c <= groups.Columns(); ++c) {
    m(0, c) = groups(0, c);
    m(1, c) = groups(i + 1, c);
    m(2, c) = groups(j + 1, c);
  }
  return m;
}

// The next feed: `step` from the tie line's midpoint, across the tie line
// toward the component `third`.
std::optional<Composition> NextFeed(const TieLine& t, int third, double step) {
  Composition mid{};
  Composition along{};
  for (std::size_t i = 0; i < 3; ++i) {
    mid[i] = 0.5 * (t.first[i] + t.second[i]);
    along[i] = t.second[i] - t.first[i];
  }
  Composition v{};
  for (std::size_t i = 0; i < 3; ++i) v[i] = (static_cast<int>(i) == third ? 1.0 : 0.0) - mid[i];
  double va = 0;
  double aa = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    va += v[i] * along[i];
    aa += along[i] * along[i];
  }
  double norm = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    v[i] -= va / aa * along[i];
    norm += v[i] * v[i];
  }
  norm = std::sqrt(norm);
  if (!(norm > 0)) return std::nullopt;
  Composition feed{};
  // A step past an edge ends on it (a band of tie lines reaching the
  // opposite edge).
  for (std::size_t i = 0; i < 3; ++i) feed[i] = std::max(0.0, mid[i] + step * v[i] / norm);
  return feed;
}

BinodalBranch TraceBranch(const GroupCountMatrix& groups, double temperatureK,
                          const ParameterSet& parameters, int i, int j, const LiquidSplit& edge) {
  BinodalBranch branch;
  branch.edgeFirst = i;
  branch.edgeSecond = j;
  const int third = 3 - i - j;
  TieLine start;
  start.first.assign(3, 0.0);
  start.second.assign(3, 0.0);
  start.first[static_cast<std::size_t>(i)] = edge.x1First;
  start.first[static_cast<std::size_t>(j)] = edge.x2First;
  start.second[static_cast<std::size_t>(i)] = edge.x1Second;
  start.second[static_cast<std::size_t>(j)] = edge.x2Second;
  if (start.first[0] > start.second[0]) std::swap(start.first, start.second);
  branch.tieLines.push_back(start);

  double step = kFirstStep;
  std::string lastRefusal;  // why the last feed tried gave no two liquids
  while (static_cast<int>(branch.tieLines.size()) < kMaxTieLines) {
    const TieLine& last = branch.tieLines.back();
    const std::optional<Composition> feed = NextFeed(last, third, step);
    TwoLiquidOutcome o;
    if (feed) o = SplitLiquid(groups, *feed, temperatureK, parameters, last.first, last.second);
    if (o.liquids) {
      TieLine next{o.liquids->xFirst, o.liquids->xSecond};
      // Keep the liquids on the branches they came from.
      if (Distance(next.first, last.first) > Distance(next.first, last.second))
        std::swap(next.first, next.second);
      const double change =
          std::max(Distance(next.first, last.first), Distance(next.second, last.second));
      if (change > 2 * kSmoothChange && step > kSmallestStep) {
        step *= 0.5;  // too far a jump: a smaller step first
        continue;
      }
      branch.tieLines.push_back(std::move(next));
      const TieLine& t = branch.tieLines.back();
      // Both liquids poor in the edge's own component: the band has crossed
      // to the edge opposite it.
      for (const int k : {i, j}) {
        const auto kk = static_cast<std::size_t>(k);
        if (t.first[kk] < kOnEdge && t.second[kk] < kOnEdge) {
          branch.endEdgeFirst = std::min(third, i + j - k);
          branch.endEdgeSecond = std::max(third, i + j - k);
          return branch;
        }
      }
      if (change < kSmoothChange) step = std::min(kLargestStep, step * 1.5);
      continue;
    }
    lastRefusal = o.computed ? "" : o.reason;
    step *= 0.5;
    if (step < kSmallestStep) break;
  }
  // Near the plait point a tie line's midpoint moves toward it in
  // proportion to the square of the tie line's length: the midpoints of the
  // last tie line and of one at least twice as long, extrapolated to length
  // zero.
  const TieLine& last = branch.tieLines.back();
  const double lastSquared = std::pow(Distance(last.first, last.second), 2);
  const TieLine* earlier = nullptr;
  for (std::size_t k = branch.tieLines.size(); k-- > 0;) {
    const TieLine& t = branch.tieLines[k];
    if (std::pow(Distance(t.first, t.second), 2) >= 4 * lastSquared) {
      earlier = &t;
      break;
    }
  }
  if (Span(last) <= kPlaitLength && earlier != nullptr) {
    const double earlierSquared = std::pow(Distance(earlier->first, earlier->second), 2);
    std::vector<double> plait(3);
    double sum = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const double m2 = 0.5 * (last.first[k] + last.second[k]);
      const double m1 = 0.5 * (earlier->first[k] + earlier->second[k]);
      plait[k] = std::max(0.0, m2 - lastSquared * (m1 - m2) / (earlierSquared - lastSquared));
      sum += plait[k];
    }
    for (double& p : plait) p /= sum;
    branch.plait = std::move(plait);
  } else {
    branch.reason = "the tie lines from the edge end " + reason_text::Number(Span(last)) +
                    " long without reaching a plait point or another edge" +
                    (lastRefusal.empty() ? "" : ": " + lastRefusal);
  }
  return branch;
}

}  // namespace

TernaryBinodal TraceTernaryBinodal(const GroupCountMatrix& groups, double temperatureK,
                                   const ParameterSet& parameters) {
  TernaryBinodal out;
  if (groups.Components() != 3) {
    out.reason = "a ternary binodal needs exactly three components";
    return out;
  }
  constexpr std::array<std::array<int, 2>, 3> kEdges{{{0, 1}, {0, 2}, {1, 2}}};
  std::array<bool, 3> traced{};
  for (std::size_t e = 0; e < kEdges.size(); ++e) {
    const auto [i, j] = kEdges[e];
    const LiquidSplitOutcome s =
        BinaryLiquidSplit(EdgeMatrix(groups, i, j), temperatureK, parameters);
    if (!s.computed) {
      out.reason = s.reason;
      return out;
    }
    if (!s.split || traced[e]) continue;
    BinodalBranch b = TraceBranch(groups, temperatureK, parameters, i, j, *s.split);
    for (std::size_t f = 0; f < kEdges.size(); ++f) {
      if (kEdges[f][0] == b.endEdgeFirst && kEdges[f][1] == b.endEdgeSecond) traced[f] = true;
    }
    out.branches.push_back(std::move(b));
  }
  out.computed = true;
  return out;
}

std::vector<TieLine> EvenlySpacedTieLines(const BinodalBranch& branch, int count) {
  const std::vector<TieLine>& all = branch.tieLines;
  if (count < 1 || static_cast<int>(all.size()) <= count) return all;
  std::vector<double> at(all.size(), 0.0);
  for (std::size_t k = 1; k < all.size(); ++k) {
    at[k] = at[k - 1] + Distance(all[k].first, all[k - 1].first) +
            Distance(all[k].second, all[k - 1].second);
  }
  std::vector<TieLine> out;
  std::size_t next = 0;
  for (int q = 0; q < count; ++q) {
    const double target = at.back() * q / (count - 1 > 0 ? count - 1 : 1);
    while (next + 1 < all.size() &&
           std::fabs(at[next + 1] - target) <= std::fabs(at[next] - target))
      ++next;
    out.push_back(all[next]);
  }
  return out;
}

}  // namespace solvexa
