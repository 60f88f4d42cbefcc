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
#include "model/miscibility.h"
#include "model/reason_text.h"
#include "model/root_finding.h"
#include "model/unifac_detail.h"

namespace solvexa {
namespace {

using reason_text::Kelvin;
using reason_text::Number;
using Stop = EquilibriumReport::Stop;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
constexpr double kTemperatureToleranceK = 1e-10;
constexpr int kTemperatureGridSteps = 32;
// The search reaches this multiple of the highest critical temperature.
constexpr double kSupercriticalSearchFactor = 1.5;
constexpr double kJacobianStepLn = 1e-6;  // in ln x
constexpr double kLargestStepLn = 4.0;    // of one Newton step, in ln x
constexpr double kPureStartTrace = 1e-3;  // the other components of a nearly pure start
// A trial liquid of the stability test this close to a stable dew liquid's
// tangent plane is followed as a second dew liquid.
constexpr double kNearPlaneTpd = 1e-6;
constexpr int kAzeotropeGridSteps = 200;
constexpr double kAzeotropeTolerance = 1e-12;

// ln Σ exp(terms), skipping terms of -infinity (components at fraction 0).
double LogSumExp(std::span<const double> terms) {
  double largest = kMinusInfinity;
  for (const double t : terms) largest = std::max(largest, t);
  if (!std::isfinite(largest)) return largest;
  double sum = 0;
  for (const double t : terms) sum += std::exp(t - largest);
  return largest + std::log(sum);
}

// The model and the correlations of one mixture, with scratch space; counts
// its model calls.
class Evaluator {
 public:
  // The mixture's components must have usable vapour pressures
  // (MixtureProblem).
  explicit Evaluator(const VleMixture& mixture)
      : mixture_(mixture), n_(mixture.components.size()) {}

  [[nodiscard]] std::size_t Size() const { return n_; }
  [[nodiscard]] const VleMixture& Mixture() const { return mixture_; }
  [[nodiscard]] int Calls() const { return calls_; }
  void AddCalls(int calls) { calls_ += calls; }

  // What is known of the liquid: where every pair present mixes at every
  // composition (model/miscibility.h), so that the liquid is one stable
  // liquid there.
  void KnowMiscibility(MiscibleRanges ranges) {
    calls_ += ranges.modelCalls;
    miscible_ = std::move(ranges);
  }
  [[nodiscard]] bool OneLiquidAt(double temperatureK) const {
    return miscible_.Covers(temperatureK);
  }

  // ln γ_i at T and the fractions x (the model normalises them), as the
  // model's combinatorial and residual terms (before their exponential).
  bool LnGamma(double temperatureK, std::span<const double> x, std::span<double> lnGamma,
               std::string& reason) {
    std::copy(x.begin(), x.end(), fractions_.begin());
    ++calls_;
    bool finite = detail::UnifacLogTerms(ParametersOf(mixture_), mixture_.groups,
                                         std::span<double>(fractions_.data(), n_), temperatureK,
                                         std::span<double>(combinatorial_.data(), n_),
                                         std::span<double>(residual_.data(), n_));
    for (std::size_t i = 0; finite && i < n_; ++i) {
      lnGamma[i] = combinatorial_[i] + residual_[i];
      finite = std::isfinite(lnGamma[i]);
    }
    if (!finite) {
      reason = "the UNIFAC model cannot compute the liquid at " + Kelvin(temperatureK);
      return false;
    }
    return true;
  }

  // ln P_i^sat at T for every component.
  bool LnVaporPressures(double temperatureK, std::span<double> lnPs, std::string& reason) const {
    for (std::size_t i = 0; i < n_; ++i) {
      lnPs[i] = LnVaporPressurePaOfUsable(mixture_.components[i].vaporPressure, temperatureK);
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
  std::array<double, kMaxEquilibriumComponents> fractions_{};
  std::array<double, kMaxEquilibriumComponents> combinatorial_{};
  std::array<double, kMaxEquilibriumComponents> residual_{};
  int calls_ = 0;
  MiscibleRanges miscible_;
};

// Working state of one point: logarithms of γ and P^sat, and the phases.
struct PointState {
  explicit PointState(std::size_t n) : x(n), y(n), lnGamma(n), lnPs(n), terms(n) {}
  std::vector<double> x, y, lnGamma, lnPs, terms;
  double lnP = kNaN;
  // The temperature and the liquid lnGamma was computed for, where the
  // model was called with exactly that liquid (NaN and empty: not known).
  double lnGammaK = kNaN;
  std::vector<double> lnGammaX;
  std::vector<double> lnX;  // of a bubble point: ln x_i of lnGammaX (-inf at 0)
  Stop stop = Stop::kConverged;
  std::optional<bool> stable;  // of the liquid x, where tested
  // Of a dew point: the other liquid root met at the same temperature
  // (distinct from x) of the dew pressure nearest to lnP, where there is one.
  std::vector<double> otherX;
  double otherLnP = kNaN;
};

// Whether two liquids differ by more than rounding, in ln x.
bool DistinctLiquids(std::span<const double> a, std::span<const double> b) {
  constexpr double kDistinctLnX = 1e-6;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] > 0) != (b[i] > 0)) return true;
    if (a[i] > 0 && std::fabs(std::log(a[i]) - std::log(b[i])) > kDistinctLnX) return true;
  }
  return false;
}

// Bubble point at T for the liquid s.x: ln P, and in s.terms the logarithms
// of y_i P (BubbleVapour gives the vapour).
bool BubbleAt(Evaluator& ev, double temperatureK, PointState& s, std::string& reason) {
  if (!ev.LnVaporPressures(temperatureK, s.lnPs, reason)) return false;
  s.lnGammaK = kNaN;
  if (!ev.LnGamma(temperatureK, s.x, s.lnGamma, reason)) return false;
  s.lnGammaK = temperatureK;
  if (s.lnGammaX != s.x) {  // a new liquid
    s.lnGammaX = s.x;
    s.lnX.resize(s.x.size());
    for (std::size_t i = 0; i < s.x.size(); ++i)
      s.lnX[i] = s.x[i] > 0 ? std::log(s.x[i]) : kMinusInfinity;
  }
  for (std::size_t i = 0; i < ev.Size(); ++i) s.terms[i] = s.lnX[i] + s.lnGamma[i] + s.lnPs[i];
  s.lnP = LogSumExp(s.terms);
  if (!std::isfinite(s.lnP)) {
    reason = "the bubble pressure at " + Kelvin(temperatureK) + " is not a number";
    return false;
  }
  return true;
}

// The vapour of the bubble point BubbleAt left in s.
void BubbleVapour(PointState& s) {
  for (std::size_t i = 0; i < s.y.size(); ++i) s.y[i] = std::exp(s.terms[i] - s.lnP);
}

// Solves the small dense system a z = b in place (partial pivoting); false
// when it is singular.
bool SolveLinear(std::vector<double>& a, std::vector<double>& b, std::size_t m) {
  // The matrix is stored row by row, with element (r, c) at r * m + c. Both arguments are
  // destroyed: a becomes triangular and b ends up holding the solution z.
  for (std::size_t col = 0; col < m; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < m; ++r) {
      if (std::fabs(a[r * m + col]) > std::fabs(a[pivot * m + col])) pivot = r;
    }
    // Written as a negated comparison so that a NaN pivot is refused together with a zero one.
    if (!(std::fabs(a[pivot * m + col]) > 0)) return false;
    if (pivot != col) {
      for (std::size_t k = 0; k < m; ++k) std::swap(a[col * m + k], a[pivot * m + k]);
      std::swap(b[col], b[pivot]);
    }
    for (std::size_t r = col + 1; r < m; ++r) {
      // The factor is taken before the row changes, because the inner loop starts at this very
      // column and clears the element it was computed from.
      const double factor = a[r * m + col] / a[col * m + col];
      for (std::size_t k = col; k < m; ++k) a[r * m + k] -= factor * a[col * m + k];
      b[r] -= factor * b[col];
    }
  }
  // Back substitution from the last row up. The counter is unsigned, so it is tested before it is
  // decremented; a condition such as col >= 0 would never end the loop.
  for (std::size_t col = m; col-- > 0;) {
    double sum = b[col];
    for (std::size_t k = col + 1; k < m; ++k) sum -= a[col * m + k] * b[k];
    b[col] = sum / a[col * m + col];
  }
  // A nearly singular matrix can pass the pivot test and still overflow, so the solution is
  // accepted only if every entry is finite.
  return std::all_of(b.begin(), b.end(), [](double v) { return std::isfinite(v); });
}

// ---- Accelerated substitution ------------------------------------------------
//
// Anderson's acceleration of a fixed-point iteration v <- v + g(v) (type II,
// as Walker and Ni give it): the next v combines the last few iterates so
// that the combination of their residuals is least in the least-squares
// sense. Each step costs one evaluation of g, as plain substitution does,
// and near the solution it converges as a secant method.
constexpr std::size_t kAndersonDepth = 4;
constexpr int kAcceleratedEvaluations = 40;

class AndersonSteps {
 public:
  // The largest state: a liquid of six components and a temperature.
  static constexpr std::size_t kLargest = kMaxEquilibriumComponents + 1;

