// The tangent-plane stability test, the two-liquid solver (Rachford-Rice
// mass balance, successive substitution, Newton steps in ln K) and the
// binary split started from the activity curve.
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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kMax = kMaxLiquidComponents;
// A trial component "nearly pure": the others at this fraction each.
constexpr double kTrialTrace = 1e-6;
// A tangent-plane distance below minus this, though above the stability
// threshold, is worth a try at two liquids (above it: rounding).
constexpr double kShallowDistance = 1e-13;
// How far outside (0, 1) a Newton step may take the share of the second
// liquid.
constexpr double kBetaSlack = 0.5;

std::string CannotCompute(double temperatureK) {
  return "the UNIFAC model cannot compute the liquid at " + Kelvin(temperatureK);
}

// ln γ of liquids of one mixture at one temperature, counting the calls.
class LiquidModel {
 public:
  LiquidModel(const GroupCountMatrix& groups, const ParameterSet& parameters, double temperatureK)
      : groups_(groups),
        parameters_(parameters),
        temperatureK_(temperatureK),
        n_(static_cast<std::size_t>(groups.Components())) {}

  [[nodiscard]] std::size_t Size() const { return n_; }
  [[nodiscard]] int Calls() const { return calls_; }
  [[nodiscard]] double TemperatureK() const { return temperatureK_; }

  // ln γ_i of the liquid x (n fractions, not changed); false when the model
  // cannot compute it.
  bool LnGamma(std::span<const double> x, std::span<double> lnGamma) {
    ++calls_;
    std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n_), scratch_.begin());
    if (!UnifacGamma(parameters_, groups_, std::span<double>(scratch_.data(), n_), temperatureK_,
                     std::span<double>(gamma_.data(), n_))) {
      return false;
    }
    for (std::size_t i = 0; i < n_; ++i) {
      lnGamma[i] = std::log(gamma_[i]);
      if (!std::isfinite(lnGamma[i])) return false;
    }
    return true;
  }

 private:
  const GroupCountMatrix& groups_;
  const ParameterSet& parameters_;
  double temperatureK_;
  std::size_t n_;
  int calls_ = 0;
  std::array<double, kMax> scratch_{};
  std::array<double, kMax> gamma_{};
};

using Vec = std::array<double, kMax>;

// The normalised copy of `x` (n fractions, each >= 0, some > 0); false when
// it is not such a composition.
bool Normalised(std::span<const double> x, std::size_t n, Vec& out) {
  if (x.size() != n) return false;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(x[i] >= 0) || !std::isfinite(x[i])) return false;
    sum += x[i];
  }
  if (!(sum > 0)) return false;
  out.fill(0.0);
  for (std::size_t i = 0; i < n; ++i) out[i] = x[i] / sum;
  return true;
}

// A liquid's composition as a test takes it in: normalised, with the
// components it holds.
struct LiquidInput {
  std::size_t n = 0;
  Vec x{};
  std::array<bool, kMax> present{};
  std::size_t count = 0;  // components present
  std::string reason;     // why the input is refused; empty when it is not
};

// Checks that `groups` has fewest to 6 components and `x` is a composition
// of them; the reasons given say what is wrong.
LiquidInput CheckedLiquid(const GroupCountMatrix& groups, std::span<const double> x, int fewest,
                          const char* rangeReason, const char* compositionReason) {
  LiquidInput in;
  const int components = groups.Components();
  if (components < fewest || components > kMaxLiquidComponents) {
    in.reason = rangeReason;
    return in;
  }
  in.n = static_cast<std::size_t>(components);
  if (!Normalised(x, in.n, in.x)) {
    in.reason = compositionReason;
    return in;
  }
  for (std::size_t i = 0; i < in.n; ++i) {
    in.present[i] = in.x[i] > 0;
    if (in.present[i]) ++in.count;
  }
  return in;
}

// ---- Stability ---------------------------------------------------------

struct TrialResult {
  bool computed = true;
  double tpd = 0.0;      // least met
  Vec w{};               // where
  bool trivial = false;  // ran back into x
};

// Follows one trial liquid by successive substitution in ln W, W the
// trial's unnormalised amounts. d_i = ln x_i + ln γ_i(x) for the components
// present (present[i]); the others take no part. Each step must lower
// Michelsen's modified distance
//   tm(W) = 1 + Σ W_i (ln W_i + ln γ_i(w) - d_i - 1),
// whose stationary points are those of the tangent-plane distance; a step
// that does not is halved (a strongly non-ideal liquid can make the plain
// substitution cycle).
TrialResult FollowTrial(LiquidModel& model, const Vec* x, const Vec& d,
                        const std::array<bool, kMax>& present, const Vec& start,
                        const StabilityOptions& options) {
  const std::size_t n = model.Size();
  TrialResult result;
  result.tpd = std::numeric_limits<double>::infinity();
  struct Point {
    Vec lnW{};
    Vec w{};
    Vec lnGamma{};
    double tm = 0.0;
    double tpd = 0.0;
  };
  auto evaluate = [&](const Vec& lnW, Point& p) {
    p.lnW = lnW;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      p.w[i] = present[i] ? std::exp(lnW[i]) : 0.0;
      sum += p.w[i];
    }
    if (!(sum > 0) || !std::isfinite(sum)) return false;
    for (std::size_t i = 0; i < n; ++i) p.w[i] /= sum;
    if (!model.LnGamma(p.w, p.lnGamma)) return false;
    p.tm = 1.0;
    p.tpd = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!present[i]) continue;
      const double g = p.lnGamma[i] - d[i];
      p.tm += std::exp(lnW[i]) * (lnW[i] + g - 1.0);
      p.tpd += p.w[i] * (std::log(p.w[i]) + g);
    }
    if (p.tpd < result.tpd) {
      result.tpd = p.tpd;
      result.w = p.w;
    }
    return true;
  };
  Vec lnW{};
  for (std::size_t i = 0; i < n; ++i) {
    if (present[i]) lnW[i] = std::log(start[i]);
  }
  Point p;
  if (!evaluate(lnW, p)) {
    result.computed = false;
    return result;
  }
  for (int k = 0; k < options.maxSubstitutions; ++k) {
    Vec step{};
    for (std::size_t i = 0; i < n; ++i) {
      if (present[i]) step[i] = d[i] - p.lnGamma[i] - p.lnW[i];
    }
    double scale = 1.0;
    Point q;
    bool lower = false;
    for (int halving = 0; halving < options.maxHalvings && !lower; ++halving, scale *= 0.5) {
      Vec next = p.lnW;
      for (std::size_t i = 0; i < n; ++i) next[i] += scale * step[i];
      if (!evaluate(next, q)) {
        result.computed = false;
        return result;
      }
      lower = q.tm <= p.tm + 1e-15 * std::fabs(p.tm);
    }
    if (!lower) break;  // no lower point along the step: stationary to rounding
    double moved = 0;
    double fromX = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!present[i]) continue;
      moved = std::max(moved, std::fabs(std::log(q.w[i]) - std::log(p.w[i])));
      if (x != nullptr) fromX = std::max(fromX, std::fabs(std::log(q.w[i]) - std::log((*x)[i])));
    }
    p = q;
    if (moved <= options.lnTolerance) break;
    // A clearly unstable liquid needs its trial only roughly, as the start
    // of the two liquids.
    if (p.tpd < -options.clearlyUnstableTpd && moved <= options.roughLnTolerance) break;
    // Back at x: this trial shows nothing.
    if (x != nullptr && fromX <= options.trivialLnDistance) {
      result.trivial = true;
      break;
    }
  }
  return result;
}

