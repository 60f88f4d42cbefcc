// Bubble and dew points, binary curves and azeotropes by the modified
// Raoult's law over the UNIFAC activity coefficients. Pressures are handled
// as logarithms throughout, so that the vapour pressures of a correlation
// extrapolated far below its range (a few pascal to 1e-30 Pa at 100 K) neither
// underflow nor lose digits in the sums.
#include "model/phase_equilibrium.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "model/liquid_split.h"
#include "model/reason_text.h"
#include "model/root_finding.h"

namespace solvexa {
namespace {

using reason_text::Kelvin;
using reason_text::Number;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTemperatureToleranceK = 1e-10;
constexpr int kTemperatureGridSteps = 32;
constexpr double kCompositionTolerance = 1e-13;
constexpr double kDewResidualTolerance = 1e-14;
constexpr int kDewMaxIterations = 200;
constexpr double kJacobianStep = 1e-7;
constexpr int kAzeotropeGridSteps = 200;
constexpr double kAzeotropeTolerance = 1e-12;

// ln Σ exp(terms), skipping terms of -infinity (components at fraction 0).
double LogSumExp(std::span<const double> terms) {
  double largest = -std::numeric_limits<double>::infinity();
  for (const double t : terms) largest = std::max(largest, t);
  if (!std::isfinite(largest)) return largest;
  double sum = 0;
  for (const double t : terms) sum += std::exp(t - largest);
  return largest + std::log(sum);
}

// The model and the correlations of one mixture, with scratch space.
class Evaluator {
 public:
  explicit Evaluator(const VleMixture& mixture)
      : mixture_(mixture), n_(mixture.components.size()), fractions_(n_), gammas_(n_) {}

  [[nodiscard]] std::size_t Size() const { return n_; }
  [[nodiscard]] const VleMixture& Mixture() const { return mixture_; }

  // ln γ_i at T and the normalised fractions x.
  bool LnGamma(double temperatureK, std::span<const double> x, std::span<double> lnGamma,
               std::string& reason) {
    std::copy(x.begin(), x.end(), fractions_.begin());
    if (!UnifacGamma(ParametersOf(mixture_), mixture_.groups, fractions_, temperatureK, gammas_)) {
      reason = "the UNIFAC model cannot compute the liquid at " + Kelvin(temperatureK);
      return false;
    }
    for (std::size_t i = 0; i < n_; ++i) lnGamma[i] = std::log(gammas_[i]);
    return true;
  }

  // ln P_i^sat at T for every component.
  bool LnVaporPressures(double temperatureK, std::span<double> lnPs, std::string& reason) const {
    for (std::size_t i = 0; i < n_; ++i) {
      lnPs[i] = LnVaporPressurePa(mixture_.components[i].vaporPressure, temperatureK);
      if (std::isnan(lnPs[i])) {
        reason = "the vapour-pressure correlation of " + mixture_.components[i].name +
                 " gives no value at " + Kelvin(temperatureK);
        return false;
      }
    }
    return true;
  }