  // The next iterate after v, whose residual is g, into `next` (all of one
  // size, at most kLargest).
  void Next(std::span<const double> v, std::span<const double> g, std::span<double> next) {
    const std::size_t size = v.size();
    if (size_ == size) {
      const std::size_t slot = (first_ + count_) % kAndersonDepth;
      for (std::size_t i = 0; i < size; ++i) {
        dv_[slot][i] = v[i] - lastV_[i];
        dg_[slot][i] = g[i] - lastG_[i];
      }
      if (count_ < kAndersonDepth) {
        ++count_;
      } else {
        first_ = (first_ + 1) % kAndersonDepth;
      }
    }
    size_ = size;
    std::copy(v.begin(), v.end(), lastV_.begin());
    std::copy(g.begin(), g.end(), lastG_.begin());
    for (std::size_t i = 0; i < size; ++i) next[i] = v[i] + g[i];
    const std::size_t m = count_;
    if (m == 0) return;
    // The normal equations of min |g - dG c|, slightly regularised.
    a_.assign(m * m, 0.0);
    c_.assign(m, 0.0);
    for (std::size_t r = 0; r < m; ++r) {
      const auto& gr = dg_[(first_ + r) % kAndersonDepth];
      for (std::size_t k = 0; k < m; ++k)
        a_[r * m + k] = Dot(gr, dg_[(first_ + k) % kAndersonDepth]);
      a_[r * m + r] *= 1.0 + 1e-10;
      c_[r] = 0;
      for (std::size_t i = 0; i < size_; ++i) c_[r] += gr[i] * g[i];
    }
    if (!SolveLinear(a_, c_, m)) {
      Reset();
      return;
    }
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t slot = (first_ + k) % kAndersonDepth;
      for (std::size_t i = 0; i < size; ++i) next[i] -= c_[k] * (dv_[slot][i] + dg_[slot][i]);
    }
  }

  // Forgets the iterates so far: the next step is plain substitution.
  void Reset() {
    count_ = 0;
    first_ = 0;
    size_ = 0;
  }

 private:
  using State = std::array<double, kLargest>;

  [[nodiscard]] double Dot(const State& a, const State& b) const {
    double sum = 0;
    for (std::size_t i = 0; i < size_; ++i) sum += a[i] * b[i];
    return sum;
  }

  std::array<State, kAndersonDepth> dv_{}, dg_{};
  State lastV_{}, lastG_{};
  std::size_t size_ = 0;   // of the states held; 0: none
  std::size_t count_ = 0;  // differences held
  std::size_t first_ = 0;  // the oldest's slot
  std::vector<double> a_, c_;
};

// Whether every entry is a number and none moves further from `from` than
// a step may.
bool AcceptableStep(const std::vector<double>& next, const std::vector<double>& from) {
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (!std::isfinite(next[i]) || std::fabs(next[i] - from[i]) > kLargestStepLn) return false;
  }
  return true;
}

// Shifts ln x so that the fractions sum to 1.
void NormaliseLn(std::span<double> lnX) {
  const double lnSum = LogSumExp(lnX);
  for (double& v : lnX) v -= lnSum;
}

// ---- The dew liquid at a temperature --------------------------------------
//
// Unknowns u_i = ln x_i of the components present in the vapour s.y; the
// equations F_i(u) = u_i - ln G_i(x(u)) with G_i = w_i / Σ w,
// w_i = y_i / (γ_i(x) P_i^sat), and ln P = -ln Σ w. F = 0 is the dew point.

class DewLiquid {
 public:
  DewLiquid(Evaluator& ev, double temperatureK, PointState& s)
      : ev_(ev), t_(temperatureK), s_(s), lnGamma_(ev.Size()), terms_(ev.Size()) {
    for (std::size_t i = 0; i < ev.Size(); ++i) {
      if (s.y[i] > 0) present_.push_back(i);
    }
    const std::size_t m = present_.size();
    u_.resize(m);
    f_.resize(m);
    uTrial_.resize(m);
    fTrial_.resize(m);
  }

  // The start: Raoult's law (k < 0), or component k nearly pure with the
  // others in the proportions of Raoult's law; or s.x as it stands
  // (`warm`).
  void Start(int k, bool warm) {
    const std::size_t n = ev_.Size();
    std::vector<double> raoult(n);
    for (std::size_t i = 0; i < n; ++i)
      terms_[i] = s_.y[i] > 0 ? std::log(s_.y[i]) - s_.lnPs[i] : kMinusInfinity;
    const double lnSum = LogSumExp(terms_);
    for (std::size_t r = 0; r < present_.size(); ++r) {
      const std::size_t i = present_[r];
      if (warm && s_.x[i] > 0) {
        u_[r] = std::log(s_.x[i]);
      } else if (k < 0 || present_.size() == 1) {
        u_[r] = terms_[i] - lnSum;
      } else if (static_cast<std::size_t>(k) == i) {
        u_[r] = std::log1p(-kPureStartTrace);
      } else {
        u_[r] = std::log(kPureStartTrace) + terms_[i] - lnSum;
      }
    }
  }

  // F at u (into f) and ln P; false when the model fails.
  bool Residual(std::span<const double> u, std::span<double> f, double& lnP, std::string& reason) {
    std::vector<double>& x = s_.x;
    std::fill(x.begin(), x.end(), 0.0);
    for (std::size_t r = 0; r < present_.size(); ++r) x[present_[r]] = std::exp(u[r]);
    if (!ev_.LnGamma(t_, x, lnGamma_, reason)) return false;
    for (std::size_t i = 0; i < ev_.Size(); ++i)
      terms_[i] = s_.y[i] > 0 ? std::log(s_.y[i]) - lnGamma_[i] - s_.lnPs[i] : kMinusInfinity;
    const double lnSum = LogSumExp(terms_);
    if (!std::isfinite(lnSum)) {
      reason = "the dew pressure at " + Kelvin(t_) + " is not a number";
      return false;
    }
    for (std::size_t r = 0; r < present_.size(); ++r) f[r] = u[r] - (terms_[present_[r]] - lnSum);
    lnP = -lnSum;
    return std::all_of(f.begin(), f.end(), [](double v) { return std::isfinite(v); });
  }

  // One step: Newton with a difference Jacobian, halved until it shrinks the
  // residual; direct substitution u <- ln G when no Newton step does. The
  // largest change of any ln x_i in `moved`.
  bool Step(double& moved, std::string& reason) {
    const std::size_t m = present_.size();
    const double norm = Norm(f_);
    jacobian_.assign(m * m, 0.0);
    rhs_.assign(m, 0.0);
    bool jacobianOk = true;
    for (std::size_t c = 0; c < m && jacobianOk; ++c) {
      uTrial_ = u_;
      uTrial_[c] += kJacobianStepLn;
      double lnP = 0;
      std::string ignored;
      jacobianOk = Residual(uTrial_, fTrial_, lnP, ignored);
      for (std::size_t r = 0; r < m && jacobianOk; ++r)
        jacobian_[r * m + c] = (fTrial_[r] - f_[r]) / kJacobianStepLn;
    }
    for (std::size_t r = 0; r < m; ++r) rhs_[r] = -f_[r];
    if (jacobianOk && SolveLinear(jacobian_, rhs_, m)) {
      double lambda = 1.0;
      const double largest = Norm(rhs_);
      if (largest > kLargestStepLn) lambda = kLargestStepLn / largest;
      for (int halving = 0; halving < 12; ++halving, lambda *= 0.5) {
        for (std::size_t r = 0; r < m; ++r) uTrial_[r] = u_[r] + lambda * rhs_[r];
        double lnP = 0;
        std::string ignored;
        if (!Residual(uTrial_, fTrial_, lnP, ignored)) continue;
        if (Norm(fTrial_) < norm) {
          moved = lambda * largest;
          std::swap(u_, uTrial_);
          std::swap(f_, fTrial_);
          lnP_ = lnP;
          return true;
        }
      }
    }
    // Direct substitution: u <- u - F(u).
    moved = norm;
    for (std::size_t r = 0; r < m; ++r) u_[r] -= f_[r];
    return Residual(u_, f_, lnP_, reason);
  }

  // Iterates from the start until no ln x_i moves more than the options'
  // step, or the residual is as small; leaves the liquid and ln P in s.
  bool Solve(const SolverOptions& options, std::string& reason) {
    s_.stop = Stop::kNotFinite;
    if (!Residual(u_, f_, lnP_, reason)) return false;
    for (int iteration = 0; iteration < options.maxIterations; ++iteration) {
      if (Norm(f_) <= options.lnStep) return Accept();
      double moved = 0;
      if (!Step(moved, reason)) return false;
      if (moved <= options.lnStep) return Accept();
    }
    s_.stop = Stop::kMaxIterations;
    reason = "the liquid of the dew point at " + Kelvin(t_) + " does not converge";
    return false;
  }

