// The isothermal flash: the liquid split first, then the vapour-liquid and
// three-phase flashes by substitution with Rachford-Rice mass balances, each
// answer checked against its own equations and for stability.
#include "model/flash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "model/parameter_set.h"
#include "model/reason_text.h"

namespace solvexa {
namespace {

using reason_text::Kelvin;
using reason_text::Number;

// IsothermalFlash checks its input, scales the feed to sum 1 and hands both to a Flasher, which
// keeps ln P, the vapour pressures and a count of model calls for the whole run. VaporPressures
// has to succeed before the solvers run, since they read the values it stores. A bubble test on
// the liquid decides whether a vapour forms; if so, the substitution loops alternate between
// activity coefficients and phase shares until ln K stands still. Once the Flasher is set up,
// results leave through `finish`, which checks the mass balance, or `fail`, which gives a reason.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxSubstitutions = 3000;
constexpr double kLnTolerance = 1e-13;  // no ln K moves more: converged
// An absolute limit on mole fractions, which works because the feed is scaled to sum 1 first.
constexpr double kMassBalance = 1e-12;

using Vec = std::vector<double>;

// The larger of a measure and a new term, where a term that is not a
// number makes the measure not a number too (std::max would pass it over,
// and a NaN phase would pass every check).
double Worse(double worst, double term) { return std::isnan(term) || term > worst ? term : worst; }

// Holds references to the mixture, its parameters and the feed, so these must outlive it and the
// feed must not change meanwhile. LnGamma overwrites shared work vectors, so one object serves one
// calculation at a time.
class Flasher {
 public:
  Flasher(const VleMixture& mixture, const Vec& z, double temperatureK, double pressurePa)
      : mixture_(mixture),
        parameters_(ParametersOf(mixture)),
        n_(z.size()),
        z_(z),
        temperatureK_(temperatureK),
        lnP_(std::log(pressurePa)),
        lnPs_(n_),
        scratch_(n_),
        gamma_(n_) {}

  // ln P_i^sat of every component; false with `reason` when one has none.
  bool VaporPressures(std::string& reason) {
    for (std::size_t i = 0; i < n_; ++i) {
      lnPs_[i] = LnVaporPressurePa(mixture_.components[i].vaporPressure, temperatureK_);
      // A component absent from the feed may lack a vapour pressure; its NaN stays in lnPs_, which
      // is why later loops skip components whose z is not above 0.
      if (z_[i] > 0 && std::isnan(lnPs_[i])) {
        reason = "the vapour-pressure correlation of " + mixture_.components[i].name +
                 " gives no value at " + Kelvin(temperatureK_);
        return false;
      }
    }
    return true;
  }

  // Counts the call even when the model fails, and leaves lnGamma as it was in that case. The
  // output is resized here, so callers may pass an empty vector.
  bool LnGamma(const Vec& x, Vec& lnGamma) {
    ++calls_;
    std::copy(x.begin(), x.end(), scratch_.begin());
    if (!UnifacGamma(parameters_, mixture_.groups, scratch_, temperatureK_, gamma_)) return false;
    lnGamma.resize(n_);
    for (std::size_t i = 0; i < n_; ++i) lnGamma[i] = std::log(gamma_[i]);
    return true;
  }

  // Σ x_i γ_i P_i^sat / P of a liquid, in ln; NaN when the model fails.
  double LnBubbleSum(const Vec& x) {
    Vec lnGamma;
    if (!LnGamma(x, lnGamma)) return kNaN;
    double largest = -std::numeric_limits<double>::infinity();
    Vec terms(n_, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < n_; ++i) {
      if (x[i] > 0) terms[i] = std::log(x[i]) + lnGamma[i] + lnPs_[i] - lnP_;
      largest = std::max(largest, terms[i]);
    }
    // Taking out the largest term keeps exp from overflowing. Terms of 800 and 799 give a sum of 1
    // + 0.368 and a result of 800.313, where exp(800) itself is beyond a double. Absent components
    // stand at minus infinity and add 0.
    double sum = 0;
    for (const double t : terms) sum += std::exp(t - largest);
    return largest + std::log(sum);
  }