 private:
  const VleMixture& mixture_;
  std::size_t n_;
  std::vector<double> fractions_;
  std::vector<double> gammas_;
};

// Working state of one point: logarithms of γ and P^sat, and the phases.
struct PointState {
  explicit PointState(std::size_t n) : x(n), y(n), lnGamma(n), lnPs(n), terms(n) {}
  std::vector<double> x, y, lnGamma, lnPs, terms;
  double lnP = kNaN;
};

// Bubble point at T for the liquid s.x: ln P and the vapour s.y.
bool BubbleAt(Evaluator& ev, double temperatureK, PointState& s, std::string& reason) {
  if (!ev.LnVaporPressures(temperatureK, s.lnPs, reason)) return false;
  if (!ev.LnGamma(temperatureK, s.x, s.lnGamma, reason)) return false;
  for (std::size_t i = 0; i < ev.Size(); ++i) {
    s.terms[i] = s.x[i] > 0 ? std::log(s.x[i]) + s.lnGamma[i] + s.lnPs[i]
                            : -std::numeric_limits<double>::infinity();
  }
  s.lnP = LogSumExp(s.terms);
  if (!std::isfinite(s.lnP)) {
    reason = "the bubble pressure at " + Kelvin(temperatureK) + " is not a number";
    return false;
  }
  for (std::size_t i = 0; i < ev.Size(); ++i) s.y[i] = std::exp(s.terms[i] - s.lnP);
  return true;
}

// The substitution map of the dew point at T: G_i(x) = w_i / Σ w with
// w_i = y_i / (γ_i(x) P_i^sat), and ln P = -ln Σ w. `g` receives G(x).
bool DewMap(Evaluator& ev, double temperatureK, std::span<const double> x, PointState& s,
            std::span<double> g, double& lnP, std::string& reason) {
  if (!ev.LnGamma(temperatureK, x, s.lnGamma, reason)) return false;
  for (std::size_t i = 0; i < ev.Size(); ++i) {
    s.terms[i] = s.y[i] > 0 ? std::log(s.y[i]) - s.lnGamma[i] - s.lnPs[i]
                            : -std::numeric_limits<double>::infinity();
  }
  const double lnSum = LogSumExp(s.terms);
  if (!std::isfinite(lnSum)) {
    reason = "the dew pressure at " + Kelvin(temperatureK) + " is not a number";
    return false;
  }
  for (std::size_t i = 0; i < ev.Size(); ++i) g[i] = std::exp(s.terms[i] - lnSum);
  lnP = -lnSum;
  return true;
}

// Solves the small dense system a z = b in place (partial pivoting); false
// when it is singular.
bool SolveLinear(std::vector<double>& a, std::vector<double>& b, std::size_t m) {
  for (std::size_t col = 0; col < m; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < m; ++r) {
      if (std::fabs(a[r * m + col]) > std::fabs(a[pivot * m + col])) pivot = r;
    }
    if (!(std::fabs(a[pivot * m + col]) > 0)) return false;
    if (pivot != col) {
      for (std::size_t k = 0; k < m; ++k) std::swap(a[col * m + k], a[pivot * m + k]);
      std::swap(b[col], b[pivot]);
    }
    for (std::size_t r = col + 1; r < m; ++r) {
      const double factor = a[r * m + col] / a[col * m + col];
      for (std::size_t k = col; k < m; ++k) a[r * m + k] -= factor * a[col * m + k];
      b[r] -= factor * b[col];
    }
  }
  for (std::size_t col = m; col-- > 0;) {
    double sum = b[col];
    for (std::size_t k = col + 1; k < m; ++k) sum -= a[col * m + k] * b[k];
    b[col] = sum / a[col * m + col];
  }
  return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

double MaxAbsDifference(std::span<const double> a, std::span<const double> b) {
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
  return largest;
}

// Dew point at T for the vapour s.y: the liquid s.x and ln P. When
// `warmStart` is set, s.x holds the starting liquid; otherwise the iteration
// starts from Raoult's law (γ = 1).
bool DewAt(Evaluator& ev, double temperatureK, PointState& s, bool warmStart, std::string& reason) {
  const std::size_t n = ev.Size();
  if (!ev.LnVaporPressures(temperatureK, s.lnPs, reason)) return false;
  if (!warmStart) {
    for (std::size_t i = 0; i < n; ++i) {
      s.terms[i] =
          s.y[i] > 0 ? std::log(s.y[i]) - s.lnPs[i] : -std::numeric_limits<double>::infinity();
    }
    const double lnSum = LogSumExp(s.terms);
    for (std::size_t i = 0; i < n; ++i) s.x[i] = std::exp(s.terms[i] - lnSum);
  }
  // The components present; the others stay at x = 0.
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < n; ++i) {
    if (s.y[i] > 0) {
      present.push_back(i);
    } else {
      s.x[i] = 0;
    }
  }
  std::vector<double> g(n), gTrial(n), xTrial(n), residual(n), step(n);
  std::vector<double> jacobian, rhs;
  double lnP = kNaN;
  if (!DewMap(ev, temperatureK, s.x, s, g, lnP, reason)) return false;
  for (int iteration = 0; iteration < kDewMaxIterations; ++iteration) {
    double norm = 0;
    for (std::size_t i = 0; i < n; ++i) {
      residual[i] = g[i] - s.x[i];
      norm = std::max(norm, std::fabs(residual[i]));
    }
    if (norm <= kDewResidualTolerance) {
      s.lnP = lnP;
      return true;
    }
    // Newton on the free fractions, the largest one taking up the rest.
    const std::size_t pivot =
        *std::max_element(present.begin(), present.end(),
                          [&](std::size_t a, std::size_t b) { return s.x[a] < s.x[b]; });
    std::vector<std::size_t> free;
    for (const std::size_t i : present) {
      if (i != pivot) free.push_back(i);
    }
    const std::size_t m = free.size();
    bool newtonTaken = false;
    if (m > 0) {
      jacobian.assign(m * m, 0.0);
      rhs.assign(m, 0.0);
      bool jacobianOk = true;
      for (std::size_t c = 0; c < m && jacobianOk; ++c) {
        std::copy(s.x.begin(), s.x.end(), xTrial.begin());
        xTrial[free[c]] += kJacobianStep;
        xTrial[pivot] -= kJacobianStep;
        double lnPTrial = 0;
        std::string ignored;
        if (!DewMap(ev, temperatureK, xTrial, s, gTrial, lnPTrial, ignored)) {
          jacobianOk = false;
          break;
        }
        for (std::size_t r = 0; r < m; ++r) {
          const std::size_t i = free[r];
          const double fTrial = gTrial[i] - xTrial[i];
          jacobian[r * m + c] = (fTrial - residual[i]) / kJacobianStep;
        }
      }
      for (std::size_t r = 0; r < m; ++r) rhs[r] = -residual[free[r]];
      if (jacobianOk && SolveLinear(jacobian, rhs, m)) {
        std::fill(step.begin(), step.end(), 0.0);
        double pivotStep = 0;
        for (std::size_t r = 0; r < m; ++r) {
          step[free[r]] = rhs[r];
          pivotStep -= rhs[r];
        }
        step[pivot] = pivotStep;
        // No fraction may fall below a tenth of its value in one step.
        double lambda = 1.0;
        for (const std::size_t i : present) {
          if (step[i] < 0) lambda = std::min(lambda, 0.9 * s.x[i] / -step[i]);
        }
        for (int halving = 0; halving < 12; ++halving, lambda *= 0.5) {
          for (std::size_t i = 0; i < n; ++i) xTrial[i] = s.x[i] + lambda * step[i];
          double lnPTrial = 0;
          std::string ignored;
          if (!DewMap(ev, temperatureK, xTrial, s, gTrial, lnPTrial, ignored)) continue;
          double trialNorm = 0;
          for (std::size_t i = 0; i < n; ++i)
            trialNorm = std::max(trialNorm, std::fabs(gTrial[i] - xTrial[i]));
          if (trialNorm < norm) {
            const double moved = MaxAbsDifference(xTrial, s.x);
            std::swap(s.x, xTrial);
            std::swap(g, gTrial);
            lnP = lnPTrial;
            newtonTaken = true;
            if (moved <= kCompositionTolerance) {
              s.lnP = lnP;
              return true;
            }
            break;
          }
        }
      }
    }
    if (!newtonTaken) {  // direct substitution x <- G(x)
      const double moved = MaxAbsDifference(g, s.x);
      std::copy(g.begin(), g.end(), s.x.begin());
      if (!DewMap(ev, temperatureK, s.x, s, g, lnP, reason)) return false;
      if (moved <= kCompositionTolerance) {
        s.lnP = lnP;
        return true;
      }
    }
  }
  reason = "the liquid of the dew point at " + Kelvin(temperatureK) + " does not converge";
  return false;
}

std::string CheckComposition(const VleMixture& mixture, std::span<const double> composition,
                             std::vector<double>& normalised) {
  if (std::string problem = MixtureProblem(mixture); !problem.empty()) return problem;
  if (composition.size() != mixture.components.size())
    return "the composition does not give one fraction per component";
  double sum = 0;
  for (const double v : composition) {
    if (!std::isfinite(v) || v < 0) return "a mole fraction is negative or not a number";
    sum += v;
  }
  if (!(sum > 0) || !std::isfinite(sum)) return "the mole fractions do not have a positive sum";
  normalised.assign(composition.begin(), composition.end());
  for (double& v : normalised) v /= sum;
  return {};
}

// The upper end of a temperature search: the lowest critical temperature of
// the components present, and a text naming it.
double SearchCeilingK(const VleMixture& mixture, std::span<const double> composition,
                      std::string& named) {
  double ceiling = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < mixture.components.size(); ++i) {
    const double tc = mixture.components[i].criticalTemperatureK;
    if (composition[i] > 0 && std::isfinite(tc) && tc > 0 && tc < ceiling) {
      ceiling = tc;
      named = Kelvin(tc) + " (the critical temperature of " + mixture.components[i].name + ")";
    }
  }
  if (!std::isfinite(ceiling)) {
    ceiling = kUnknownCriticalSearchTemperatureK;
    named = Kelvin(ceiling);
  }
  return ceiling;
}