  // Substitution u <- ln G(u) accelerated (AndersonSteps) from the start,
  // the liquid kept normalised, until every equation of the dew point holds
  // to the options' step in ln; false, leaving the state to Solve, when it
  // does not within kAcceleratedEvaluations model calls. For a liquid whose
  // Gibbs energy is convex, where substitution settles on the one root.
  bool SolveAccelerated(const SolverOptions& options, std::string& reason) {
    s_.stop = Stop::kNotFinite;
    NormaliseLn(u_);
    AndersonSteps steps;
    std::vector<double> g(present_.size());
    for (int k = 0; k < kAcceleratedEvaluations; ++k) {
      if (!Residual(u_, f_, lnP_, reason)) return false;
      if (Norm(f_) <= options.lnStep) {
        // The liquid as the model was called with (its fractions sum to 1
        // to rounding), so that the final check can take its γ.
        s_.lnGamma = lnGamma_;
        s_.lnGammaK = t_;
        s_.lnGammaX = s_.x;
        s_.lnP = lnP_;
        s_.stop = Stop::kConverged;
        return true;
      }
      for (std::size_t r = 0; r < g.size(); ++r) g[r] = -f_[r];
      steps.Next(u_, g, uTrial_);
      if (!AcceptableStep(uTrial_, u_)) {
        steps.Reset();
        for (std::size_t r = 0; r < g.size(); ++r) uTrial_[r] = u_[r] + g[r];
      }
      NormaliseLn(uTrial_);
      std::swap(u_, uTrial_);
    }
    s_.stop = Stop::kMaxIterations;
    return false;
  }

  [[nodiscard]] double LnP() const { return lnP_; }

 private:
  static double Norm(std::span<const double> v) {
    double largest = 0;
    for (const double e : v) largest = std::max(largest, std::fabs(e));
    return largest;
  }

  // The converged liquid, normalised, into s with its ln γ.
  bool Accept() {
    std::vector<double>& x = s_.x;
    std::fill(x.begin(), x.end(), 0.0);
    double sum = 0;
    for (std::size_t r = 0; r < present_.size(); ++r) sum += x[present_[r]] = std::exp(u_[r]);
    for (double& v : x) v /= sum;
    s_.lnGamma = lnGamma_;
    s_.lnP = lnP_;
    s_.stop = Stop::kConverged;
    return true;
  }

  Evaluator& ev_;
  double t_;
  PointState& s_;
  std::vector<std::size_t> present_;
  std::vector<double> u_, f_, uTrial_, fTrial_, lnGamma_, terms_, jacobian_, rhs_;
  double lnP_ = kNaN;
};

// The dew liquid of a binary where the iteration does not settle: every
// root of ln(a1 P1^sat / y1) - ln(a2 P2^sat / y2) in u = ln(x1 / x2) on a
// grid from -40 to 40 and beyond (the equation changes sign between its
// ends), each
// narrowed by Brent's method, and of them the one of the lowest dew
// pressure. s.lnPs must hold T's vapour pressures.
constexpr int kDewRootGridSteps = 160;
constexpr double kDewRootEndU = 40.0;
constexpr double kDewRootToleranceU = 1e-14;

bool BinaryDewRoots(Evaluator& ev, double temperatureK, PointState& s) {
  std::array<double, 2> x{};
  std::array<double, 2> lnGamma{};
  std::string ignored;
  auto lnP = [&](double u, int i) {
    const double lnX = i == 0 ? -std::log1p(std::exp(-u)) : -std::log1p(std::exp(u));
    return lnX + lnGamma[static_cast<std::size_t>(i)] + s.lnPs[static_cast<std::size_t>(i)] -
           std::log(s.y[static_cast<std::size_t>(i)]);
  };
  auto f = [&](double u) {
    x = {1 / (1 + std::exp(-u)), 1 / (1 + std::exp(u))};
    if (!ev.LnGamma(temperatureK, x, lnGamma, ignored)) return kNaN;
    return lnP(u, 0) - lnP(u, 1);
  };
  double bestLnP = std::numeric_limits<double>::infinity();
  double bestU = kNaN;
  // Beyond the grid, steps doubling to |u| = 320 reach liquids as dilute as
  // activity coefficients at infinite dilution of up to e^300 demand.
  std::vector<double> us;
  for (double u = 8 * kDewRootEndU; u > kDewRootEndU; u /= 2) us.push_back(-u);
  for (int k = 0; k <= kDewRootGridSteps; ++k)
    us.push_back(-kDewRootEndU + 2 * kDewRootEndU * k / kDewRootGridSteps);
  for (double u = 2 * kDewRootEndU; u <= 8 * kDewRootEndU; u *= 2) us.push_back(u);
  double u0 = us.front();
  double f0 = f(u0);
  for (std::size_t k = 1; k < us.size(); ++k) {
    const double u1 = us[k];
    const double f1 = f(u1);
    if (std::isfinite(f0) && std::isfinite(f1) && (f0 > 0) != (f1 > 0)) {
      const RootOutcome root = BrentRoot(f, u0, u1, f0, f1, kDewRootToleranceU);
      if (root.root && std::isfinite(f(*root.root))) {
        const double candidate = lnP(*root.root, 0);
        if (candidate < bestLnP) {
          bestLnP = candidate;
          bestU = *root.root;
        }
      }
    }
    u0 = u1;
    f0 = f1;
  }
  if (std::isnan(bestU) || !std::isfinite(f(bestU))) return false;
  s.x = {x[0], x[1]};
  s.lnGamma = {lnGamma[0], lnGamma[1]};
  s.lnP = 0.5 * (lnP(bestU, 0) + lnP(bestU, 1));
  s.stop = Stop::kConverged;
  return true;
}

// The dew point at T for the vapour s.y, the first liquid to appear: of the
// liquids reached from Raoult's law, from each component nearly pure and
// (when `warm`) from the liquid in s.x, the one of the lowest dew pressure.
//
// Beyond two components the warm liquid (else the one from Raoult's law) is
// put to the tangent-plane test first. At its dew pressure the terms
// ln y_i + ln P - ln P_i^sat of the vapour are those of that liquid,
// ln x_i + ln γ_i, so its tangent plane is the vapour's; when no liquid lies
// below it, none does at any lower pressure either (the distance of every
// liquid grows by ln(P_dew / P)), and it is the first liquid to appear: the
// other starts are needed only where it is not stable.
bool DewAt(Evaluator& ev, double temperatureK, PointState& s, bool warm,
           const SolverOptions& options, std::string& reason) {
  s.stable.reset();
  if (!ev.LnVaporPressures(temperatureK, s.lnPs, reason)) return false;
  // Where every pair mixes the Gibbs energy of the liquid is convex: the
  // vapour's tangent plane touches it once, and one start finds the liquid.
  if (ev.OneLiquidAt(temperatureK)) {
    const std::vector<double> start = s.x;
    DewLiquid liquid(ev, temperatureK, s);
    liquid.Start(warm ? -2 : -1, warm);
    if (liquid.SolveAccelerated(options, reason) || liquid.Solve(options, reason)) {
      s.stable = true;
      s.otherX.clear();
      s.otherLnP = kNaN;
      return true;
    }
    s.x = start;
    reason.clear();
  }
  int presentCount = 0;
  for (const double v : s.y) presentCount += v > 0 ? 1 : 0;
  std::vector<int> starts;
  if (warm) starts.push_back(-2);
  starts.push_back(-1);
  std::vector<int> pureStarts;
  if (presentCount > 1) {
    for (std::size_t k = 0; k < ev.Size(); ++k) {
      if (s.y[k] > 0) pureStarts.push_back(static_cast<int>(k));
    }
  }
  const std::vector<double> warmX = s.x;
  PointState best(ev.Size());
  bool found = false;
  // Every liquid root solved, with its dew pressure.
  std::vector<std::pair<std::vector<double>, double>> roots;
  std::string firstFailure;
  Stop failedStop = Stop::kNotFinite;
  auto solveFrom = [&](const std::vector<int>& from) {
    for (const int start : from) {
      s.x = warmX;
      DewLiquid liquid(ev, temperatureK, s);
      liquid.Start(start, start == -2);
      std::string failure;
      if (!liquid.Solve(options, failure)) {
        if (firstFailure.empty()) {
          firstFailure = failure;
          failedStop = s.stop;
        }
        continue;
      }
      roots.emplace_back(s.x, s.lnP);
      if (!found || s.lnP < best.lnP) {
        best = s;
        found = true;
      }
    }
  };
  auto stability = [&](const PointState& liquid) {
    StabilityTest test =
        LiquidStability(ev.Mixture().groups, liquid.x, temperatureK, ParametersOf(ev.Mixture()));
    ev.AddCalls(test.modelCalls);
    return test;
  };
  // Beyond two components the warm liquid, where there is one, is tested
  // before Raoult's law is tried: a stable one is the answer as well.
  std::vector<int> later = pureStarts;
  if (presentCount > 2 && starts.size() > 1) {
    later.insert(later.begin(), starts.begin() + 1, starts.end());
    starts.resize(1);
  }
  solveFrom(starts);
  std::optional<StabilityTest> test;
  if (presentCount > 2 && found) {
    test = stability(best);
    if (test->computed && test->stable) {
      best.stable = true;
      best.otherX.clear();
      best.otherLnP = kNaN;
      // A second liquid on the vapour's tangent plane appears at the same
      // dew pressure: the vapour meets two liquids at once.
      if (!test->apart.empty() && test->apartTpd < kNearPlaneTpd) {
        s.x = test->apart;
        DewLiquid liquid(ev, temperatureK, s);
        liquid.Start(-2, true);
        std::string failure;
        if (liquid.Solve(options, failure) && DistinctLiquids(s.x, best.x)) {
          best.otherX = s.x;
          best.otherLnP = s.lnP;
        }
      }
      s = std::move(best);
      return true;
    }
  }
  const std::vector<double> bestBefore = found ? best.x : std::vector<double>{};
  solveFrom(later);
  if (!found && ev.Size() == 2 && presentCount == 2) {
    s.x = warmX;
    found = BinaryDewRoots(ev, temperatureK, s);
    if (found) best = s;
  }
  if (!found) {
    reason = firstFailure;
    s.stop = failedStop;
    return false;
  }
  // Beyond two components the starts may miss the first liquid: a liquid
  // that is not stable shows, with its trial, where a lower dew pressure
  // lies.
  if (presentCount > 2) {
    if (!test || best.x != bestBefore) test = stability(best);
    if (test->computed) best.stable = test->stable;
    if (test->computed && !test->stable) {
      s.x = test->trial;
      DewLiquid liquid(ev, temperatureK, s);
      liquid.Start(-2, true);
      std::string failure;
      s.stable.reset();
      if (liquid.Solve(options, failure)) {
        roots.emplace_back(s.x, s.lnP);
        if (s.lnP < best.lnP) best = s;
      }
    }
  }
  s = std::move(best);
  s.otherX.clear();
  s.otherLnP = kNaN;
  for (const auto& [x, lnP] : roots) {
    if (DistinctLiquids(x, s.x) &&
        (s.otherX.empty() || std::fabs(lnP - s.lnP) < std::fabs(s.otherLnP - s.lnP))) {
      s.otherX = x;
      s.otherLnP = lnP;
    }
  }
  return true;
}