  // The phases of the flash solved from ln K; see SolveVapourLiquid.
  struct TwoPhase {
    bool converged = false;
    double beta = 0.0;  // vapour share
    Vec x, y;
    // NaN until a converged solution is measured, so a test of the form !(residual <= limit)
    // refuses a phase pair that was never checked.
    double residual = kNaN;
  };

  // The vapour-liquid flash by substitution from the liquid x0.
  TwoPhase SolveVapourLiquid(const Vec& x0) {
    TwoPhase out;
    Vec lnGamma;
    if (!LnGamma(x0, lnGamma)) return out;
    Vec lnK(n_);
    // K_i = γ_i P_i^sat / P. With γ = 3, a vapour pressure of 50000 Pa and P = 100000 Pa, K is 1.5
    // and ln K 0.405, so the component favours the vapour.
    for (std::size_t i = 0; i < n_; ++i) lnK[i] = lnGamma[i] + lnPs_[i] - lnP_;
    for (int k = 0; k < kMaxSubstitutions; ++k) {
      const std::optional<double> beta = RachfordRiceRoot(z_, lnK);
      if (!beta) {
        // Every K on one side of 1: all vapour (all above) or all liquid.
        const bool vapour = std::all_of(lnK.begin(), lnK.end(), [&](double v) { return v > 0; });
        out.beta = vapour ? 1.0 : 0.0;
        out.x = x0;
        out.y = z_;
        // Returns with converged still false, so the caller has to test beta for all vapour before
        // it tests converged.
        return out;
      }
      Phases(lnK, *beta, out);
      if (!LnGamma(out.x, lnGamma)) return out;
      double moved = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        if (!(z_[i] > 0)) continue;
        const double next = lnGamma[i] + lnPs_[i] - lnP_;
        // A NaN change stays in `moved` through Worse, and NaN <= kLnTolerance is false, so a
        // broken iteration can never pass as converged.
        moved = Worse(moved, std::fabs(next - lnK[i]));
        lnK[i] = next;
      }
      if (moved <= kLnTolerance) {
        // ln K was updated after the phases were made, so the share and the phases are worked out
        // once more to match the final K before the residual is taken.
        const std::optional<double> last = RachfordRiceRoot(z_, lnK);
        if (!last) return out;
        Phases(lnK, *last, out);
        out.converged = true;
        out.residual = VapourResidual(out.x, out.y);
        return out;
      }
    }
    return out;
  }

  // max |ln(y_i P) - ln(x_i γ_i P_i^sat)| over the components present.
  double VapourResidual(const Vec& x, const Vec& y) {
    Vec lnGamma;
    if (!LnGamma(x, lnGamma)) return kNaN;
    double worst = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      if (!(z_[i] > 0)) continue;
      // Being a difference of logarithms this is a relative error: 0.01 means that the two
      // fugacities differ by about one percent, however small the component's share.
      worst =
          Worse(worst, std::fabs(std::log(y[i]) + lnP_ - std::log(x[i]) - lnGamma[i] - lnPs_[i]));
    }
    return worst;
  }

  // The share of the first liquid is not stored; it is 1 - betaV - betaL2.
  struct ThreePhase {
    bool converged = false;
    double betaV = 0.0;
    double betaL2 = 0.0;
    Vec y, x1, x2;
    double residual = kNaN;
  };