void CollectExcursions(const VleMixture& mixture, std::span<const double> composition,
                       double temperatureK, std::vector<RangeExcursion>& excursions) {
  for (std::size_t i = 0; i < mixture.components.size(); ++i) {
    if (composition[i] > 0 &&
        !InVaporPressureRange(mixture.components[i].vaporPressure, temperatureK)) {
      const RangeExcursion e{static_cast<int>(i), temperatureK, temperatureK};
      MergeExcursions(excursions, std::span(&e, 1));
    }
  }
}

// The temperature where h(T) = 0 changes sign, searched as the file's
// opening comment states. h returns NaN when it cannot be evaluated, after
// setting `failure`.
template <typename H>
std::optional<double> SearchTemperature(H&& h, double ceilingK, const std::string& ceilingText,
                                        const char* what, std::string& failure,
                                        std::string& reason) {
  if (!(ceilingK > kLowestSearchTemperatureK)) {
    reason = "no " + std::string(what) + " can be sought: " + ceilingText + " lies below " +
             Kelvin(kLowestSearchTemperatureK);
    return std::nullopt;
  }
  const double inverseLow = 1.0 / kLowestSearchTemperatureK;
  const double inverseHigh = 1.0 / ceilingK;
  double previousT = kNaN;
  double previousH = kNaN;
  std::string firstFailure;
  for (int k = 0; k <= kTemperatureGridSteps; ++k) {
    const double t =
        k == 0
            ? kLowestSearchTemperatureK
            : (k == kTemperatureGridSteps
                   ? ceilingK
                   : 1.0 / (inverseLow + (inverseHigh - inverseLow) * k / kTemperatureGridSteps));
    const double value = h(t);
    if (std::isnan(value)) {
      if (firstFailure.empty()) firstFailure = failure;
      continue;
    }
    if (value == 0) return t;
    if (!std::isnan(previousH) && (previousH > 0) != (value > 0)) {
      const RootOutcome root = BrentRoot(h, previousT, t, previousH, value, kTemperatureToleranceK);
      if (!root.root) {
        reason =
            failure.empty() ? "the " + std::string(what) + " search does not converge" : failure;
        return std::nullopt;
      }
      return *root.root;
    }
    previousT = t;
    previousH = value;
  }
  if (!firstFailure.empty()) {
    reason = firstFailure;
  } else {
    reason = "no " + std::string(what) + " between " + Kelvin(kLowestSearchTemperatureK) + " and " +
             ceilingText;
  }
  return std::nullopt;
}