// ---- Two liquids -----------------------------------------------------------

// The Rachford-Rice root β for feed z and ln K (components present only),
// inside the negative-flash window (1 / (1 - K_max), 1 / (1 - K_min));
// empty when every K lies on one side of 1.
std::optional<double> RachfordRice(const Vec& z, const Vec& lnK,
                                   const std::array<bool, kMax>& present, std::size_t n) {
  double kMin = std::numeric_limits<double>::infinity();
  double kMax = 0;
  Vec km1{};
  for (std::size_t i = 0; i < n; ++i) {
    if (!present[i]) continue;
    km1[i] = std::expm1(lnK[i]);
    kMin = std::min(kMin, km1[i]);
    kMax = std::max(kMax, km1[i]);
  }
  if (!(kMin < 0 && kMax > 0)) return std::nullopt;
  double lo = -1.0 / kMax;  // 1 / (1 - K_max)
  double hi = -1.0 / kMin;
  auto f = [&](double beta, double& slope) {
    double v = 0;
    slope = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!present[i]) continue;
      const double t = km1[i] / (1.0 + beta * km1[i]);
      v += z[i] * t;
      slope -= z[i] * t * t;
    }
    return v;
  };
  double beta = std::clamp(0.5, lo + 1e-3 * (hi - lo), hi - 1e-3 * (hi - lo));
  for (int k = 0; k < 200; ++k) {
    double slope = 0;
    const double v = f(beta, slope);
    if (v == 0) return beta;
    if (v > 0)
      lo = beta;
    else
      hi = beta;  // f falls with β
    double next = beta - v / slope;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    if (std::fabs(next - beta) <= 1e-16 * std::max(1.0, std::fabs(beta))) return next;
    beta = next;
    if (hi - lo <= 1e-16 * std::max(1.0, std::fabs(beta))) return beta;
  }
  return beta;
}

// The state of the two-liquid iteration at one ln K.
struct SplitState {
  Vec lnK{};
  double beta = 0.0;
  Vec first{}, second{};  // x', x'' (normalised)
  Vec lnG1{}, lnG2{};     // their ln γ
  Vec residual{};         // ln(x'' γ'') - ln(x' γ')
  double norm = 0.0;      // max |residual|
};

class TwoLiquidSolver {
 public:
  TwoLiquidSolver(LiquidModel& model, const Vec& z, const std::array<bool, kMax>& present)
      : model_(model), z_(z), present_(present), n_(model.Size()) {}

