// The binary liquid split: the grid in u = ln(x1 / x2), the two branches of
// rising activity, the nested Brent searches and a Newton polish.
#include "model/liquid_split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/reason_text.h"
#include "model/root_finding.h"

namespace solvexa {
namespace {

using reason_text::Kelvin;

constexpr int kGridSteps = 240;
constexpr double kLowestU = -30.0;
constexpr double kHighestU = 30.0;
constexpr double kBranchTolerance = 1e-13;  // in u
constexpr double kActivityTolerance = 1e-14;
constexpr double kDerivativeStep = 1e-6;  // in u
constexpr double kNewtonStep = 1e-7;      // in u
constexpr int kNewtonIterations = 4;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln a1 and ln a2 of the liquid at u = ln(x1 / x2).
struct Activities {
  double lnA1 = kNaN;
  double lnA2 = kNaN;
};

class Liquid {
 public:
  Liquid(const GroupCountMatrix& groups, double temperatureK)
      : groups_(groups), temperatureK_(temperatureK) {}

  Activities At(double u) {
    // x1 = 1 / (1 + e^-u), x2 = 1 / (1 + e^u), each without cancellation.
    const double lnX1 = -std::log1p(std::exp(-u));
    const double lnX2 = -std::log1p(std::exp(u));
    x_ = {std::exp(lnX1), std::exp(lnX2)};
    if (!UnifacGamma(groups_, x_, temperatureK_, gamma_)) return {};
    return {lnX1 + std::log(gamma_[0]), lnX2 + std::log(gamma_[1])};
  }
  [[nodiscard]] double Gamma(int i) const { return gamma_[static_cast<std::size_t>(i)]; }