EquilibriumPoint MakePoint(const VleMixture& mixture, double temperatureK, const PointState& s) {
  EquilibriumPoint p;
  p.temperatureK = temperatureK;
  p.pressurePa = std::exp(s.lnP);
  p.x = s.x;
  p.y = s.y;
  p.gamma.resize(s.lnGamma.size());
  p.vaporPressurePa.resize(s.lnPs.size());
  for (std::size_t i = 0; i < s.lnGamma.size(); ++i) {
    p.gamma[i] = std::exp(s.lnGamma[i]);
    p.vaporPressurePa[i] = std::exp(s.lnPs[i]);
  }
  CollectExcursions(mixture, s.x, temperatureK, p.excursions);
  return p;
}

bool BadTemperature(double temperatureK) {
  return !(temperatureK > 0) || !std::isfinite(temperatureK);
}
bool BadPressure(double pressurePa) { return !(pressurePa > 0) || !std::isfinite(pressurePa); }

// The phase whose composition a point is given: the liquid of a bubble point,
// the vapour of a dew point.
enum class GivenPhase { kLiquid, kVapour };

// A point of the mixture at `composition` (normalised here into the given
// phase of its state), once the fixed temperature or pressure has passed
// its check (`fixedProblem` empty). `solve(ev, s, reason)` returns the
// point's temperature with the point solved in `s`, or nothing with
// `reason` set.
template <typename Solve>
EquilibriumOutcome SolvedPoint(const VleMixture& mixture, std::span<const double> composition,
                               GivenPhase given, const char* fixedProblem, Solve&& solve) {
  EquilibriumOutcome outcome;
  std::vector<double> z;
  if (outcome.reason = CheckComposition(mixture, composition, z); !outcome.reason.empty())
    return outcome;
  if (*fixedProblem != '\0') {
    outcome.reason = fixedProblem;
    return outcome;
  }
  Evaluator ev(mixture);
  PointState s(ev.Size());
  (given == GivenPhase::kLiquid ? s.x : s.y) = std::move(z);
  const std::optional<double> t = solve(ev, s, outcome.reason);
  if (!t) return outcome;
  outcome.point = MakePoint(mixture, *t, s);
  return outcome;
}