  // The state at ln K; false when the mass balance has no root or the model
  // fails.
  bool Evaluate(const Vec& lnK, SplitState& s) {
    s.lnK = lnK;
    const std::optional<double> beta = RachfordRice(z_, lnK, present_, n_);
    if (!beta) return false;
    s.beta = *beta;
    SplitPhases(std::span<const double>(z_.data(), n_), std::span<const double>(lnK.data(), n_),
                s.beta, std::span<double>(s.first.data(), n_),
                std::span<double>(s.second.data(), n_));
    if (!model_.LnGamma(s.first, s.lnG1) || !model_.LnGamma(s.second, s.lnG2)) return false;
    s.norm = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      s.residual[i] = 0;
      if (!present_[i]) continue;
      s.residual[i] = std::log(s.second[i]) + s.lnG2[i] - std::log(s.first[i]) - s.lnG1[i];
      if (!std::isfinite(s.residual[i])) return false;
      s.norm = std::max(s.norm, std::fabs(s.residual[i]));
    }
    return true;
  }

  // max over both liquids of the relative change in ln x between states.
  [[nodiscard]] double Moved(const SplitState& a, const SplitState& b) const {
    double m = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      if (!present_[i]) continue;
      m = std::max(m, std::fabs(std::log(a.first[i]) - std::log(b.first[i])));
      m = std::max(m, std::fabs(std::log(a.second[i]) - std::log(b.second[i])));
    }
    return m;
  }

  [[nodiscard]] bool Trivial(const SplitState& s) const {
    double m = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      if (present_[i]) m = std::max(m, std::fabs(std::log(s.second[i]) - std::log(s.first[i])));
    }
    return m <= kTrivialLnK;
  }

  // One Newton step in ln K from `s` (a difference Jacobian of the
  // residual), halved until the residual falls; false when no step does.
  bool NewtonStep(SplitState& s, double h) {
    std::array<Vec, kMax> jac{};
    std::vector<std::size_t> idx;
    for (std::size_t i = 0; i < n_; ++i) {
      if (present_[i]) idx.push_back(i);
    }
    const std::size_t m = idx.size();
    SplitState t;
    for (std::size_t c = 0; c < m; ++c) {
      Vec lnK = s.lnK;
      lnK[idx[c]] += h;
      if (!Evaluate(lnK, t)) return false;
      for (std::size_t r = 0; r < m; ++r) jac[r][c] = (t.residual[idx[r]] - s.residual[idx[r]]) / h;
    }
    // Solve J Δ = -r by Gaussian elimination with partial pivoting.
    Vec rhs{};
    for (std::size_t r = 0; r < m; ++r) rhs[r] = -s.residual[idx[r]];
    for (std::size_t c = 0; c < m; ++c) {
      std::size_t p = c;
      for (std::size_t r = c + 1; r < m; ++r)
        if (std::fabs(jac[r][c]) > std::fabs(jac[p][c])) p = r;
      if (!(std::fabs(jac[p][c]) > 0)) return false;
      std::swap(jac[p], jac[c]);
      std::swap(rhs[p], rhs[c]);
      for (std::size_t r = c + 1; r < m; ++r) {
        const double f = jac[r][c] / jac[c][c];
        for (std::size_t k = c; k < m; ++k) jac[r][k] -= f * jac[c][k];
        rhs[r] -= f * rhs[c];
      }
    }
    Vec delta{};
    for (std::size_t c = m; c-- > 0;) {
      double v = rhs[c];
      for (std::size_t k = c + 1; k < m; ++k) v -= jac[c][k] * delta[k];
      delta[c] = v / jac[c][c];
    }
    double scale = 1.0;
    for (int halving = 0; halving < 8; ++halving, scale *= 0.5) {
      Vec lnK = s.lnK;
      for (std::size_t c = 0; c < m; ++c) lnK[idx[c]] += scale * delta[c];
      // A step that throws the feed far outside both liquids heads for the
      // trivial solution (β grows without bound as the liquids meet).
      if (Evaluate(lnK, t) && t.norm < s.norm && t.beta > -kBetaSlack && t.beta < 1 + kBetaSlack) {
        s = t;
        return true;
      }
    }
    return false;
  }

 private:
  LiquidModel& model_;
  const Vec& z_;
  const std::array<bool, kMax>& present_;
  std::size_t n_;
};

std::vector<double> ToVector(const Vec& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The trial liquids of a stability test, in the order tried: the caller's
// `extra` (those that are compositions), `ideal`, then each component nearly
// pure; each held to the components present (the others stay absent) and
// normalised.
std::vector<Vec> Trials(const std::array<bool, kMax>& present, std::size_t n,
                        std::span<const std::vector<double>> extra, std::span<const Vec> ideal) {
  std::vector<Vec> trials;
  auto addTrial = [&](const Vec& raw) {
    Vec w{};
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!present[i]) continue;
      w[i] = std::max(raw[i], kTrialTrace * 1e-6);
      sum += w[i];
    }
    for (std::size_t i = 0; i < n; ++i) w[i] /= sum;
    trials.push_back(w);
  };
  for (const std::vector<double>& t : extra) {
    Vec w{};
    if (Normalised(t, n, w)) addTrial(w);
  }
  for (const Vec& w : ideal) addTrial(w);
  for (std::size_t k = 0; k < n; ++k) {
    if (!present[k]) continue;
    Vec w{};
    for (std::size_t i = 0; i < n; ++i) w[i] = i == k ? 1.0 : kTrialTrace;
    addTrial(w);
  }
  return trials;
}

// Follows each trial, keeping in `out` the least distance met below the one
// it holds and where, and completes `out`: not computed when the model
// cannot compute a trial liquid.
void FollowTrials(LiquidModel& model, const Vec* x, const Vec& d,
                  const std::array<bool, kMax>& present, const std::vector<Vec>& trials,
                  const StabilityOptions& options, StabilityTest& out) {
  for (const Vec& start : trials) {
    const TrialResult r = FollowTrial(model, x, d, present, start, options);
    if (!r.computed) {
      out.computed = false;
      out.reason = CannotCompute(model.TemperatureK());
      out.modelCalls = model.Calls();
      return;
    }
    if (r.tpd < out.tpd) {
      out.tpd = r.tpd;
      out.trial = ToVector(r.w, model.Size());
    }
    if (!r.trivial && (out.apart.empty() || r.tpd < out.apartTpd)) {
      out.apartTpd = r.tpd;
      out.apart = ToVector(r.w, model.Size());
    }
  }
  out.computed = true;
  out.stable = !(out.tpd < -kStabilityTolerance);
  out.modelCalls = model.Calls();
}

}  // namespace

// ---- Stability ---------------------------------------------------------------

StabilityTest LiquidStability(const GroupCountMatrix& groups, std::span<const double> x,
                              double temperatureK, const ParameterSet& parameters) {
  return LiquidStability(groups, x, temperatureK, parameters, {}, StabilityOptions{});
}