// ---- Checks, ranges and the temperature search ----------------------------

std::string CheckComposition(const VleMixture& mixture, std::span<const double> composition,
                             std::vector<double>& normalised) {
  // An empty return means the composition is usable, and only then is `normalised` filled. The
  // mixture is checked first, so a faulty mixture is reported ahead of a faulty composition.
  if (std::string problem = MixtureProblem(mixture); !problem.empty()) return problem;
  if (composition.size() != mixture.components.size())
    return "the composition does not give one fraction per component";
  double sum = 0;
  for (const double v : composition) {
    // The infinity test comes before summing, so a single bad entry is named as such and not
    // reported as a bad sum.
    if (!std::isfinite(v) || v < 0) return "a mole fraction is negative or not a number";
    sum += v;
  }
  if (!(sum > 0) || !std::isfinite(sum)) return "the mole fractions do not have a positive sum";
  normalised.assign(composition.begin(), composition.end());
  for (double& v : normalised) v /= sum;
  return {};
}

bool KnownCritical(double tc) { return std::isfinite(tc) && tc > 0; }

// The upper end of a temperature search: 1.5 times the highest critical
// temperature of the components present.
double SearchCeilingK(const VleMixture& mixture, std::span<const double> composition) {
  double highest = 0;
  for (std::size_t i = 0; i < mixture.components.size(); ++i) {
    const double tc = mixture.components[i].criticalTemperatureK;
    if (composition[i] > 0 && KnownCritical(tc)) highest = std::max(highest, tc);
  }
  return highest > 0 ? kSupercriticalSearchFactor * highest : kUnknownCriticalSearchTemperatureK;
}

void CollectExcursions(const VleMixture& mixture, std::span<const double> composition,
                       double temperatureK, std::vector<RangeExcursion>& excursions) {
  for (std::size_t i = 0; i < mixture.components.size(); ++i) {
    if (composition[i] > 0 &&
        !InVaporPressureRange(mixture.components[i].vaporPressure, temperatureK)) {
      // A range of a single temperature; merging widens it when the same component is out of range
      // at other temperatures.
      const RangeExcursion e{static_cast<int>(i), temperatureK, temperatureK};
      MergeExcursions(excursions, std::span(&e, 1));
    }
  }
}

std::vector<int> SupercriticalOf(const VleMixture& mixture, std::span<const double> composition,
                                 double temperatureK) {
  std::vector<int> above;
  for (std::size_t i = 0; i < mixture.components.size(); ++i) {
    const double tc = mixture.components[i].criticalTemperatureK;
    if (composition[i] > 0 && KnownCritical(tc) && temperatureK > tc)
      above.push_back(static_cast<int>(i));
  }
  return above;
}

// The temperature where h(T) = 0 changes sign, searched as the header
// states. h returns NaN when it cannot be evaluated, after setting
// `failure`.
template <typename H>
std::optional<double> SearchTemperature(H&& h, double ceilingK, const char* what,
                                        std::string& failure, std::string& reason, Stop& stop) {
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
        stop = Stop::kMaxIterations;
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
    stop = Stop::kNotFinite;
    reason = firstFailure;
  } else {
    stop = Stop::kNoRoot;
    reason = "no " + std::string(what) + " below " + Kelvin(ceilingK);
  }
  return std::nullopt;
}

EquilibriumPoint MakePoint(const VleMixture& mixture, double temperatureK, double pressurePa,
                           const PointState& s) {
  EquilibriumPoint p;
  p.temperatureK = temperatureK;
  p.pressurePa = pressurePa;
  p.x = s.x;
  p.y = s.y;
  p.gamma.resize(s.lnGamma.size());
  p.vaporPressurePa.resize(s.lnPs.size());
  for (std::size_t i = 0; i < s.lnGamma.size(); ++i) {
    p.gamma[i] = std::exp(s.lnGamma[i]);
    p.vaporPressurePa[i] = std::exp(s.lnPs[i]);
  }
  CollectExcursions(mixture, s.x, temperatureK, p.excursions);
  std::array<double, kMaxEquilibriumComponents> presentStore{};
  const std::span<double> present(presentStore.data(), s.x.size());
  for (std::size_t i = 0; i < present.size(); ++i) present[i] = s.x[i] + s.y[i];
  p.supercritical = SupercriticalOf(mixture, present, temperatureK);
  p.liquidStable = s.stable;
  return p;
}

// The largest residual in ln of the vapour-liquid equations of the point:
// every component present, and the sum of the computed phase (of the vapour
// for a bubble point, of the liquid for a dew point). ln γ is that of its
// liquid at its temperature: `known` where the model was last called with
// exactly that liquid and temperature (a bubble point's given liquid), else
// the model is called afresh.
bool PointResidual(Evaluator& ev, const EquilibriumPoint& p, bool bubble,
                   const std::vector<double>* known, double& residual, std::string& reason) {
  const std::size_t n = ev.Size();
  std::array<double, kMaxEquilibriumComponents> lnGammaStore{}, lnPsStore{}, termsStore{};
  const std::span<double> lnGamma(lnGammaStore.data(), n), lnPs(lnPsStore.data(), n),
      terms(termsStore.data(), n);
  if (!ev.LnVaporPressures(p.temperatureK, lnPs, reason)) return false;
  if (known != nullptr) {
    std::copy(known->begin(), known->end(), lnGamma.begin());
  } else if (!ev.LnGamma(p.temperatureK, p.x, lnGamma, reason)) {
    return false;
  }
  const double lnP = std::log(p.pressurePa);
  residual = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (p.x[i] > 0 && p.y[i] > 0) {
      residual = std::max(
          residual, std::fabs(std::log(p.y[i]) + lnP - std::log(p.x[i]) - lnGamma[i] - lnPs[i]));
    } else if ((p.x[i] > 0) != (p.y[i] > 0)) {
      residual = std::numeric_limits<double>::infinity();
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const bool present = bubble ? p.x[i] > 0 : p.y[i] > 0;
    terms[i] = !present ? kMinusInfinity
               : bubble ? std::log(p.x[i]) + lnGamma[i] + lnPs[i] - lnP
                        : std::log(p.y[i]) + lnP - lnGamma[i] - lnPs[i];
  }
  residual = std::max(residual, std::fabs(LogSumExp(terms)));
  return std::isfinite(residual);
}

// Why `p` cannot be given as it stands: the first of its components'
// vapour pressures, their activity coefficients and its pressure that
// overflows a double (or underflows to 0), though its logarithm was finite;
// empty when every one is finite and positive.
std::string UnrepresentableText(const VleMixture& mixture, const EquilibriumPoint& p) {
  const auto bad = [](double v) { return !(v > 0) || !std::isfinite(v); };
  const auto what = [&](double v) {
    return " at " + Kelvin(p.temperatureK) + (v > 0 ? " overflows" : " underflows to 0");
  };
  for (std::size_t i = 0; i < p.gamma.size(); ++i) {
    if (bad(p.vaporPressurePa[i])) {
      return "the vapour pressure of " + mixture.components[i].name + what(p.vaporPressurePa[i]);
    }
  }
  for (std::size_t i = 0; i < p.gamma.size(); ++i) {
    if (bad(p.gamma[i]))
      return "the activity coefficient of " + mixture.components[i].name + what(p.gamma[i]);
  }
  if (bad(p.pressurePa)) return "the pressure" + what(p.pressurePa);
  return {};
}