// A point at the given temperature; `at(ev, T, s, reason)` solves it in `s`.
template <typename At>
EquilibriumOutcome PointAtTemperature(const VleMixture& mixture,
                                      std::span<const double> composition, double temperatureK,
                                      GivenPhase given, At&& at) {
  return SolvedPoint(
      mixture, composition, given,
      BadTemperature(temperatureK) ? "the temperature is not a positive number" : "",
      [&](Evaluator& ev, PointState& s, std::string& reason) -> std::optional<double> {
        if (!at(ev, temperatureK, s, reason)) return std::nullopt;
        return temperatureK;
      });
}

// A point at the given pressure: the temperature where the point solved by
// `at(ev, T, s, reason)` has that pressure, searched up to the ceiling.
template <typename At>
EquilibriumOutcome PointAtPressure(const VleMixture& mixture, std::span<const double> composition,
                                   double pressurePa, GivenPhase given, const char* what, At&& at) {
  return SolvedPoint(
      mixture, composition, given,
      BadPressure(pressurePa) ? "the pressure is not a positive number" : "",
      [&](Evaluator& ev, PointState& s, std::string& reason) -> std::optional<double> {
        const double lnTarget = std::log(pressurePa);
        std::string failure;
        auto h = [&](double t) {
          failure.clear();
          if (!at(ev, t, s, failure)) return kNaN;
          return s.lnP - lnTarget;
        };
        std::string ceilingText;
        const double ceiling =
            SearchCeilingK(mixture, given == GivenPhase::kLiquid ? s.x : s.y, ceilingText);
        const auto t = SearchTemperature(h, ceiling, ceilingText, what, failure, reason);
        if (!t || !at(ev, *t, s, reason)) return std::nullopt;
        return t;
      });
}

}  // namespace

const ParameterSet& ParametersOf(const VleMixture& mixture) {
  return mixture.parameters != nullptr ? *mixture.parameters : StandardParameters();
}

std::string MixtureProblem(const VleMixture& mixture) {
  const auto n = mixture.components.size();
  if (n == 0) return "no component";
  if (n > static_cast<std::size_t>(kMaxEquilibriumComponents))
    return "more than " + std::to_string(kMaxEquilibriumComponents) + " components";
  if (mixture.groups.Components() != static_cast<int>(n))
    return "the group matrix does not hold one row per component";
  for (const VleComponent& c : mixture.components) {
    if (!HasVaporPressure(c.vaporPressure))
      return MissingVaporPressureText(c.vaporPressure, c.name);
  }
  return {};
}

std::string RangeExcursionText(const VleMixture& mixture, const RangeExcursion& excursion) {
  const VleComponent& c = mixture.components[static_cast<std::size_t>(excursion.component)];
  const std::string low = Number(excursion.lowestK);
  const std::string high = Number(excursion.highestK);
  std::string text = low == high ? "the temperature " + low + " K is "
                                 : "temperatures " + low + "\u2013" + high + " K are ";
  return text + VaporPressureRangeText(c.vaporPressure, c.name);
}