StabilityTest LiquidStability(const GroupCountMatrix& groups, std::span<const double> x,
                              double temperatureK, const ParameterSet& parameters,
                              std::span<const std::vector<double>> extraTrials,
                              const StabilityOptions& options) {
  StabilityTest out;
  const LiquidInput in =
      CheckedLiquid(groups, x, 1, "a liquid's stability is tested for 1 to 6 components",
                    "the liquid's composition needs one fraction of 0 or more per component");
  if (!in.reason.empty()) {
    out.reason = in.reason;
    return out;
  }
  const std::size_t n = in.n;
  const Vec& xs = in.x;
  const std::array<bool, kMax>& present = in.present;
  const std::size_t count = in.count;
  LiquidModel model(groups, parameters, temperatureK);
  Vec lnGamma{};
  if (!model.LnGamma(xs, lnGamma)) {
    out.reason = CannotCompute(temperatureK);
    out.modelCalls = model.Calls();
    return out;
  }
  out.computed = true;
  out.trial = ToVector(xs, n);
  out.tpd = 0.0;
  if (count < 2) {
    out.modelCalls = model.Calls();
    return out;
  }
  Vec d{};
  for (std::size_t i = 0; i < n; ++i) {
    if (present[i]) d[i] = std::log(xs[i]) + lnGamma[i];
  }

  // The trials: the caller's, the two a second ideal phase suggests, and
  // each component nearly pure.
  Vec rich{};
  Vec poor{};
  for (std::size_t i = 0; i < n; ++i) {
    if (!present[i]) continue;
    rich[i] = std::exp(d[i]);
    poor[i] = xs[i] / std::exp(lnGamma[i]);
  }
  const std::array<Vec, 2> ideal{rich, poor};
  FollowTrials(model, &xs, d, present, Trials(present, n, extraTrials, ideal), options, out);
  return out;
}

StabilityTest LeastLiquidTangentPlane(const GroupCountMatrix& groups, std::span<const double> d,
                                      double temperatureK, const ParameterSet& parameters,
                                      std::span<const std::vector<double>> extraTrials,
                                      const StabilityOptions& options) {
  StabilityTest out;
  const int components = groups.Components();
  const auto n = static_cast<std::size_t>(components);
  if (components < 1 || components > kMaxLiquidComponents || d.size() != n) {
    out.reason = "a tangent plane needs one term per component of 1 to 6";
    return out;
  }
  std::array<bool, kMax> present{};
  Vec dd{};
  Vec rich{};
  double largest = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    present[i] = std::isfinite(d[i]);
    dd[i] = present[i] ? d[i] : 0.0;
    if (present[i]) largest = std::max(largest, d[i]);
  }
  if (!std::isfinite(largest)) {
    out.reason = "a tangent plane needs a component present";
    return out;
  }
  for (std::size_t i = 0; i < n; ++i) rich[i] = present[i] ? std::exp(dd[i] - largest) : 0.0;
  const std::array<Vec, 1> ideal{rich};
  const std::vector<Vec> trials = Trials(present, n, extraTrials, ideal);
  LiquidModel model(groups, parameters, temperatureK);
  out.tpd = std::numeric_limits<double>::infinity();
  FollowTrials(model, nullptr, dd, present, trials, options, out);
  return out;
}

std::optional<double> RachfordRiceRoot(std::span<const double> z, std::span<const double> lnK) {
  const std::size_t n = z.size();
  if (n < 1 || n > kMax || lnK.size() != n) return std::nullopt;
  Vec zz{};
  Vec kk{};
  std::array<bool, kMax> present{};
  for (std::size_t i = 0; i < n; ++i) {
    present[i] = z[i] > 0;
    zz[i] = z[i];
    kk[i] = lnK[i];
  }
  return RachfordRice(zz, kk, present, n);
}

void SplitPhases(std::span<const double> z, std::span<const double> lnK, double beta,
                 std::span<double> first, std::span<double> second) {
  const std::size_t n = z.size();
  double sum1 = 0;
  double sum2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    first[i] = second[i] = 0;
    if (!(z[i] > 0)) continue;
    first[i] = z[i] / (1.0 + beta * std::expm1(lnK[i]));
    second[i] = first[i] * std::exp(lnK[i]);
    sum1 += first[i];
    sum2 += second[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    first[i] /= sum1;
    second[i] /= sum2;
  }
}

// ---- Two liquids -------------------------------------------------------------

double TwoLiquidResidual(const GroupCountMatrix& groups, std::span<const double> first,
                         std::span<const double> second, double temperatureK,
                         const ParameterSet& parameters) {
  const auto n = static_cast<std::size_t>(groups.Components());
  if (n < 1 || n > kMax || first.size() != n || second.size() != n) return kNaN;
  LiquidModel model(groups, parameters, temperatureK);
  Vec g1{};
  Vec g2{};
  if (!model.LnGamma(first, g1) || !model.LnGamma(second, g2)) return kNaN;
  double worst = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(first[i] > 0) && !(second[i] > 0)) continue;
    const double r = std::log(first[i]) + g1[i] - std::log(second[i]) - g2[i];
    if (std::isnan(r)) return kNaN;
    worst = std::max(worst, std::fabs(r));
  }
  return worst;
}