// Of a dew point `p` whose state `s` met another liquid root at a dew
// pressure within the residual of its own: whether that liquid too is in
// equilibrium with the vapour (its equations and the equal activities of
// both liquids within the residual). If so `p` becomes a three-phase point:
// its liquids set, its liquid x the one richer in the component the vapour
// holds most of, γ in that liquid; `residual` takes the largest of them.
void ThreePhaseDew(Evaluator& ev, const PointState& s, const SolverOptions& options,
                   EquilibriumPoint& p, double& residual) {
  if (s.otherX.empty() || !(std::fabs(s.otherLnP - s.lnP) <= options.lnResidual)) return;
  const std::size_t n = ev.Size();
  EquilibriumPoint other = p;
  other.x = s.otherX;
  std::vector<double> lnGamma(n);
  std::string ignored;
  double otherResidual = 0;
  if (!ev.LnGamma(p.temperatureK, other.x, lnGamma, ignored) ||
      !PointResidual(ev, other, false, &lnGamma, otherResidual, ignored))
    return;
  double worst = std::max(residual, otherResidual);
  for (std::size_t i = 0; i < n; ++i) {
    other.gamma[i] = std::exp(lnGamma[i]);
    if (!(p.x[i] > 0)) continue;
    worst = std::max(worst,
                     std::fabs(std::log(p.x[i] * p.gamma[i]) - std::log(other.x[i]) - lnGamma[i]));
  }
  if (!(worst <= options.lnResidual)) return;
  residual = worst;
  const bool pFirst = p.x[0] < other.x[0];
  CoexistingLiquids liquids{pFirst ? p.x : other.x, pFirst ? other.x : p.x,
                            pFirst ? p.gamma : other.gamma, pFirst ? other.gamma : p.gamma};
  const auto most = static_cast<std::size_t>(
      std::distance(p.y.begin(), std::max_element(p.y.begin(), p.y.end())));
  if (other.x[most] > p.x[most]) {
    p.x = other.x;
    p.gamma = other.gamma;
  }
  p.liquids = std::move(liquids);
}

// The negated comparison also catches NaN, for which every ordering test is false.
bool BadTemperature(double temperatureK) {
  return !(temperatureK > 0) || !std::isfinite(temperatureK);
}
bool BadPressure(double pressurePa) { return !(pressurePa > 0) || !std::isfinite(pressurePa); }

// The phase whose composition a point is given: the liquid of a bubble point,
// the vapour of a dew point.
enum class GivenPhase { kLiquid, kVapour };

// Where a one-liquid point is sought: at the given temperature or pressure.
enum class Fixed { kTemperature, kPressure };

// The dew liquid at T from the last one (when `warm`) or from Raoult's
// law only, the start of the other liquids left to DewAt.
bool QuickDewAt(Evaluator& ev, double temperatureK, PointState& s, bool warm,
                const SolverOptions& options, std::string& reason) {
  if (!ev.LnVaporPressures(temperatureK, s.lnPs, reason)) return false;
  DewLiquid liquid(ev, temperatureK, s);
  liquid.Start(warm ? -2 : -1, warm);
  return liquid.Solve(options, reason);
}

// Where a temperature search starts: the temperature at which Raoult's law
// with γ = 1 gives the pressure, and there the slope of ln P against 1/T.
struct IdealStart {
  double temperatureK = 0.0;
  double slope = 0.0;  // d ln P / d(1/T), negative
};

// ln P of Raoult's law (γ = 1) at T for the given phase: Σ z_i P_i^sat for
// a liquid, 1 / Σ z_i / P_i^sat for a vapour. No model call; `scratch`
// holds two values a component.
double IdealLnP(const Evaluator& ev, std::span<const double> z, bool bubble, double t,
                std::vector<double>& scratch) {
  const std::size_t n = z.size();
  scratch.resize(2 * n);
  const std::span<double> lnPs(scratch.data(), n);
  const std::span<double> terms(scratch.data() + n, n);
  std::string ignored;
  if (!ev.LnVaporPressures(t, lnPs, ignored)) return kNaN;
  for (std::size_t i = 0; i < n; ++i)
    terms[i] = z[i] > 0 ? std::log(z[i]) + (bubble ? lnPs[i] : -lnPs[i]) : kMinusInfinity;
  return bubble ? LogSumExp(terms) : -LogSumExp(terms);
}

std::vector<double> CriticalTemperaturesOf(const VleMixture& mixture) {
  std::vector<double> criticalK;
  criticalK.reserve(mixture.components.size());
  for (const VleComponent& c : mixture.components) criticalK.push_back(c.criticalTemperatureK);
  return criticalK;
}

// Where every pair of the components present in z mixes.
MiscibleRanges MiscibilityOf(const VleMixture& mixture, std::span<const double> z) {
  if (mixture.pairs != nullptr &&
      mixture.pairs->components == static_cast<int>(mixture.components.size()))
    return MixtureMiscibility(*mixture.pairs, z);
  return MixtureMiscibility(mixture.groups, CriticalTemperaturesOf(mixture), z,
                            ParametersOf(mixture));
}

// The start is only a start: a thousandth of a kelvin is plenty.
constexpr double kIdealStartToleranceK = 1e-3;

std::optional<IdealStart> IdealTemperature(const Evaluator& ev, std::span<const double> z,
                                           bool bubble, double lnTarget, double ceilingK) {
  std::vector<double> scratch;
  auto f = [&](double t) { return IdealLnP(ev, z, bubble, t, scratch) - lnTarget; };
  const double low = kLowestSearchTemperatureK;
  // ln P of Raoult's law is nearly linear in 1/T: secant steps in 1/T from
  // about the boiling temperatures of most liquids, kept inside the range.
  {
    double t = std::clamp(0.45 * ceilingK, low, ceilingK);
    double value = f(t);
    const double t1 = t * (1 + 1e-3);
    double value1 = f(t1);
    double slope = (value1 - value) / (1 / t1 - 1 / t);
    for (int k = 0; k < 12 && std::isfinite(value) && slope < 0 && std::isfinite(slope); ++k) {
      const double next = 1 / (1 / t - value / slope);
      if (!(next >= low && next <= ceilingK)) break;
      if (std::fabs(next - t) <= kIdealStartToleranceK) return IdealStart{next, slope};
      const double nextValue = f(next);
      const double secant = (nextValue - value) / (1 / next - 1 / t);
      if (secant < 0 && std::isfinite(secant)) slope = secant;
      t = next;
      value = nextValue;
    }
  }
  const double fLow = f(low);
  const double fHigh = f(ceilingK);
  if (!(fLow < 0) || !(fHigh > 0)) return std::nullopt;
  const RootOutcome root = BrentRoot(f, low, ceilingK, fLow, fHigh, kIdealStartToleranceK);
  if (!root.root) return std::nullopt;
  const double t = *root.root;
  const double dt = 1e-4 * t;
  const double slope = (f(t + dt) - f(t - dt)) / (1.0 / (t + dt) - 1.0 / (t - dt));
  if (!(slope < 0) || !std::isfinite(slope)) return std::nullopt;
  return IdealStart{t, slope};
}