void MergeExcursions(std::vector<RangeExcursion>& into, std::span<const RangeExcursion> from) {
  for (const RangeExcursion& e : from) {
    auto found = std::find_if(into.begin(), into.end(),
                              [&](const RangeExcursion& r) { return r.component == e.component; });
    if (found == into.end()) {
      into.push_back(e);
    } else {
      found->lowestK = std::min(found->lowestK, e.lowestK);
      found->highestK = std::max(found->highestK, e.highestK);
    }
  }
  std::sort(into.begin(), into.end(), [](const RangeExcursion& a, const RangeExcursion& b) {
    return a.component < b.component;
  });
}

double RelativeVolatility(const EquilibriumPoint& point, int i, int j) {
  const auto a = static_cast<std::size_t>(i);
  const auto b = static_cast<std::size_t>(j);
  return point.gamma[a] * point.vaporPressurePa[a] / (point.gamma[b] * point.vaporPressurePa[b]);
}

EquilibriumOutcome BubblePressure(const VleMixture& mixture, std::span<const double> composition,
                                  double temperatureK) {
  return PointAtTemperature(mixture, composition, temperatureK, GivenPhase::kLiquid,
                            [](Evaluator& ev, double t, PointState& s, std::string& reason) {
                              return BubbleAt(ev, t, s, reason);
                            });
}

EquilibriumOutcome BubbleTemperature(const VleMixture& mixture, std::span<const double> composition,
                                     double pressurePa) {
  return PointAtPressure(mixture, composition, pressurePa, GivenPhase::kLiquid, "bubble point",
                         [](Evaluator& ev, double t, PointState& s, std::string& reason) {
                           return BubbleAt(ev, t, s, reason);
                         });
}

EquilibriumOutcome DewPressure(const VleMixture& mixture, std::span<const double> composition,
                               double temperatureK) {
  return PointAtTemperature(mixture, composition, temperatureK, GivenPhase::kVapour,
                            [](Evaluator& ev, double t, PointState& s, std::string& reason) {
                              return DewAt(ev, t, s, false, reason);
                            });
}

EquilibriumOutcome DewTemperature(const VleMixture& mixture, std::span<const double> composition,
                                  double pressurePa) {
  // The last converged liquid starts the next iteration.
  return PointAtPressure(
      mixture, composition, pressurePa, GivenPhase::kVapour, "dew point",
      [warm = false](Evaluator& ev, double t, PointState& s, std::string& reason) mutable {
        warm = DewAt(ev, t, s, warm, reason);
        return warm;
      });
}

// ---- Binary mixtures -----------------------------------------------------

namespace {

std::string BinaryProblem(const VleMixture& mixture) {
  if (std::string problem = MixtureProblem(mixture); !problem.empty()) return problem;
  if (mixture.components.size() != 2) return "a diagram needs exactly two components";
  return {};
}

// One bubble point of the binary at x1, at a fixed temperature (isothermal)
// or pressure.
EquilibriumOutcome BinaryBubble(const VleMixture& mixture, double x1, bool isothermal,
                                double fixed) {
  const std::array<double, 2> x{x1, 1.0 - x1};
  return isothermal ? BubblePressure(mixture, x, fixed) : BubbleTemperature(mixture, x, fixed);
}

BinaryCurve Curve(const VleMixture& mixture, bool isothermal, double fixed, int steps) {
  BinaryCurve curve;
  const std::string problem = BinaryProblem(mixture);
  steps = std::max(steps, 1);
  curve.points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    BinaryPoint p;
    p.x1 = static_cast<double>(i) / steps;
    if (!problem.empty()) {
      p.reason = problem;
    } else {
      const EquilibriumOutcome o = BinaryBubble(mixture, p.x1, isothermal, fixed);
      if (o.point) {
        p.computed = true;
        p.y1 = o.point->y[0];
        p.temperatureK = o.point->temperatureK;
        p.pressurePa = o.point->pressurePa;
        p.relativeVolatility = RelativeVolatility(*o.point, 0, 1);
        MergeExcursions(curve.excursions, o.point->excursions);
      } else {
        p.reason = o.reason;
      }
    }
    if (!p.computed) ++curve.failed;
    curve.points.push_back(std::move(p));
  }
  return curve;
}