namespace {

// Runs the two-liquid iteration from the second liquid `w`; fills the
// outcome's report, and its liquids when the iteration converges to two
// distinct liquids that hold the feed between them.
void IterateTwoLiquids(LiquidModel& model, const Vec& z, const std::array<bool, kMax>& present,
                       const Vec& v, const Vec& w, const TwoLiquidOptions& options,
                       TwoLiquidOutcome& outcome) {
  const std::size_t n = model.Size();
  const double temperatureK = model.TemperatureK();
  TwoLiquidSolver solver(model, z, present);
  SolverReport& report = outcome.report;
  Vec lnK{};
  for (std::size_t i = 0; i < n; ++i) {
    if (present[i]) lnK[i] = std::log(w[i]) - std::log(v[i]);
  }
  SplitState s;
  auto notFinite = [&] {
    report.stop = SolverReport::Stop::kNotFinite;
    report.residual = kNaN;
    outcome.reason = "the two liquids at " + Kelvin(temperatureK) +
                     " leave the range where the mass balance and the model can be solved";
  };
  if (!solver.Evaluate(lnK, s)) return notFinite();

  // Substitution lowers the Gibbs energy at every step but may crawl;
  // Newton steps take over once it falls steadily yet slowly, and hand back
  // for a while when no Newton step lowers the residual.
  bool converged = false;
  bool newton = false;
  int substitutions = 0;
  int newtonSteps = 0;
  int falling = 0;
  int holdNewton = 0;
  while (true) {
    if (s.norm <= options.lnTolerance) {  // nothing left to gain
      converged = true;
      break;
    }
    if (solver.Trivial(s)) break;
    if (!newton) {
      if (substitutions++ >= options.maxSubstitutions) break;
      Vec step = s.lnK;
      for (std::size_t i = 0; i < n; ++i) step[i] -= s.residual[i];
      SplitState next;
      if (!solver.Evaluate(step, next)) return notFinite();
      falling = next.norm < s.norm ? falling + 1 : 0;
      const double ratio = next.norm / s.norm;
      const double moved = solver.Moved(s, next);
      s = next;
      if (moved <= options.lnTolerance) {
        converged = true;
        break;
      }
      if (holdNewton > 0) {
        --holdNewton;
      } else if (substitutions >= options.minSubstitutions && falling >= 2 &&
                 ratio > options.slowSubstitution) {
        newton = true;
      }
      continue;
    }
    if (newtonSteps++ >= options.maxNewtonSteps) break;
    const SplitState before = s;
    if (!solver.NewtonStep(s, options.jacobianStep)) {
      if (s.norm <= kLiquidResidual) {  // at the rounding floor
        converged = true;
        break;
      }
      newton = false;
      holdNewton = options.substitutionsAfterNewton;
      continue;
    }
    if (solver.Moved(before, s) <= options.lnTolerance) {
      converged = true;
      break;
    }
  }
  report.residual = s.norm;
  if (solver.Trivial(s)) {
    report.stop = SolverReport::Stop::kTrivial;
    outcome.reason = "the two liquids at " + Kelvin(temperatureK) +
                     " run together into one liquid (a feed near the plait point)";
    return;
  }
  if (!converged) {
    report.stop = SolverReport::Stop::kMaxIterations;
    outcome.reason = "the two liquids at " + Kelvin(temperatureK) + " do not converge (residual " +
                     reason_text::Number(s.norm) + ")";
    return;
  }
  report.stop = SolverReport::Stop::kConverged;
  if (!(s.beta > 0 && s.beta < 1)) {
    outcome.reason = "the feed at " + Kelvin(temperatureK) +
                     " lies outside the two liquids the iteration converges to";
    return;
  }
  TwoLiquids liquids;
  liquids.xFirst = ToVector(s.first, n);
  liquids.xSecond = ToVector(s.second, n);
  liquids.phaseFractionSecond = s.beta;
  for (std::size_t i = 0; i < n; ++i) {
    liquids.gammaFirst.push_back(std::exp(s.lnG1[i]));
    liquids.gammaSecond.push_back(std::exp(s.lnG2[i]));
  }
  std::size_t lead = 0;
  while (!present[lead]) ++lead;
  if (liquids.xFirst[lead] > liquids.xSecond[lead]) {
    std::swap(liquids.xFirst, liquids.xSecond);
    std::swap(liquids.gammaFirst, liquids.gammaSecond);
    liquids.phaseFractionSecond = 1.0 - s.beta;
  }
  outcome.liquids = std::move(liquids);
}

}  // namespace

TwoLiquidOutcome SplitLiquid(const GroupCountMatrix& groups, std::span<const double> feed,
                             double temperatureK, const ParameterSet& parameters) {
  return SplitLiquid(groups, feed, temperatureK, parameters, {}, {}, TwoLiquidOptions{});
}

TwoLiquidOutcome SplitLiquid(const GroupCountMatrix& groups, std::span<const double> feed,
                             double temperatureK, const ParameterSet& parameters,
                             std::span<const double> startFirst,
                             std::span<const double> startSecond, const TwoLiquidOptions& options) {
  TwoLiquidOutcome outcome;
  const LiquidInput in =
      CheckedLiquid(groups, feed, 2, "two liquids are sought for 2 to 6 components",
                    "the feed needs one fraction of 0 or more per component");
  if (!in.reason.empty()) {
    outcome.reason = in.reason;
    return outcome;
  }
  const std::size_t n = in.n;
  const Vec& z = in.x;
  const std::array<bool, kMax>& present = in.present;
  const std::size_t count = in.count;
  LiquidModel model(groups, parameters, temperatureK);
  auto finish = [&](int extraCalls) {
    outcome.report.modelCalls = model.Calls() + extraCalls;
    return outcome;
  };
  if (count < 2) {
    outcome.computed = true;
    return finish(0);
  }

  // Calls of the stability tests and the final check, besides the model's.
  int otherCalls = 0;
  // The liquids found must have equal activities, checked afresh against
  // the model, and be stable: the tangent plane of both (the same plane, as
  // their activities are equal) lies nowhere above the Gibbs energy. A
  // liquid found below it starts the iteration again, as the second liquid.
  auto stableLiquids = [&](Vec& restart) {
    if (!outcome.liquids) return false;
    const double residual = TwoLiquidResidual(groups, outcome.liquids->xFirst,
                                              outcome.liquids->xSecond, temperatureK, parameters);
    otherCalls += 2;
    outcome.report.residual = residual;
    if (!(residual <= kLiquidResidual)) {
      outcome.liquids.reset();
      outcome.report.stop = SolverReport::Stop::kMaxIterations;
      outcome.reason = "the two liquids at " + Kelvin(temperatureK) +
                       " miss equal activities (residual " + reason_text::Number(residual) + ")";
      return false;
    }
    const StabilityTest check = LiquidStability(groups, outcome.liquids->xFirst, temperatureK,
                                                parameters, {}, options.stability);
    otherCalls += check.modelCalls;
    if (check.computed && check.stable) return true;
    outcome.liquids.reset();
    outcome.reason = check.computed ? "no two liquids at " + Kelvin(temperatureK) +
                                          " are stable (the feed may form three liquids)"
                                    : check.reason;
    if (check.computed) Normalised(check.trial, n, restart);
    return false;
  };
  auto done = [&] {
    outcome.computed = outcome.liquids.has_value();
    if (outcome.computed) outcome.reason.clear();
    return finish(otherCalls);
  };

  // A start near the two liquids first, when one is given.
  Vec start{};
  Vec startV = z;
  if (!startFirst.empty() && !startSecond.empty() && Normalised(startFirst, n, startV) &&
      Normalised(startSecond, n, start)) {
    bool usable = true;
    for (std::size_t i = 0; i < n; ++i)
      usable = usable && (!present[i] || (start[i] > 0 && startV[i] > 0));
    if (usable) {
      IterateTwoLiquids(model, z, present, startV, start, options, outcome);
      if (stableLiquids(start)) return done();
      outcome = {};
    }
  }

  const StabilityTest stability = LiquidStability(groups, std::span<const double>(z.data(), n),
                                                  temperatureK, parameters, {}, options.stability);
  otherCalls += stability.modelCalls;
  if (!stability.computed) {
    outcome.reason = stability.reason;
    return finish(otherCalls);
  }
  if (stability.stable) {
    // A negative distance too shallow to show instability (within the
    // test's threshold, as near a plait point): the split is tried from the
    // trial all the same; unless it gives two distinct stable liquids, the
    // feed is one liquid.
    if (stability.tpd < -kShallowDistance && Normalised(stability.trial, n, start)) {
      IterateTwoLiquids(model, z, present, z, start, options, outcome);
      Vec restart{};
      if (stableLiquids(restart)) return done();
    }
    outcome = {};
    outcome.computed = true;
    return finish(otherCalls);
  }
  if (!Normalised(stability.trial, n, start)) {
    outcome.reason = CannotCompute(temperatureK);
    return finish(otherCalls);
  }
  for (int attempt = 0; attempt <= options.stabilityRestarts; ++attempt) {
    const std::string lastReason = outcome.reason;
    outcome = {};
    IterateTwoLiquids(model, z, present, z, start, options, outcome);
    if (stableLiquids(start)) break;
    if (!outcome.liquids && outcome.reason.empty()) outcome.reason = lastReason;
    if (outcome.report.stop != SolverReport::Stop::kConverged) break;
  }
  return done();
}