  // The three-phase flash by substitution from a vapour and two liquids.
  ThreePhase SolveThreePhase(const Vec& y0, const Vec& x10, const Vec& x20) {
    ThreePhase out;
    Vec kv(n_, 0.0);
    Vec kl(n_, 0.0);
    for (std::size_t i = 0; i < n_; ++i) {
      if (!(z_[i] > 0)) continue;
      // Both K sets refer to the first liquid: KV = y / x1 and KL = x2 / x1. Every component
      // present in the feed needs a positive fraction in all three starting phases, or the
      // logarithms are not finite.
      kv[i] = std::log(y0[i]) - std::log(x10[i]);
      kl[i] = std::log(x20[i]) - std::log(x10[i]);
    }
    // Only a starting guess. ThreePhaseBalance changes both shares in place, so each substitution
    // starts from the shares of the one before.
    double bv = 0.1;
    double b2 = 0.3;
    Vec g1;
    Vec g2;
    for (int k = 0; k < kMaxSubstitutions; ++k) {
      if (!ThreePhaseBalance(kv, kl, bv, b2)) return out;
      ThreePhases(kv, kl, bv, b2, out);
      if (!LnGamma(out.x1, g1) || !LnGamma(out.x2, g2)) return out;
      double moved = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        if (!(z_[i] > 0)) continue;
        const double nv = g1[i] + lnPs_[i] - lnP_;
        // Equal activities in the two liquids, x1 γ1 = x2 γ2, give KL = γ1 / γ2: with γ1 = 8 and
        // γ2 = 2 the second liquid holds four times the fraction.
        const double nl = g1[i] - g2[i];
        moved = Worse(Worse(moved, std::fabs(nv - kv[i])), std::fabs(nl - kl[i]));
        kv[i] = nv;
        kl[i] = nl;
      }
      if (moved <= kLnTolerance) {
        if (!ThreePhaseBalance(kv, kl, bv, b2)) return out;
        ThreePhases(kv, kl, bv, b2, out);
        out.converged = true;
        out.residual =
            Worse(VapourResidual(out.x1, out.y),
                  TwoLiquidResidual(mixture_.groups, out.x1, out.x2, temperatureK_, parameters_));
        // Accounts for the two liquids in TwoLiquidResidual, which does not go through LnGamma;
        // VapourResidual has already counted its own call.
        calls_ += 2;
        return out;
      }
    }
    return out;
  }

  [[nodiscard]] int Calls() const { return calls_; }
  [[nodiscard]] const Vec& LnPs() const { return lnPs_; }
  [[nodiscard]] double LnP() const { return lnP_; }
  [[nodiscard]] const ParameterSet& Parameters() const { return parameters_; }
  // Adds model calls made outside this class, such as by the stability tests, so that Calls gives
  // one total.
  void AddCalls(int calls) { calls_ += calls; }

 private:
  // x and y from ln K at the vapour share β, each normalised.
  void Phases(const Vec& lnK, double beta, TwoPhase& out) const {
    out.beta = beta;
    out.x.assign(n_, 0.0);
    out.y.assign(n_, 0.0);
    SplitPhases(z_, lnK, beta, out.x, out.y);
  }

  // The two shares (βV, βL2) that make Σ x'_i (K_i - 1) vanish for both K,
  // by Newton steps on Φ = Σ z_i ln D_i, D_i = 1 + βV (KV_i - 1) + βL2
  // (KL_i - 1), which is concave: each step keeps every D_i positive and
  // raises Φ.
  bool ThreePhaseBalance(const Vec& kv, const Vec& kl, double& bv, double& b2) const {
    Vec av(n_, 0.0);
    Vec al(n_, 0.0);
    for (std::size_t i = 0; i < n_; ++i) {
      if (!(z_[i] > 0)) continue;
      // expm1 keeps the digits of K - 1 when K is close to 1, where exp followed by a subtraction
      // would lose them.
      av[i] = std::expm1(kv[i]);
      al[i] = std::expm1(kl[i]);
    }
    // The 0 returned for a point outside the domain is no value of Φ, so `inside` must be tested
    // before the result is used.
    auto phi = [&](double v, double l, bool& inside) {
      double s = 0;
      inside = true;
      for (std::size_t i = 0; i < n_; ++i) {
        if (!(z_[i] > 0)) continue;
        const double d = 1.0 + v * av[i] + l * al[i];
        if (!(d > 0)) {
          inside = false;
          return 0.0;
        }
        s += z_[i] * std::log(d);
      }
      return s;
    };
    bool inside = false;
    double current = phi(bv, b2, inside);
    if (!inside) {
      // With both shares 0 every D_i is 1 and Φ is 0, a start that lies inside the domain whatever
      // the K values are.
      bv = 0;
      b2 = 0;
      current = 0;
    }
    for (int k = 0; k < 200; ++k) {
      double fv = 0;
      double fl = 0;
      double jvv = 0;
      double jvl = 0;
      double jll = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        if (!(z_[i] > 0)) continue;
        const double d = 1.0 + bv * av[i] + b2 * al[i];
        fv += z_[i] * av[i] / d;
        fl += z_[i] * al[i] / d;
        jvv -= z_[i] * av[i] * av[i] / (d * d);
        jvl -= z_[i] * av[i] * al[i] / (d * d);
        jll -= z_[i] * al[i] * al[i] / (d * d);
      }
      if (std::max(std::fabs(fv), std::fabs(fl)) <= 1e-15) return true;
      const double det = jvv * jll - jvl * jvl;
      // The matrix is singular when the two K sets do not give independent equations, as with a
      // single component present. The negated test catches a NaN determinant too.
      if (!(std::fabs(det) > 0)) return false;
      const double dv = -(jll * fv - jvl * fl) / det;
      const double dl = -(jvv * fl - jvl * fv) / det;
      double scale = 1.0;
      bool stepped = false;
      // Halves the Newton step until it stays inside the domain and does not lower Φ. Equality is
      // accepted, since close to the maximum a good step may change Φ by less than rounding shows.
      for (int h = 0; h < 60; ++h, scale *= 0.5) {
        const double v = bv + scale * dv;
        const double l = b2 + scale * dl;
        const double value = phi(v, l, inside);
        if (inside && value >= current) {
          bv = v;
          b2 = l;
          current = value;
          stepped = true;
          break;
        }
      }
      // When no step helps, rounding may be what keeps the gradient above 1e-15, so a looser limit
      // decides whether this point counts as the solution.
      if (!stepped) return std::max(std::fabs(fv), std::fabs(fl)) <= 1e-12;
      // Shares running off this far mean that Φ has no maximum within reach. Shares outside 0 to 1
      // are allowed here; the caller judges them.
      if (std::fabs(bv) > 1e6 || std::fabs(b2) > 1e6) return false;
    }
    return true;
  }

  // With z = 0.5, KV = 2, KL = 3, bv = 0.1 and b2 = 0.3, D is 1 + 0.1 + 0.6 = 1.7, so x1 = 0.294,
  // y = 0.588 and x2 = 0.882. Weighted by 0.6, 0.1 and 0.3 they give back 0.5. Every D must be
  // positive, as ThreePhaseBalance ensures.
  void ThreePhases(const Vec& kv, const Vec& kl, double bv, double b2, ThreePhase& out) const {
    out.betaV = bv;
    out.betaL2 = b2;
    out.y.assign(n_, 0.0);
    out.x1.assign(n_, 0.0);
    out.x2.assign(n_, 0.0);
    double s1 = 0;
    double s2 = 0;
    double sv = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      if (!(z_[i] > 0)) continue;
      out.x1[i] = z_[i] / (1.0 + bv * std::expm1(kv[i]) + b2 * std::expm1(kl[i]));
      out.y[i] = out.x1[i] * std::exp(kv[i]);
      out.x2[i] = out.x1[i] * std::exp(kl[i]);
      s1 += out.x1[i];
      s2 += out.x2[i];
      sv += out.y[i];
    }
    for (std::size_t i = 0; i < n_; ++i) {
      // At the exact shares the three sums are already 1; the division takes out what rounding and
      // an inexact balance leave.
      out.x1[i] /= s1;
      out.x2[i] /= s2;
      out.y[i] /= sv;
    }
  }

  const VleMixture& mixture_;
  const ParameterSet& parameters_;
  std::size_t n_;
  const Vec& z_;
  double temperatureK_;
  double lnP_;
  Vec lnPs_;
  Vec scratch_;
  Vec gamma_;
  int calls_ = 0;
};