constexpr double kThreePhaseStep = 0.01;  // relative, in the bracket's temperature
constexpr int kThreePhaseSteps = 60;

// The point where the two liquids of the split boil together, at the
// pressure `fixed` (the temperature sought from `startK` on) or at the
// temperature `fixed`.
bool ThreePhasePoint(const VleMixture& mixture, bool isothermal, double fixed, double startK,
                     Azeotrope& point, std::vector<RangeExcursion>& excursions,
                     std::string& reason) {
  LiquidSplit split;
  EquilibriumOutcome bubble;
  auto atTemperature = [&](double temperatureK) {
    const LiquidSplitOutcome s = BinaryLiquidSplit(mixture.groups, temperatureK);
    if (!s.split) {
      reason = s.computed ? "the liquid does not split at " + Kelvin(temperatureK) : s.reason;
      return false;
    }
    split = *s.split;
    const std::array<double, 2> x{split.x1First, 1.0 - split.x1First};
    bubble = BubblePressure(mixture, x, temperatureK);
    if (!bubble.point) reason = bubble.reason;
    return bubble.point.has_value();
  };
  double temperatureK = fixed;
  if (!isothermal) {
    auto h = [&](double t) {
      return atTemperature(t) ? std::log(bubble.point->pressurePa / fixed) : kNaN;
    };
    double a = startK;
    double fa = h(a);
    double b = a;
    double fb = fa;
    const double factor = fa > 0 ? 1.0 - kThreePhaseStep : 1.0 + kThreePhaseStep;
    for (int k = 0; k < kThreePhaseSteps && fb != 0 && (fb > 0) == (fa > 0); ++k) {
      if (std::isnan(fb)) return false;
      a = b;
      fa = fb;
      b *= factor;
      fb = h(b);
    }
    if (std::isnan(fa) || std::isnan(fb)) return false;
    if (fb != 0 && (fb > 0) == (fa > 0)) {
      reason = "no temperature where both liquids boil";
      return false;
    }
    const RootOutcome root = a < b ? BrentRoot(h, a, b, fa, fb, kTemperatureToleranceK)
                                   : BrentRoot(h, b, a, fb, fa, kTemperatureToleranceK);
    if (!root.root) {
      if (reason.empty()) reason = "the search does not converge";
      return false;
    }
    temperatureK = *root.root;
  }
  if (!atTemperature(temperatureK)) return false;
  MergeExcursions(excursions, bubble.point->excursions);
  point.x1 = bubble.point->y[0];
  point.temperatureK = temperatureK;
  point.pressurePa = bubble.point->pressurePa;
  point.kind = AzeotropeKind::kHeterogeneous;
  point.liquidX1First = split.x1First;
  point.liquidX1Second = split.x1Second;
  return true;
}

// Replaces each azeotrope whose liquid is not stable by the three-phase
// point of its split, when that is an azeotrope.
bool CheckLiquidStability(const VleMixture& mixture, bool isothermal, double fixed,
                          AzeotropeSearch& search) {
  std::vector<Azeotrope> kept;
  bool threePhaseSought = false;
  for (const Azeotrope& a : search.azeotropes) {
    const LiquidSplitOutcome s = BinaryLiquidSplit(mixture.groups, a.temperatureK);
    if (!s.computed) {
      search.reason = "the stability of the liquid at the azeotrope at x1 = " + Number(a.x1) +
                      " cannot be checked: " + s.reason;
      return false;
    }
    if (!s.split || a.x1 <= s.split->x1First || a.x1 >= s.split->x1Second) {
      kept.push_back(a);
      continue;
    }
    if (threePhaseSought) continue;
    threePhaseSought = true;
    Azeotrope point;
    std::string reason;
    if (!ThreePhasePoint(mixture, isothermal, fixed, a.temperatureK, point, search.excursions,
                         reason)) {
      search.reason = "the liquid at x1 = " + Number(a.x1) +
                      " splits into two liquids, and the point where both boil cannot be "
                      "found: " +
                      reason;
      return false;
    }
    if (point.liquidX1First < point.x1 && point.x1 < point.liquidX1Second) kept.push_back(point);
  }
  std::sort(kept.begin(), kept.end(),
            [](const Azeotrope& p, const Azeotrope& q) { return p.x1 < q.x1; });
  search.azeotropes = std::move(kept);
  return true;
}