// ---- Binaries ----------------------------------------------------------------

namespace {

constexpr int kGridSteps = 240;
constexpr double kLowestU = -30.0;
constexpr double kHighestU = 30.0;
constexpr double kBranchTolerance = 1e-13;  // in u
constexpr double kActivityTolerance = 1e-14;
constexpr double kDerivativeStep = 1e-6;   // in u
constexpr double kFactorTolerance = 1e-9;  // in u, where the thermodynamic factor is least
// The least thermodynamic factor of a grid step whose difference quotient
// is below this is narrowed by golden-section search, to this in u.
constexpr double kRefinedFactor = 0.6;
constexpr double kLeastFactorTolerance = 1e-3;

// ln a1 and ln a2 of the liquid at u = ln(x1 / x2).
struct Activities {
  double lnA1 = kNaN;
  double lnA2 = kNaN;
};

class BinaryLiquid {
 public:
  BinaryLiquid(const GroupCountMatrix& groups, const ParameterSet& parameters, double temperatureK)
      : groups_(groups), parameters_(parameters), temperatureK_(temperatureK) {}

  Activities At(double u) {
    // x1 = 1 / (1 + e^-u), x2 = 1 / (1 + e^u), each without cancellation.
    const double lnX1 = -std::log1p(std::exp(-u));
    const double lnX2 = -std::log1p(std::exp(u));
    x_ = {std::exp(lnX1), std::exp(lnX2)};
    ++calls_;
    if (!UnifacGamma(parameters_, groups_, x_, temperatureK_, gamma_)) return {};
    return {lnX1 + std::log(gamma_[0]), lnX2 + std::log(gamma_[1])};
  }
  // The thermodynamic factor Γ = d ln a1 / d ln x1 at u, by central
  // differences: (d ln a1 / du) / x2 where x1 <= x2, and by the Gibbs-Duhem
  // equation -(d ln a2 / du) / x1 where x1 > x2 (never dividing rounding by
  // a trace). Its sign is that of d ln a1 / du.
  double Factor(double u) {
    const Activities above = At(u + kDerivativeStep);
    const Activities below = At(u - kDerivativeStep);
    const double larger = 1.0 / (1.0 + std::exp(-std::fabs(u)));
    return u <= 0 ? (above.lnA1 - below.lnA1) / (2 * kDerivativeStep) / larger
                  : -(above.lnA2 - below.lnA2) / (2 * kDerivativeStep) / larger;
  }
  [[nodiscard]] int Calls() const { return calls_; }