// The largest difference between the feed and the phases' moles.
double MassBalanceError(const Vec& z, const std::vector<FlashPhase>& phases) {
  double worst = 0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    double sum = 0;
    for (const FlashPhase& p : phases) sum += p.fraction * p.x[i];
    worst = Worse(worst, std::fabs(sum - z[i]));
  }
  return worst;
}

FlashPhase Liquid(std::string name, double fraction, Vec x, const Vec& gamma = {}) {
  return {std::move(name), fraction, std::move(x), gamma};
}

}  // namespace

FlashOutcome IsothermalFlash(const VleMixture& mixture, std::span<const double> feed,
                             double temperatureK, double pressurePa) {
  FlashOutcome out;
  if (out.reason = MixtureProblem(mixture); !out.reason.empty()) return out;
  const std::size_t n = mixture.components.size();
  if (feed.size() != n) {
    out.reason = "the feed needs one fraction per component";
    return out;
  }
  // The comparisons are negated so that NaN is refused along with zero and negative values;
  // infinity needs its own test.
  if (!(temperatureK > 0) || !std::isfinite(temperatureK) || !(pressurePa > 0) ||
      !std::isfinite(pressurePa)) {
    out.reason = "a flash needs a positive temperature and pressure";
    return out;
  }
  Vec z(feed.begin(), feed.end());
  double sum = 0;
  for (const double v : z) {
    if (!(v >= 0) || !std::isfinite(v)) {
      out.reason = "the feed needs one fraction of 0 or more per component";
      return out;
    }
    sum += v;
  }
  if (!(sum > 0)) {
    out.reason = "the feed needs one fraction of 0 or more per component";
    return out;
  }
  // The feed may come in any scale: 2, 3 and 5 become 0.2, 0.3 and 0.5.
  for (double& v : z) v /= sum;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(z[i] > 0)) continue;
    const VleComponent& c = mixture.components[i];
    // A temperature outside the correlation's range is only noted in the outcome, and the flash
    // goes on. Absent components are not reported.
    if (!InVaporPressureRange(c.vaporPressure, temperatureK)) {
      const RangeExcursion e{static_cast<int>(i), temperatureK, temperatureK};
      MergeExcursions(out.excursions, std::span(&e, 1));
    }
    if (c.criticalTemperatureK > 0 && temperatureK > c.criticalTemperatureK)
      out.supercritical.push_back(static_cast<int>(i));
  }

  Flasher f(mixture, z, temperatureK, pressurePa);
  if (!f.VaporPressures(out.reason)) return out;
  const ParameterSet& parameters = f.Parameters();
  const std::string cannot =
      "the UNIFAC model cannot compute the liquid at " + Kelvin(temperatureK);
  auto finish = [&](std::vector<FlashPhase> phases) {
    out.phases = std::move(phases);
    out.report.modelCalls = f.Calls();
    out.computed = true;
    // Negated so that a NaN error counts as a miss. The phases are cleared, so a refused outcome
    // carries a reason and no phases.
    if (!(MassBalanceError(z, out.phases) <= kMassBalance)) {
      out.computed = false;
      out.phases.clear();
      out.reason = "the phases at " + Kelvin(temperatureK) + " miss the mass balance";
    }
    return out;
  };
  auto fail = [&](std::string reason) {
    out.reason = std::move(reason);
    out.report.modelCalls = f.Calls();
    return out;
  };

  // The liquid first: one liquid or two.
  if (n == 1) {
    // A pure component: liquid below its vapour pressure, vapour above.
    const bool vapour = f.LnPs()[0] > f.LnP();
    // A vapour pressure exactly equal to the pressure counts as liquid. A pure liquid has an
    // activity coefficient of 1, so the model is not called.
    return finish({vapour ? FlashPhase{"V", 1.0, z, {}} : Liquid("L1", 1.0, z, {1.0})});
  }
  const TwoLiquidOutcome liquids = SplitLiquid(mixture.groups, z, temperatureK, parameters);
  // Added before the outcome is checked, so that a failed split is counted as well.
  f.AddCalls(liquids.report.modelCalls);
  if (!liquids.computed) return fail(liquids.reason);
  // Two liquids in equilibrium have equal activities and so the same bubble sum; the first can
  // stand for both.
  const Vec& first = liquids.liquids ? liquids.liquids->xFirst : z;
  const double lnS = f.LnBubbleSum(first);
  if (std::isnan(lnS)) return fail(cannot);
  // The partial pressures over the liquid do not exceed P, so no vapour forms. If they add up to
  // 90000 Pa at P = 100000 Pa, lnS is ln 0.9 = -0.105.
  if (lnS <= 0) {
    if (!liquids.liquids) {
      Vec lnGamma;
      if (!f.LnGamma(z, lnGamma)) return fail(cannot);
      Vec gamma(n);
      for (std::size_t i = 0; i < n; ++i) gamma[i] = std::exp(lnGamma[i]);
      return finish({Liquid("L1", 1.0, z, gamma)});
    }
    const TwoLiquids& l = *liquids.liquids;
    return finish({Liquid("L1", 1.0 - l.phaseFractionSecond, l.xFirst, l.gammaFirst),
                   Liquid("L2", l.phaseFractionSecond, l.xSecond, l.gammaSecond)});
  }

  // A vapour forms. Three phases, when the phases found so far show two
  // liquids: their shares say which stay.
  auto threePhase = [&](const Vec& y, const Vec& x1, const Vec& x2,
                        std::optional<FlashOutcome>& answer) {
    // Leaves `answer` empty when no sound three-phase state is found, so the caller can go on to
    // another way.
    const Flasher::ThreePhase t = f.SolveThreePhase(y, x1, x2);
    if (!t.converged || !(t.residual <= kFlashResidual)) return;
    const double b1 = 1.0 - t.betaV - t.betaL2;
    // The balance may solve with a share at or below 0, which means that this phase is not there.
    if (!(t.betaV > 0 && t.betaL2 > 0 && b1 > 0)) return;
    // Phases in equilibrium share one tangent plane, so testing the first liquid covers the other
    // two phases.
    const StabilityTest s = LiquidStability(mixture.groups, t.x1, temperatureK, parameters);
    f.AddCalls(s.modelCalls);
    if (!s.computed || !s.stable) return;
    Vec g1;
    Vec g2;
    if (!f.LnGamma(t.x1, g1) || !f.LnGamma(t.x2, g2)) return;
    for (double& g : g1) g = std::exp(g);
    for (double& g : g2) g = std::exp(g);
    std::vector<FlashPhase> phases{{"V", t.betaV, t.y, {}}};
    // L1 is the liquid with less of the first component, whichever start it came from: with 0.8 in
    // x1 and 0.1 in x2, x2 becomes L1.
    if (t.x1[0] <= t.x2[0]) {
      phases.push_back(Liquid("L1", b1, t.x1, g1));
      phases.push_back(Liquid("L2", t.betaL2, t.x2, g2));
    } else {
      phases.push_back(Liquid("L1", t.betaL2, t.x2, g2));
      phases.push_back(Liquid("L2", b1, t.x1, g1));
    }
    // Has to be set before `finish`, which returns a copy of `out`. If the mass balance then
    // fails, `answer` still holds that refusal and the flash ends with it.
    out.report.residual = t.residual;
    answer = finish(std::move(phases));
  };
  std::optional<FlashOutcome> answer;
  if (liquids.liquids) {
    const TwoLiquids& l = *liquids.liquids;
    Vec y(n, 0.0);
    Vec lnGamma;
    if (!f.LnGamma(l.xFirst, lnGamma)) return fail(cannot);
    double sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (z[i] > 0) y[i] = std::exp(std::log(l.xFirst[i]) + lnGamma[i] + f.LnPs()[i] - f.LnP());
      sy += y[i];
    }
    // The sum is the bubble sum itself, which is above 1 here, so the fractions must be scaled
    // before they can serve as a vapour.
    for (double& v : y) v /= sy;
    threePhase(y, l.xFirst, l.xSecond, answer);
    if (answer) return *answer;
  }

  // The vapour and one liquid.
  Vec start = z;
  // Only an all-vapour result that proves unstable leads to another attempt, which then starts
  // from the liquid the stability test found instead of the feed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Flasher::TwoPhase vl = f.SolveVapourLiquid(start);
    if (vl.beta >= 1.0 || (vl.converged && vl.beta >= 1.0)) {
      // All vapour, unless a liquid lies below the vapour's tangent plane.
      Vec d(n, -std::numeric_limits<double>::infinity());
      for (std::size_t i = 0; i < n; ++i) {
        // The ln(x γ) a liquid would need to be in equilibrium with a vapour of the feed's
        // composition. With z = 0.5, P = 100000 Pa and a vapour pressure of 50000 Pa it is ln 1 =
        // 0.
        if (z[i] > 0) d[i] = std::log(z[i]) + f.LnP() - f.LnPs()[i];
      }
      const StabilityTest s = LeastLiquidTangentPlane(mixture.groups, d, temperatureK, parameters);
      f.AddCalls(s.modelCalls);
      if (!s.computed) return fail(s.reason);
      if (s.stable) return finish({FlashPhase{"V", 1.0, z, {}}});
      start = s.trial;
      continue;
    }
    // A flash without a Rachford-Rice root that came back with beta 0 ends here too.
    if (!vl.converged) {
      return fail("the vapour and liquid at " + Kelvin(temperatureK) + " do not converge");
    }
    if (!(vl.residual <= kFlashResidual)) {
      return fail("the vapour and liquid at " + Kelvin(temperatureK) +
                  " miss equal fugacities (residual " + Number(vl.residual) + ")");
    }
    // The bubble test has already shown that the liquid boils at this pressure, so an answer
    // without vapour would contradict it.
    if (!(vl.beta > 0)) {
      return fail("the vapour-liquid flash at " + Kelvin(temperatureK) +
                  " ends in the liquid alone, which boils");
    }
    const StabilityTest s = LiquidStability(mixture.groups, vl.x, temperatureK, parameters);
    f.AddCalls(s.modelCalls);
    if (!s.computed) return fail(s.reason);
    if (s.stable) {
      Vec lnGamma;
      if (!f.LnGamma(vl.x, lnGamma)) return fail(cannot);
      // From here on lnGamma holds the activity coefficients themselves, as the phase record wants
      // them.
      for (double& g : lnGamma) g = std::exp(g);
      out.report.residual = vl.residual;
      return finish(
          {FlashPhase{"V", vl.beta, vl.y, {}}, Liquid("L1", 1.0 - vl.beta, vl.x, lnGamma)});
    }
    // The liquid is unstable, so the trial composition that showed it serves as the second liquid
    // beside the vapour and liquid just found.
    threePhase(vl.y, vl.x, s.trial, answer);
    if (answer) return *answer;
    return fail("the liquid beside the vapour at " + Kelvin(temperatureK) +
                " splits, and the three phases cannot be found");
  }
  // Reached only when all three attempts gave all vapour and the stability test each time found a
  // liquid below its tangent plane.
  return fail("no liquid and vapour at " + Kelvin(temperatureK) + " are found");
}

}  // namespace solvexa