AzeotropeSearch Azeotropes(const VleMixture& mixture, bool isothermal, double fixed) {
  AzeotropeSearch search;
  if (search.reason = BinaryProblem(mixture); !search.reason.empty()) return search;
  std::string failure;
  std::vector<RangeExcursion> excursions;
  // ln α12 at the bubble point of x1; NaN, with `failure` set, when there is none.
  auto lnAlpha = [&](double x1) {
    const EquilibriumOutcome o = BinaryBubble(mixture, x1, isothermal, fixed);
    if (!o.point) {
      failure = "no bubble point at x1 = " + Number(x1) + ": " + o.reason;
      return kNaN;
    }
    MergeExcursions(excursions, o.point->excursions);
    return std::log(RelativeVolatility(*o.point, 0, 1));
  };
  std::vector<double> grid(kAzeotropeGridSteps + 1);
  for (int i = 0; i <= kAzeotropeGridSteps; ++i) {
    grid[static_cast<std::size_t>(i)] = lnAlpha(static_cast<double>(i) / kAzeotropeGridSteps);
    if (std::isnan(grid[static_cast<std::size_t>(i)])) {
      search.reason = failure;
      return search;
    }
  }
  search.excursions = excursions;
  auto record = [&](double x1, double before, double after) {
    const EquilibriumOutcome o = BinaryBubble(mixture, x1, isothermal, fixed);
    if (!o.point) return false;
    MergeExcursions(search.excursions, o.point->excursions);
    Azeotrope a;
    a.x1 = x1;
    a.temperatureK = o.point->temperatureK;
    a.pressurePa = o.point->pressurePa;
    a.kind =
        before > 0 && after < 0 ? AzeotropeKind::kMinimumBoiling : AzeotropeKind::kMaximumBoiling;
    search.azeotropes.push_back(a);
    return true;
  };
  for (int i = 0; i < kAzeotropeGridSteps; ++i) {
    const double va = grid[static_cast<std::size_t>(i)];
    const double vb = grid[static_cast<std::size_t>(i) + 1];
    const double xa = static_cast<double>(i) / kAzeotropeGridSteps;
    const double xb = static_cast<double>(i + 1) / kAzeotropeGridSteps;
    if (vb == 0 && i + 1 < kAzeotropeGridSteps) {
      // On a grid point: an azeotrope when the neighbours differ in sign.
      const double vc = grid[static_cast<std::size_t>(i) + 2];
      if (va != 0 && vc != 0 && (va > 0) != (vc > 0) && !record(xb, va, vc)) {
        search.reason = "no bubble point at the azeotrope";
        return search;
      }
      continue;
    }
    if (va == 0 || vb == 0 || (va > 0) == (vb > 0)) continue;
    const RootOutcome root = BrentRoot(lnAlpha, xa, xb, va, vb, kAzeotropeTolerance);
    if (!root.root) {
      search.reason = failure.empty() ? "the azeotrope search does not converge" : failure;
      return search;
    }
    if (!record(*root.root, va, vb)) {
      search.reason = "no bubble point at the azeotrope";
      return search;
    }
  }
  MergeExcursions(search.excursions, excursions);
  if (!CheckLiquidStability(mixture, isothermal, fixed, search)) return search;
  search.completed = true;
  return search;
}

}  // namespace

BinaryCurve IsothermalCurve(const VleMixture& mixture, double temperatureK, int steps) {
  return Curve(mixture, true, temperatureK, steps);
}

BinaryCurve IsobaricCurve(const VleMixture& mixture, double pressurePa, int steps) {
  return Curve(mixture, false, pressurePa, steps);
}

AzeotropeSearch AzeotropesAtPressure(const VleMixture& mixture, double pressurePa) {
  return Azeotropes(mixture, false, pressurePa);
}

AzeotropeSearch AzeotropesAtTemperature(const VleMixture& mixture, double temperatureK) {
  return Azeotropes(mixture, true, temperatureK);
}

}  // namespace solvexa