 private:
  const GroupCountMatrix& groups_;
  double temperatureK_;
  std::array<double, 2> x_{};
  std::array<double, 2> gamma_{};
};

double ULeft(int i) { return kLowestU + (kHighestU - kLowestU) * i / kGridSteps; }

double X1Of(double u) { return 1.0 / (1.0 + std::exp(-u)); }

}  // namespace

std::optional<bool> LiquidLocallyStable(const GroupCountMatrix& groups, double temperatureK,
                                        double x1) {
  if (!(x1 > 0 && x1 < 1) || groups.Components() != 2) return std::nullopt;
  Liquid liquid(groups, temperatureK);
  const double u = std::log(x1) - std::log1p(-x1);
  const Activities below = liquid.At(u - kDerivativeStep);
  const Activities above = liquid.At(u + kDerivativeStep);
  if (std::isnan(below.lnA1) || std::isnan(above.lnA1)) return std::nullopt;
  // du/dx1 > 0, so the sign of d ln a1/du is that of d ln a1/dx1.
  return above.lnA1 - below.lnA1 > 0;
}

LiquidSplitOutcome BinaryLiquidSplit(const GroupCountMatrix& groups, double temperatureK) {
  LiquidSplitOutcome outcome;
  if (groups.Components() != 2) {
    outcome.reason = "a liquid split needs exactly two components";
    return outcome;
  }
  Liquid liquid(groups, temperatureK);
  const std::string cannot =
      "the UNIFAC model cannot compute the liquid at " + Kelvin(temperatureK);
  std::vector<double> grid(kGridSteps + 1);
  for (int i = 0; i <= kGridSteps; ++i) {
    grid[static_cast<std::size_t>(i)] = liquid.At(ULeft(i)).lnA1;
    if (std::isnan(grid[static_cast<std::size_t>(i)])) {
      outcome.reason = cannot;
      return outcome;
    }
  }
  // The first fall of ln a1 ends the left branch, the last one starts the
  // right branch.
  int top = -1;
  int bottom = -1;
  for (int i = 0; i < kGridSteps; ++i) {
    if (grid[static_cast<std::size_t>(i) + 1] < grid[static_cast<std::size_t>(i)]) {
      if (top < 0) top = i;
      bottom = i + 1;
    }
  }
  outcome.computed = true;
  if (top < 0) return outcome;  // ln a1 rises everywhere: no split

  const double lowA = std::max(grid[static_cast<std::size_t>(bottom)], grid.front());
  const double highA = std::min(grid[static_cast<std::size_t>(top)], grid.back());
  auto fail = [&](std::string reason) {
    outcome.computed = false;
    outcome.reason = std::move(reason);
    return outcome;
  };
  if (!(lowA < highA)) return fail("the liquid split at " + Kelvin(temperatureK) + " is not found");

  // The liquid of activity exp(A) on a branch [ua, ub] where ln a1 rises.
  auto onBranch = [&](double a, double ua, double ub) -> std::optional<double> {
    auto f = [&](double u) { return liquid.At(u).lnA1 - a; };
    const RootOutcome r = BrentRoot(f, ua, ub, f(ua), f(ub), kBranchTolerance);
    return r.root;
  };
  const double leftEnd = ULeft(top);
  const double rightStart = ULeft(bottom);
  auto difference = [&](double a) {
    const std::optional<double> first = onBranch(a, kLowestU, leftEnd);
    const std::optional<double> second = onBranch(a, rightStart, kHighestU);
    if (!first || !second) return kNaN;
    return liquid.At(*first).lnA2 - liquid.At(*second).lnA2;
  };
  const double atLow = difference(lowA);
  const double atHigh = difference(highA);
  const RootOutcome a = BrentRoot(difference, lowA, highA, atLow, atHigh, kActivityTolerance);
  if (!a.root) return fail("the liquid split at " + Kelvin(temperatureK) + " is not found");
  const std::optional<double> first = onBranch(*a.root, kLowestU, leftEnd);
  const std::optional<double> second = onBranch(*a.root, rightStart, kHighestU);
  if (!first || !second) return fail(cannot);
  double u1 = *first;
  double u2 = *second;

  // Newton on both equations, each step kept only when it keeps the liquids
  // on their branches and makes the residual smaller.
  auto residual = [&](double p, double q, std::array<double, 2>& r) {
    const Activities ap = liquid.At(p);
    const Activities aq = liquid.At(q);
    r = {ap.lnA1 - aq.lnA1, ap.lnA2 - aq.lnA2};
    return std::hypot(r[0], r[1]);
  };
  std::array<double, 2> r{};
  double norm = residual(u1, u2, r);
  for (int k = 0; k < kNewtonIterations && norm > 0; ++k) {
    std::array<double, 2> rp{};
    std::array<double, 2> rq{};
    residual(u1 + kNewtonStep, u2, rp);
    residual(u1, u2 + kNewtonStep, rq);
    const double j11 = (rp[0] - r[0]) / kNewtonStep;
    const double j21 = (rp[1] - r[1]) / kNewtonStep;
    const double j12 = (rq[0] - r[0]) / kNewtonStep;
    const double j22 = (rq[1] - r[1]) / kNewtonStep;
    const double det = j11 * j22 - j12 * j21;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) break;
    const double p = u1 - (j22 * r[0] - j12 * r[1]) / det;
    const double q = u2 - (j11 * r[1] - j21 * r[0]) / det;
    std::array<double, 2> rn{};
    if (!(p < leftEnd && q > rightStart)) break;
    const double n = residual(p, q, rn);
    if (!(n < norm)) break;
    u1 = p;
    u2 = q;
    r = rn;
    norm = n;
  }

  LiquidSplit split;
  split.x1First = X1Of(u1);
  split.x1Second = X1Of(u2);
  (void)liquid.At(u1);
  split.gamma1First = liquid.Gamma(0);
  split.gamma2First = liquid.Gamma(1);
  (void)liquid.At(u2);
  split.gamma1Second = liquid.Gamma(0);
  split.gamma2Second = liquid.Gamma(1);
  outcome.split = split;
  return outcome;
}

}  // namespace solvexa