 private:
  const GroupCountMatrix& groups_;
  const ParameterSet& parameters_;
  double temperatureK_;
  std::array<double, 2> x_{};
  std::array<double, 2> gamma_{};
  int calls_ = 0;
};

double ULeft(int i) { return kLowestU + (kHighestU - kLowestU) * i / kGridSteps; }

double X1Of(double u) { return 1.0 / (1.0 + std::exp(-u)); }

// Where ln a1 is known to fall: the left branch of rising activity ends at
// leftEnd, the right one starts at rightStart, with ln a1 at both.
struct FallingStretch {
  double leftEnd = 0.0;
  double rightStart = 0.0;
  double highA = 0.0;  // ln a1 at leftEnd
  double lowA = 0.0;   // ln a1 at rightStart
};

// A fall of ln a1 narrower than the grid step: the least thermodynamic
// factor near the grid step where its difference quotient is least (of ln
// a1 where x1 <= x2, of ln a2 beyond, as Factor), found by golden-section
// search, and when it is negative the stretch around it where it is
// negative (Brent's method each side).
std::optional<FallingStretch> NarrowFall(BinaryLiquid& liquid,
                                         const std::vector<Activities>& grid) {
  int least = -1;
  double leastFactor = std::numeric_limits<double>::infinity();
  for (int i = 1; i + 1 < kGridSteps; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double u = 0.5 * (ULeft(i) + ULeft(i + 1));
    const double larger = 1.0 / (1.0 + std::exp(-std::fabs(u)));
    const double factor = u <= 0 ? (grid[k + 1].lnA1 - grid[k].lnA1) / larger
                                 : -(grid[k + 1].lnA2 - grid[k].lnA2) / larger;
    if (factor < leastFactor) {
      leastFactor = factor;
      least = i;
    }
  }
  if (least < 0) return std::nullopt;
  auto f = [&](double u) { return liquid.Factor(u); };
  const double middle =
      GoldenSectionMinimum(f, ULeft(least - 1), ULeft(least + 2), kFactorTolerance);
  const double slope = liquid.Factor(middle);
  if (!(slope < 0)) return std::nullopt;
  const double lo = ULeft(least - 1);
  const double hi = ULeft(least + 2);
  const RootOutcome left = BrentRoot(f, lo, middle, f(lo), slope, kBranchTolerance);
  const RootOutcome right = BrentRoot(f, middle, hi, slope, f(hi), kBranchTolerance);
  if (!left.root || !right.root) return std::nullopt;
  FallingStretch s;
  s.leftEnd = *left.root;
  s.rightStart = *right.root;
  s.highA = liquid.At(s.leftEnd).lnA1;
  s.lowA = liquid.At(s.rightStart).lnA1;
  return s;
}

// Start: the two liquids from the activity curve alone (see the header).
// Fills u1 < u2 or the outcome's reason; a stable liquid leaves both empty
// with the outcome computed.
// `inside` is set to a liquid between the spinodals once a fall is found.
bool BinarySplitStart(BinaryLiquid& liquid, double temperatureK, LiquidSplitOutcome& outcome,
                      double& u1, double& u2, std::optional<double>& inside) {
  std::vector<Activities> activities(kGridSteps + 1);
  std::vector<double> grid(kGridSteps + 1);
  for (int i = 0; i <= kGridSteps; ++i) {
    activities[static_cast<std::size_t>(i)] = liquid.At(ULeft(i));
    grid[static_cast<std::size_t>(i)] = activities[static_cast<std::size_t>(i)].lnA1;
    if (std::isnan(grid[static_cast<std::size_t>(i)])) {
      outcome.reason = CannotCompute(temperatureK);
      return false;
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
  FallingStretch fall;
  if (top >= 0) {
    fall.leftEnd = ULeft(top);
    fall.rightStart = ULeft(bottom);
    fall.highA = grid[static_cast<std::size_t>(top)];
    fall.lowA = grid[static_cast<std::size_t>(bottom)];
  } else if (const std::optional<FallingStretch> narrow = NarrowFall(liquid, activities)) {
    fall = *narrow;
  } else {
    outcome.computed = true;  // ln a1 rises everywhere: no split
    return false;
  }
  inside = X1Of(0.5 * (fall.leftEnd + fall.rightStart));
  const double lowA = std::max(fall.lowA, grid.front());
  const double highA = std::min(fall.highA, grid.back());
  const std::string notFound = "the liquid split at " + Kelvin(temperatureK) + " is not found";
  if (!(lowA < highA)) {
    outcome.reason = notFound;
    return false;
  }

  // The liquid of activity exp(A) on a branch [ua, ub] where ln a1 rises.
  auto onBranch = [&](double a, double ua, double ub) -> std::optional<double> {
    auto f = [&](double u) { return liquid.At(u).lnA1 - a; };
    return BrentRoot(f, ua, ub, f(ua), f(ub), kBranchTolerance).root;
  };
  auto difference = [&](double a) {
    const std::optional<double> first = onBranch(a, kLowestU, fall.leftEnd);
    const std::optional<double> second = onBranch(a, fall.rightStart, kHighestU);
    if (!first || !second) return kNaN;
    return liquid.At(*first).lnA2 - liquid.At(*second).lnA2;
  };
  const RootOutcome a =
      BrentRoot(difference, lowA, highA, difference(lowA), difference(highA), kActivityTolerance);
  if (!a.root) {
    outcome.reason = notFound;
    return false;
  }
  const std::optional<double> first = onBranch(*a.root, kLowestU, fall.leftEnd);
  const std::optional<double> second = onBranch(*a.root, fall.rightStart, kHighestU);
  if (!first || !second) {
    outcome.reason = CannotCompute(temperatureK);
    return false;
  }
  u1 = *first;
  u2 = *second;
  return true;
}

}  // namespace

LeastFactorOutcome LeastThermodynamicFactor(const GroupCountMatrix& groups, double temperatureK,
                                            const ParameterSet& parameters, int gridSteps) {
  LeastFactorOutcome out;
  if (groups.Components() != 2 || gridSteps < 4) return out;
  BinaryLiquid liquid(groups, parameters, temperatureK);
  const auto steps = static_cast<std::size_t>(gridSteps);
  const double width = (kHighestU - kLowestU) / gridSteps;
  auto uAt = [&](std::size_t k) { return kLowestU + width * static_cast<double>(k); };
  std::vector<Activities> grid(steps + 1);
  for (std::size_t k = 0; k <= steps; ++k) {
    grid[k] = liquid.At(uAt(k));
    if (std::isnan(grid[k].lnA1) || std::isnan(grid[k].lnA2)) {
      out.modelCalls = liquid.Calls();
      return out;
    }
  }
  // The difference quotient of each grid step, as Factor takes it: of ln a1
  // where x1 <= x2, of ln a2 beyond.
  std::vector<double> quotient(steps);
  for (std::size_t k = 0; k < steps; ++k) {
    const double u = 0.5 * (uAt(k) + uAt(k + 1));
    const double larger = 1.0 / (1.0 + std::exp(-std::fabs(u)));
    quotient[k] = (u <= 0 ? grid[k + 1].lnA1 - grid[k].lnA1 : grid[k].lnA2 - grid[k + 1].lnA2) /
                  width / larger;
  }
  out.factor = std::numeric_limits<double>::infinity();
  auto consider = [&](double factor, double u) {
    if (factor < out.factor) {
      out.factor = factor;
      out.x1 = X1Of(u);
    }
  };
  auto f = [&](double u) { return liquid.Factor(u); };
  for (std::size_t k = 0; k < steps; ++k) {
    consider(quotient[k], 0.5 * (uAt(k) + uAt(k + 1)));
    // Each local least quotient that is not clearly positive is narrowed to
    // the least factor around it.
    const bool least = (k == 0 || quotient[k] <= quotient[k - 1]) &&
                       (k + 1 == steps || quotient[k] <= quotient[k + 1]);
    if (!least || !(quotient[k] < kRefinedFactor)) continue;
    const double lo = uAt(k == 0 ? 0 : k - 1);
    const double hi = uAt(std::min(k + 2, steps));
    const double u = GoldenSectionMinimum(f, lo, hi, kLeastFactorTolerance);
    consider(liquid.Factor(u), u);
  }
  out.modelCalls = liquid.Calls();
  out.computed = std::isfinite(out.factor);
  return out;
}

std::optional<bool> LiquidLocallyStable(const GroupCountMatrix& groups, double temperatureK,
                                        double x1, const ParameterSet& parameters) {
  if (!(x1 > 0 && x1 < 1) || groups.Components() != 2) return std::nullopt;
  BinaryLiquid liquid(groups, parameters, temperatureK);
  const double u = std::log(x1) - std::log1p(-x1);
  const Activities below = liquid.At(u - kDerivativeStep);
  const Activities above = liquid.At(u + kDerivativeStep);
  if (std::isnan(below.lnA1) || std::isnan(above.lnA1)) return std::nullopt;
  // du/dx1 > 0, so the sign of d ln a1/du is that of d ln a1/dx1.
  return above.lnA1 - below.lnA1 > 0;
}

LiquidSplitOutcome BinaryLiquidSplit(const GroupCountMatrix& groups, double temperatureK,
                                     const ParameterSet& parameters) {
  LiquidSplitOutcome outcome;
  if (groups.Components() != 2) {
    outcome.reason = "a liquid split needs exactly two components";
    return outcome;
  }
  BinaryLiquid liquid(groups, parameters, temperatureK);
  double u1 = 0;
  double u2 = 0;
  std::optional<double> inside;
  if (!BinarySplitStart(liquid, temperatureK, outcome, u1, u2, inside)) {
    // A branch beyond the curve's ends (a liquid poorer than e^-30), or a
    // fall too shallow to hold a split: the two-liquid solver, with its
    // stability test, from a liquid inside the fall.
    if (!inside) return outcome;
    const std::array<double, 2> feed{*inside, 1.0 - *inside};
    const TwoLiquidOutcome o = SplitLiquid(groups, feed, temperatureK, parameters);
    if (!o.liquids) {
      // A liquid there that passes the stability test: the fall was one of
      // rounding (where ln a1 barely rises), and the pair does not split.
      outcome.computed = o.computed;
      outcome.reason = o.computed ? "" : o.reason;
      return outcome;
    }
    LiquidSplit split;
    split.x1First = o.liquids->xFirst[0];
    split.x1Second = o.liquids->xSecond[0];
    split.x2First = o.liquids->xFirst[1];
    split.x2Second = o.liquids->xSecond[1];
    split.gamma1First = o.liquids->gammaFirst[0];
    split.gamma2First = o.liquids->gammaFirst[1];
    split.gamma1Second = o.liquids->gammaSecond[0];
    split.gamma2Second = o.liquids->gammaSecond[1];
    outcome.computed = true;
    outcome.reason.clear();
    outcome.split = split;
    return outcome;
  }

  // Step: Newton steps of the two-liquid solver polish the pair, with the
  // feed midway between the liquids.
  LiquidModel model(groups, parameters, temperatureK);
  const double x1First = X1Of(u1);
  const double x1Second = X1Of(u2);
  const Vec z{0.5 * (x1First + x1Second), 0.5 * ((1.0 - x1First) + (1.0 - x1Second))};
  const std::array<bool, kMax> present{true, true};
  TwoLiquidSolver solver(model, z, present);
  // ln K_i = ln x''_i - ln x'_i, each ln x from u without cancellation.
  const Vec lnK{-std::log1p(std::exp(-u2)) + std::log1p(std::exp(-u1)),
                -std::log1p(std::exp(u2)) + std::log1p(std::exp(u1))};
  SplitState s;
  if (!solver.Evaluate(lnK, s)) {
    outcome.reason = CannotCompute(temperatureK);
    return outcome;
  }
  const TwoLiquidOptions options;
  for (int k = 0; k < options.maxNewtonSteps && s.norm > options.lnTolerance; ++k) {
    const SplitState before = s;
    if (!solver.NewtonStep(s, options.jacobianStep)) break;
    if (solver.Moved(before, s) <= options.lnTolerance) break;
  }

  // Acceptance: distinct liquids, in order, of equal activities checked
  // afresh.
  const std::string notFound = "the liquid split at " + Kelvin(temperatureK) + " is not found";
  if (solver.Trivial(s) || !(s.first[0] < s.second[0])) {
    outcome.reason = notFound;
    return outcome;
  }
  const double residual =
      TwoLiquidResidual(groups, std::span<const double>(s.first.data(), 2),
                        std::span<const double>(s.second.data(), 2), temperatureK, parameters);
  if (!(residual <= kLiquidResidual)) {
    outcome.reason = "the liquid split at " + Kelvin(temperatureK) +
                     " misses equal activities (residual " + reason_text::Number(residual) + ")";
    return outcome;
  }
  LiquidSplit split;
  split.x1First = s.first[0];
  split.x1Second = s.second[0];
  split.x2First = s.first[1];
  split.x2Second = s.second[1];
  split.gamma1First = std::exp(s.lnG1[0]);
  split.gamma2First = std::exp(s.lnG1[1]);
  split.gamma1Second = std::exp(s.lnG2[0]);
  split.gamma2Second = std::exp(s.lnG2[1]);
  outcome.computed = true;
  outcome.split = split;
  return outcome;
}

}  // namespace solvexa