// The dew temperature at ln P of the vapour s.y where its liquid is one
// liquid (its Gibbs energy convex), by one accelerated substitution in the
// liquid and the temperature together: from (x, T), with γ(x, T), the
// liquid x'_i ∝ y_i P / (γ_i P_i^sat(T)) and a Newton step of 1/T toward
// Σ y_i P / (γ_i P_i^sat) = 1 with γ held (the slope of Raoult's law), one
// model call and one set of vapour pressures a step. The temperature enters
// the iteration as slope / T, in the units of ln P. Stops where every
// equation of the dew point holds at (x, T) to the options' step, the state
// in s (the liquid as the model took it, ln γ, ln P^sat and ln P at that
// temperature); false when it does not within kAcceleratedEvaluations model
// calls or leaves the search range.
bool AcceleratedDewTemperature(Evaluator& ev, PointState& s, double lnP, const IdealStart& start,
                               double ceilingK, const SolverOptions& options,
                               double& temperatureK) {
  const std::size_t n = ev.Size();
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < n; ++i) {
    if (s.y[i] > 0) present.push_back(i);
  }
  const std::size_t m = present.size();
  const double slope = start.slope;  // d ln P / d(1/T) of Raoult's law, negative
  std::string ignored;
  double t = start.temperatureK;
  std::vector<double> lnPs(n);
  std::vector<double> lnGamma(n, 0.0);
  // ln Σ y_i P / (γ_i P_i^sat(T)) with lnGamma held; fills lnPs.
  auto sumAt = [&](double temperature) {
    if (!ev.LnVaporPressures(temperature, lnPs, ignored)) return kNaN;
    for (std::size_t i = 0; i < n; ++i)
      s.terms[i] = s.y[i] > 0 ? std::log(s.y[i]) + lnP - lnGamma[i] - lnPs[i] : kMinusInfinity;
    return LogSumExp(s.terms);
  };
  // d(ln of that sum) / d(1/T) with γ held, as Raoult's law gives it.
  const double d = -slope;
  // The state: ln x of the components present, then slope / T.
  std::vector<double> v(m + 1);
  if (!(sumAt(t) == sumAt(t))) return false;
  for (std::size_t r = 0; r < m; ++r) v[r] = s.terms[present[r]];
  v[m] = slope / t;
  NormaliseLn(std::span<double>(v.data(), m));
  AndersonSteps steps;
  std::vector<double> g(m + 1);
  std::vector<double> proposed(m + 1);
  for (int k = 0; k < kAcceleratedEvaluations; ++k) {
    t = slope / v[m];
    if (!(t >= kLowestSearchTemperatureK && t <= ceilingK)) return false;
    std::fill(s.x.begin(), s.x.end(), 0.0);
    for (std::size_t r = 0; r < m; ++r) s.x[present[r]] = std::exp(v[r]);
    if (!ev.LnGamma(t, s.x, lnGamma, ignored)) return false;
    // The equations at (x, T): y_i P = x_i γ_i P_i^sat and the liquid's sum.
    const double lnSum = sumAt(t);
    if (!std::isfinite(lnSum)) return false;
    double residual = std::fabs(lnSum);
    for (std::size_t r = 0; r < m; ++r)
      residual = std::max(residual, std::fabs(s.terms[present[r]] - v[r]));
    if (residual <= options.lnStep) {
      // The liquid as the model was called with (its fractions sum to 1
      // to rounding), so that the final check can take its γ.
      s.lnGamma = lnGamma;
      s.lnGammaK = t;
      s.lnGammaX = s.x;
      s.lnPs = lnPs;
      s.lnP = lnP;
      s.stable = true;
      s.otherX.clear();
      s.otherLnP = kNaN;
      s.stop = Stop::kConverged;
      temperatureK = t;
      return true;
    }
    // The map: a Newton step of the temperature toward that sum of 1, with
    // γ held, and the liquid substituted at T.
    const double next = 1.0 / (1.0 / t - lnSum / d);
    if (!std::isfinite(next)) return false;
    for (std::size_t r = 0; r < m; ++r) g[r] = s.terms[present[r]];
    NormaliseLn(std::span<double>(g.data(), m));
    for (std::size_t r = 0; r < m; ++r) g[r] -= v[r];
    g[m] = slope / next - v[m];
    steps.Next(v, g, proposed);
    if (!AcceptableStep(proposed, v)) {
      steps.Reset();
      for (std::size_t r = 0; r <= m; ++r) proposed[r] = v[r] + g[r];
    }
    NormaliseLn(std::span<double>(proposed.data(), m));
    std::swap(v, proposed);
  }
  return false;
}

// Newton-secant steps in 1/T on h(T) = ln P(T) - ln P from the ideal start,
// kept inside the bracket of the signs seen; the temperature last evaluated
// once the next step would move it less than a tenth of the search's
// tolerance (h was evaluated there last), nothing when the steps leave the
// search range or do not settle, for the grid search to take over.
template <typename H>
std::optional<double> NewtonTemperature(H&& h, const IdealStart& start, double ceilingK) {
  constexpr int kSteps = 16;
  double t = start.temperatureK;
  double slope = start.slope;
  double value = h(t);
  double below = kNaN;  // highest T seen with h < 0
  double above = kNaN;  // lowest T seen with h > 0
  for (int k = 0; k < kSteps; ++k) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return t;
    if (value < 0) below = std::isnan(below) ? t : std::max(below, t);
    if (value > 0) above = std::isnan(above) ? t : std::min(above, t);
    const double u = 1.0 / t;
    double next = 1.0 / (u - value / slope);
    const bool bracketed = !std::isnan(below) && !std::isnan(above);
    if (!std::isfinite(next) || next <= 0 || (bracketed && !(next > below && next < above))) {
      if (!bracketed) return std::nullopt;
      next = 2.0 / (1.0 / below + 1.0 / above);  // bisection in 1/T
    }
    if (next < kLowestSearchTemperatureK || next > ceilingK) return std::nullopt;
    if (std::fabs(next - t) <= 0.1 * kTemperatureToleranceK) return t;
    const double nextValue = h(next);
    if (std::isfinite(nextValue) && next != t) {
      const double secant = (nextValue - value) / (1.0 / next - u);
      if (secant < 0 && std::isfinite(secant)) slope = secant;
    }
    t = next;
    value = nextValue;
  }
  return std::nullopt;
}

// The one-liquid point of the mixture at `composition` in the given phase,
// at the fixed temperature or pressure, checked against its equations.
EquilibriumOutcome OneLiquidPoint(const VleMixture& mixture, std::span<const double> composition,
                                  GivenPhase given, Fixed fixed, double value,
                                  const SolverOptions& options) {
  EquilibriumOutcome outcome;
  std::vector<double> z;
  if (outcome.reason = CheckComposition(mixture, composition, z); !outcome.reason.empty())
    return outcome;
  if (fixed == Fixed::kTemperature ? BadTemperature(value) : BadPressure(value)) {
    outcome.reason = fixed == Fixed::kTemperature ? "the temperature is not a positive number"
                                                  : "the pressure is not a positive number";
    return outcome;
  }
  Evaluator ev(mixture);
  if (options.knownMiscibility) ev.KnowMiscibility(MiscibilityOf(mixture, z));
  PointState s(ev.Size());
  const bool bubble = given == GivenPhase::kLiquid;
  (bubble ? s.x : s.y) = z;
  const char* what = bubble ? "bubble point" : "dew point";
  bool warm = false;
  bool quick = false;  // a dew liquid from the last one or Raoult's law only
  // The point at T in s; false with `failure` set.
  auto at = [&](double t, std::string& failure) {
    if (bubble) return BubbleAt(ev, t, s, failure);
    warm = quick ? QuickDewAt(ev, t, s, warm, options, failure)
                 : DewAt(ev, t, s, warm, options, failure);
    return warm;
  };
  double temperatureK = value;
  double pressurePa = kNaN;
  Stop stop = Stop::kNotFinite;
  if (fixed == Fixed::kTemperature) {
    if (!at(value, outcome.reason)) {
      outcome.report = {bubble ? Stop::kNotFinite : s.stop, ev.Calls(), 0.0};
      return outcome;
    }
    pressurePa = std::exp(s.lnP);
  } else {
    const double lnTarget = std::log(value);
    std::string failure;
    double lastT = kNaN;  // where s was solved last
    auto h = [&](double t) {
      failure.clear();
      lastT = t;
      if (!at(t, failure)) return kNaN;
      return s.lnP - lnTarget;
    };
    const double ceiling = SearchCeilingK(mixture, z);
    std::optional<double> t;
    if (const std::optional<IdealStart> start =
            IdealTemperature(ev, z, bubble, lnTarget, ceiling)) {
      double found = kNaN;
      if (!bubble && ev.OneLiquidAt(start->temperatureK) &&
          AcceleratedDewTemperature(ev, s, lnTarget, *start, ceiling, options, found) &&
          ev.OneLiquidAt(found)) {
        t = found;
        lastT = found;
      } else {
        quick = true;
        t = NewtonTemperature(h, *start, ceiling);
        quick = false;
      }
      if (t && !bubble && !ev.OneLiquidAt(*t)) {
        // The first liquid at that temperature: a lower dew pressure there
        // means a liquid appears above it, which the search finds.
        const double quickLnP = s.lnP;
        std::string ignored;
        if (!at(*t, ignored) || s.lnP < quickLnP - options.lnResidual) t.reset();
        lastT = t ? *t : kNaN;
      }
    }
    if (!t) t = SearchTemperature(h, ceiling, what, failure, outcome.reason, stop);
    if (!t || (lastT != *t && !at(*t, outcome.reason))) {
      outcome.report = {stop, ev.Calls(), 0.0};
      return outcome;
    }
    temperatureK = *t;
    pressurePa = value;
  }
  if (bubble) BubbleVapour(s);
  EquilibriumPoint point = MakePoint(mixture, temperatureK, pressurePa, s);
  if (ev.OneLiquidAt(temperatureK)) point.liquidStable = true;
  if (outcome.reason = UnrepresentableText(mixture, point); !outcome.reason.empty()) {
    outcome.report = {Stop::kNotFinite, ev.Calls(), 0.0};
    return outcome;
  }
  double residual = 0;
  // A bubble point's state was last computed at its temperature and its
  // liquid as given, so its ln γ serves the check as it is.
  const bool known = s.lnGammaK == temperatureK && s.lnGammaX == point.x;
  if (!PointResidual(ev, point, bubble, known ? &s.lnGamma : nullptr, residual, outcome.reason)) {
    outcome.report = {Stop::kNotFinite, ev.Calls(), residual};
    return outcome;
  }
  if (!bubble && residual <= options.lnResidual) ThreePhaseDew(ev, s, options, point, residual);
  outcome.report = {Stop::kConverged, ev.Calls(), residual};
  if (!(residual <= options.lnResidual)) {
    outcome.report.stop = Stop::kResidual;
    outcome.reason = "the " + std::string(what) + " at " + Kelvin(temperatureK) +
                     " misses its equations by " + Number(residual) + " in ln";
    return outcome;
  }
  outcome.point = std::move(point);
  return outcome;
}

// ---- Three-phase points ----------------------------------------------------

constexpr double kThreePhaseStep = 0.01;  // relative, in the bracket's temperature
// Limits how far the bracket may travel: from 350 K, sixty steps of 1 % reach about 636 K upwards
// or 191 K downwards.
constexpr int kThreePhaseSteps = 60;

struct ThreePhaseState {
  CoexistingLiquids liquids;
  EquilibriumOutcome bubble;  // of the first liquid
  double residual = 0.0;      // of both liquids against each other and the vapour
  int calls = 0;
};

// The two liquids the liquid `feed` splits into at T (each fraction kept
// to full relative precision, traces too). False, with `reason`, where
// there are none.
bool TwoLiquidsAt(const VleMixture& mixture, std::span<const double> feed, double temperatureK,
                  CoexistingLiquids& liquids, int& calls, std::string& reason,
                  bool* stable = nullptr) {
  const ParameterSet& parameters = ParametersOf(mixture);
  const TwoLiquidOutcome s = SplitLiquid(mixture.groups, feed, temperatureK, parameters);
  calls += s.report.modelCalls;
  if (!s.liquids) {
    reason = s.computed ? "the liquid does not split at " + Kelvin(temperatureK) : s.reason;
    if (stable != nullptr) *stable = s.computed;
    return false;
  }
  liquids = CoexistingLiquids{s.liquids->xFirst, s.liquids->xSecond, s.liquids->gammaFirst,
                              s.liquids->gammaSecond};
  return true;
}

// The largest residual in ln of the three-phase point: equal activities of
// the liquids, and the vapour's equations with the second liquid (those
// with the first are the bubble point's own).
double ThreePhaseResidual(const ThreePhaseState& st) {
  const CoexistingLiquids& l = st.liquids;
  const EquilibriumPoint& p = *st.bubble.point;
  double r = st.bubble.report.residual;
  for (std::size_t i = 0; i < l.xFirst.size(); ++i) {
    if (!(l.xFirst[i] > 0) && !(l.xSecond[i] > 0)) continue;
    const double a1 = std::log(l.xFirst[i] * l.gammaFirst[i]);
    const double a2 = std::log(l.xSecond[i] * l.gammaSecond[i]);
    r = std::max(r, std::fabs(a1 - a2));
    r = std::max(r,
                 std::fabs(std::log(p.y[i] * p.pressurePa) - a2 - std::log(p.vaporPressurePa[i])));
  }
  return std::isfinite(r) ? r : std::numeric_limits<double>::infinity();
}

// The point where the two liquids of `feed` boil together, at the pressure
// `fixed` (the temperature sought from `startK` on) or at the temperature
// `fixed`.
bool ThreePhasePoint(const VleMixture& mixture, std::span<const double> feed, bool isothermal,
                     double fixed, double startK, ThreePhaseState& state, std::string& reason) {
  auto atTemperature = [&](double temperatureK) {
    if (!TwoLiquidsAt(mixture, feed, temperatureK, state.liquids, state.calls, reason))
      return false;
    state.bubble = OneLiquidPoint(mixture, state.liquids.xFirst, GivenPhase::kLiquid,
                                  Fixed::kTemperature, temperatureK, SolverOptions{});
    state.calls += state.bubble.report.modelCalls;
    if (!state.bubble.point) reason = state.bubble.reason;
    return state.bubble.point.has_value();
  };
  double temperatureK = fixed;
  if (!isothermal) {
    auto h = [&](double t) {
      return atTemperature(t) ? std::log(state.bubble.point->pressurePa / fixed) : kNaN;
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
  if (!isothermal) state.bubble.point->pressurePa = fixed;
  state.residual = ThreePhaseResidual(state);
  return true;
}

// Whether the binary liquid x1 lies strictly between the two liquids.
bool InsideSplit(const CoexistingLiquids& liquids, double x1) {
  return x1 > liquids.xFirst[0] && x1 < liquids.xSecond[0];
}

// Whether the liquid x of the one-liquid bubble point `one` is stable
// there, by the tangent-plane test.
bool StableAtBubble(const VleMixture& mixture, std::span<const double> x, EquilibriumOutcome& one) {
  const double t = one.point->temperatureK;
  if (one.point->liquidStable.value_or(false)) return true;  // known to mix at t
  const StabilityTest test = LiquidStability(mixture.groups, x, t, ParametersOf(mixture));
  one.report.modelCalls += test.modelCalls;
  if (test.computed) one.point->liquidStable = test.stable;
  return !test.computed || test.stable;
}

// The bubble point of the liquid x where its one-liquid bubble point `one`
// is not a stable liquid: the three-phase point where its two liquids boil
// together, with x as given, γ of each component in the liquid richer in
// it. `one` is left as it is where the liquid is stable there.
void SplitBubble(const VleMixture& mixture, std::span<const double> x, bool isothermal,
                 double fixed, const SolverOptions& options, EquilibriumOutcome& one) {
  double sum = 0;
  int present = 0;
  for (const double v : x) {
    sum += v;
    present += v > 0 ? 1 : 0;
  }
  if (present < 2 || StableAtBubble(mixture, x, one)) return;
  std::vector<double> z(x.begin(), x.end());
  for (double& v : z) v /= sum;
  ThreePhaseState st;
  std::string reason;
  // A liquid on the edge of the split (within rounding) is one liquid.
  bool stable = false;
  if (!TwoLiquidsAt(mixture, z, one.point->temperatureK, st.liquids, one.report.modelCalls, reason,
                    &stable) &&
      stable)
    return;
  const int calls = one.report.modelCalls;
  if (!ThreePhasePoint(mixture, z, isothermal, fixed, one.point->temperatureK, st, reason)) {
    one.point.reset();
    one.reason =
        "the liquid splits into two liquids, and the point where both boil cannot be "
        "found: " +
        reason;
    one.report = {Stop::kNotFinite, calls + st.calls, 0.0};
    return;
  }
  one.report = {Stop::kConverged, calls + st.calls, st.residual};
  if (z.size() == 2 && !InsideSplit(st.liquids, z[0])) {
    one.point.reset();
    one.reason =
        "the liquid splits at its bubble temperature but not at the point where two "
        "liquids boil";
    one.report.stop = Stop::kNoRoot;
    return;
  }
  if (!(st.residual <= options.lnResidual)) {
    one.point.reset();
    one.reason = "the two liquids at " + Kelvin(st.bubble.point->temperatureK) +
                 " miss their equations by " + Number(st.residual) + " in ln";
    one.report.stop = Stop::kResidual;
    return;
  }
  EquilibriumPoint p = *st.bubble.point;
  const CoexistingLiquids& l = st.liquids;
  p.x = z;
  for (std::size_t i = 0; i < z.size(); ++i)
    p.gamma[i] = l.xSecond[i] > l.xFirst[i] ? l.gammaSecond[i] : l.gammaFirst[i];
  p.liquids = l;
  p.liquidStable = true;  // the two-liquid solver checks both liquids
  one.point = std::move(p);
}

// A bubble point, the liquid's stability taken into account.
EquilibriumOutcome Bubble(const VleMixture& mixture, std::span<const double> composition,
                          Fixed fixed, double value, const SolverOptions& options) {
  EquilibriumOutcome one =
      OneLiquidPoint(mixture, composition, GivenPhase::kLiquid, fixed, value, options);
  if (one.point)
    SplitBubble(mixture, composition, fixed == Fixed::kTemperature, value, options, one);
  return one;
}

}  // namespace

std::shared_ptr<const PairScreens> ScreenPairsOf(const VleMixture& mixture) {
  return std::make_shared<const PairScreens>(
      ScreenEveryPair(mixture.groups, CriticalTemperaturesOf(mixture), ParametersOf(mixture)));
}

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
  // Only the first component without a usable correlation is reported.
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
  // The printed texts are compared, not the numbers, so two temperatures that differ only beyond
  // the printed digits appear as one and not as a range with equal ends.
  std::string text = low == high ? "the temperature " + low + " K is "
                                 : "temperatures " + low + "\u2013" + high + " K are ";
  return text + VaporPressureRangeText(c.vaporPressure, c.name);
}

std::string SupercriticalText(const VleMixture& mixture, int component, double temperatureK) {
  const VleComponent& c = mixture.components[static_cast<std::size_t>(component)];
  return "the temperature " + Kelvin(temperatureK) + " is above the critical temperature " +
         Kelvin(c.criticalTemperatureK) + " of " + c.name + ": its vapour pressure is extrapolated";
}

namespace {

// "x1 = 0.0007 and x1 = 0.9953", all fractions beyond two components.
std::string LiquidPairText(const VleMixture& mixture, const CoexistingLiquids& liquids) {
  auto fixed4 = [](double v) {
    std::array<char, 32> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.4f", v);
    return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
  };
  auto liquid = [&](const std::vector<double>& x) {
    if (x.size() == 2) return "x1 = " + fixed4(x[0]);
    std::string text;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (i > 0) text += ", ";
      text += "x(" + mixture.components[i].name + ") = " + fixed4(x[i]);
    }
    return text;
  };
  return liquid(liquids.xFirst) + " and " + liquid(liquids.xSecond);
}

}  // namespace

std::string CoexistingLiquidsText(const VleMixture& mixture, const CoexistingLiquids& liquids) {
  return "the liquid splits into two liquids, " + LiquidPairText(mixture, liquids) +
         ", which boil together";
}

std::string FirstLiquidsText(const VleMixture& mixture, const CoexistingLiquids& liquids) {
  return "the vapour first meets two liquids, " + LiquidPairText(mixture, liquids) +
         ", at their three-phase point";
}

void MergeExcursions(std::vector<RangeExcursion>& into, std::span<const RangeExcursion> from) {
  for (const RangeExcursion& e : from) {
    auto found = std::find_if(into.begin(), into.end(),
                              [&](const RangeExcursion& r) { return r.component == e.component; });
    // Each component keeps one entry that spans its extremes: 300 K merged with 350 K becomes 300
    // to 350 K.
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
  // This equals (y_a / x_a) / (y_b / x_b) under the modified Raoult's law, but stays defined where
  // a fraction is 0, which the ends of a binary curve need. For γ P^sat of 100 and 80 kPa it is
  // 1.25.
  return point.gamma[a] * point.vaporPressurePa[a] / (point.gamma[b] * point.vaporPressurePa[b]);
}

EquilibriumOutcome BubblePressure(const VleMixture& mixture, std::span<const double> composition,
                                  double temperatureK, const SolverOptions& options) {
  return Bubble(mixture, composition, Fixed::kTemperature, temperatureK, options);
}

EquilibriumOutcome BubbleTemperature(const VleMixture& mixture, std::span<const double> composition,
                                     double pressurePa, const SolverOptions& options) {
  return Bubble(mixture, composition, Fixed::kPressure, pressurePa, options);
}

EquilibriumOutcome DewPressure(const VleMixture& mixture, std::span<const double> composition,
                               double temperatureK, const SolverOptions& options) {
  return OneLiquidPoint(mixture, composition, GivenPhase::kVapour, Fixed::kTemperature,
                        temperatureK, options);
}

EquilibriumOutcome DewTemperature(const VleMixture& mixture, std::span<const double> composition,
                                  double pressurePa, const SolverOptions& options) {
  return OneLiquidPoint(mixture, composition, GivenPhase::kVapour, Fixed::kPressure, pressurePa,
                        options);
}

// ---- Binary mixtures -----------------------------------------------------

namespace {

std::string BinaryProblem(const VleMixture& mixture) {
  if (std::string problem = MixtureProblem(mixture); !problem.empty()) return problem;
  if (mixture.components.size() != 2) return "a diagram needs exactly two components";
  return {};
}

// One bubble point of the binary at x1 as one liquid, at a fixed temperature
// (isothermal) or pressure.
EquilibriumOutcome BinaryBubble(const VleMixture& mixture, double x1, bool isothermal,
                                double fixed) {
  const std::array<double, 2> x{x1, 1.0 - x1};
  return OneLiquidPoint(mixture, x, GivenPhase::kLiquid,
                        isothermal ? Fixed::kTemperature : Fixed::kPressure, fixed,
                        SolverOptions{});
}

BinaryCurve Curve(const VleMixture& mixture, bool isothermal, double fixed, int steps) {
  BinaryCurve curve;
  const std::string problem = BinaryProblem(mixture);
  steps = std::max(steps, 1);
  curve.points.reserve(static_cast<std::size_t>(steps) + 1);
  auto addSupercritical = [&](const std::vector<int>& above) {
    for (const int i : above) {
      if (std::find(curve.supercritical.begin(), curve.supercritical.end(), i) ==
          curve.supercritical.end())
        curve.supercritical.push_back(i);
    }
    std::sort(curve.supercritical.begin(), curve.supercritical.end());
  };
  // At one temperature the pair's split is known once for every row: a
  // liquid outside it is stable and needs no test of its own.
  std::optional<LiquidSplitOutcome> splitAtT;
  if (isothermal && problem.empty())
    splitAtT = BinaryLiquidSplit(mixture.groups, fixed, ParametersOf(mixture));
  auto knownStable = [&](double x1) {
    return splitAtT && splitAtT->computed &&
           (!splitAtT->split || x1 <= splitAtT->split->x1First || x1 >= splitAtT->split->x1Second);
  };
  for (int i = 0; i <= steps; ++i) {
    BinaryPoint p;
    p.x1 = static_cast<double>(i) / steps;
    const ThreePhaseLine* line = curve.threePhase ? &*curve.threePhase : nullptr;
    if (!problem.empty()) {
      p.reason = problem;
    } else if (line != nullptr && p.x1 > line->x1First && p.x1 < line->x1Second) {
      p.computed = true;
      p.liquids = 2;
      p.y1 = line->y1;
      p.temperatureK = line->temperatureK;
      p.pressurePa = line->pressurePa;
      p.relativeVolatility = kNaN;
    } else {
      const std::array<double, 2> x{p.x1, 1.0 - p.x1};
      const EquilibriumOutcome o = knownStable(p.x1)
                                       ? OneLiquidPoint(mixture, x, GivenPhase::kLiquid,
                                                        Fixed::kTemperature, fixed, SolverOptions{})
                                   : isothermal ? BubblePressure(mixture, x, fixed)
                                                : BubbleTemperature(mixture, x, fixed);
      if (o.point) {
        p.computed = true;
        p.liquids = o.point->liquids ? 2 : 1;
        p.y1 = o.point->y[0];
        p.temperatureK = o.point->temperatureK;
        p.pressurePa = o.point->pressurePa;
        p.relativeVolatility = o.point->liquids ? kNaN : RelativeVolatility(*o.point, 0, 1);
        MergeExcursions(curve.excursions, o.point->excursions);
        addSupercritical(o.point->supercritical);
        if (o.point->liquids && !curve.threePhase) {
          curve.threePhase =
              ThreePhaseLine{o.point->temperatureK, o.point->pressurePa, o.point->y[0],
                             o.point->liquids->xFirst[0], o.point->liquids->xSecond[0]};
        }
      } else {
        p.reason = o.reason;
      }
    }
    if (!p.computed) ++curve.failed;
    curve.points.push_back(std::move(p));
  }
  return curve;
}

// Replaces each azeotrope whose liquid is not stable by the three-phase
// point of its split, when that is an azeotrope.
bool CheckLiquidStability(const VleMixture& mixture, bool isothermal, double fixed,
                          AzeotropeSearch& search) {
  std::vector<Azeotrope> kept;
  bool threePhaseSought = false;
  for (const Azeotrope& a : search.azeotropes) {
    const LiquidSplitOutcome s =
        BinaryLiquidSplit(mixture.groups, a.temperatureK, ParametersOf(mixture));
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
    ThreePhaseState st;
    std::string reason;
    const std::array<double, 2> feed{a.x1, 1 - a.x1};
    if (!ThreePhasePoint(mixture, feed, isothermal, fixed, a.temperatureK, st, reason)) {
      search.reason = "the liquid at x1 = " + Number(a.x1) +
                      " splits into two liquids, and the point where both boil cannot be "
                      "found: " +
                      reason;
      return false;
    }
    const EquilibriumPoint& bubble = *st.bubble.point;
    MergeExcursions(search.excursions, bubble.excursions);
    Azeotrope point;
    point.x1 = bubble.y[0];
    point.temperatureK = bubble.temperatureK;
    point.pressurePa = bubble.pressurePa;
    point.kind = AzeotropeKind::kHeterogeneous;
    point.liquidX1First = st.liquids.xFirst[0];
    point.liquidX1Second = st.liquids.xSecond[0];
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
    search.modelCalls += o.report.modelCalls;
    if (!o.point) {
      failure = "no bubble point at x1 = " + Number(x1) + ": " + o.reason;
      return kNaN;
    }
    MergeExcursions(excursions, o.point->excursions);
    const double lnAlpha12 = std::log(RelativeVolatility(*o.point, 0, 1));
    if (!std::isfinite(lnAlpha12)) {
      failure = "the relative volatility at x1 = " + Number(x1) + " cannot be computed";
      return kNaN;
    }
    return lnAlpha12;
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
    search.modelCalls += o.report.modelCalls;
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
  // The flag selects what `fixed` means: a temperature in kelvin when true, a pressure in pascal
  // when false.
  return Curve(mixture, true, temperatureK, steps);
}

BinaryCurve IsobaricCurve(const VleMixture& mixture, double pressurePa, int steps) {
  return Curve(mixture, false, pressurePa, steps);
}

std::string AzeotropeSearchLimitText() {
  return "an azeotrope tangent to alpha12 = 1, or two closer than " +
         Number(1.0 / kAzeotropeGridSteps) + " in x1, can go unseen";
}

AzeotropeSearch AzeotropesAtPressure(const VleMixture& mixture, double pressurePa) {
  return Azeotropes(mixture, false, pressurePa);
}

AzeotropeSearch AzeotropesAtTemperature(const VleMixture& mixture, double temperatureK) {
  return Azeotropes(mixture, true, temperatureK);
}

std::string_view AzeotropeKindName(AzeotropeKind kind) {
  switch (kind) {
    case AzeotropeKind::kMinimumBoiling:
      return "minimum-boiling";
    case AzeotropeKind::kMaximumBoiling:
      return "maximum-boiling";
    case AzeotropeKind::kHeterogeneous:
      break;
  }
  return "heterogeneous";
}

}  // namespace solvexa
