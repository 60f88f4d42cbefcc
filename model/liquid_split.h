// Liquid-liquid stability and the two liquids an unstable liquid splits
// into, for liquids of one to six components at a temperature.
//
// Stability (LiquidStability). A liquid x is stable when no other liquid w
// lies below the tangent plane of the Gibbs energy of mixing at x, that is
// when the tangent-plane distance
//   tpd(w) = Σ w_i (ln w_i + ln γ_i(w) - ln x_i - ln γ_i(x))
// is nowhere negative. It is minimised by successive substitution,
// ln W_i <- ln x_i + ln γ_i(x) - ln γ_i(w), w = W / Σ W (each step lowers
// Michelsen's modified distance), from several trial liquids: each
// component nearly pure, the liquids x_i γ_i(x) and x_i / γ_i(x) normalised
// (what a second, ideal phase would suggest), and any the caller adds. A
// trial whose distance falls below -kStabilityTolerance shows the liquid
// unstable; a trial that runs back into x itself shows nothing.
//
// Two liquids (SplitLiquid). From an unstable feed z, the second liquid
// starts at the trial that showed it and the first at z. With K_i = x''_i /
// x'_i, the mass balance is the Rachford-Rice equation
//   Σ z_i (K_i - 1) / (1 + β (K_i - 1)) = 0,  x'_i = z_i / (1 + β (K_i - 1)),
// solved for the share β of the second liquid (in the negative-flash window,
// so that every K the iteration visits has a root). Equal activities x'_i
// γ'_i = x''_i γ''_i are then sought in ln K = ln x'' - ln x': successive
// substitution ln K_i <- ln γ'_i - ln γ''_i, then Newton steps with a
// difference Jacobian once substitution slows down. The iteration stops on
// relative rules in ln x (options below); the two liquids it returns are then
// checked afresh against the model: |ln(x'_i γ'_i) - ln(x''_i γ''_i)| <=
// kLiquidResidual for every component present, 0 < β < 1, and the two
// liquids apart (max |ln K_i| > kTrivialLnK). What fails a check is a reason.
// A feed whose least distance is negative but within the stability
// threshold (near a plait point) is split all the same when that gives two
// distinct stable liquids, and is otherwise one liquid.
//
// Binaries (BinaryLiquidSplit) need no feed. Start: ln a1 is taken on a grid
// of 240 steps even in u = ln(x1 / x2) from -30 to 30; its falls locate the
// spinodals, and with them the two branches on which ln a1 rises. Where the
// grid shows no fall, the thermodynamic factor Γ = d ln a1 / d ln x1 is
// minimised by golden-section search around the grid step where its
// difference quotient is least, so that a split narrower than the grid step
// (near a critical solution temperature) is found too; only a second split
// narrower than a grid step beside a wider one can go unseen. For a value A
// of ln a1 between the activities at the two spinodals, each branch has one
// liquid of that activity (Brent's method in u); the difference of ln a2
// between them changes sign over that range, and Brent's method on A finds
// where it vanishes. Step: Newton steps of the two-liquid solver polish the
// pair. Acceptance: two distinct liquids in order whose activities are
// checked afresh. Where a branch lies beyond the grid's ends (a liquid
// poorer than e^-30 in a component) the two-liquid solver takes over from a
// liquid between the spinodals.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/parameter_set.h"
#include "model/unifac.h"

namespace solvexa {

inline constexpr int kMaxLiquidComponents = 6;
// A trial liquid shows the liquid unstable when its tangent-plane distance
// is below -kStabilityTolerance.
inline constexpr double kStabilityTolerance = 1e-10;
// The largest |ln(x'_i γ'_i) - ln(x''_i γ''_i)| of two liquids returned.
inline constexpr double kLiquidResidual = 1e-10;
// Two liquids whose fractions all agree to this in ln x are one liquid.
inline constexpr double kTrivialLnK = 1e-6;

struct StabilityTest {
  bool computed = false;  // false: see reason
  bool stable = true;
  double tpd = 0.0;           // the least tangent-plane distance met (at `trial`)
  std::vector<double> trial;  // the liquid of that distance (one fraction per component)
  // The least distance met by a trial that did not run back into x, and
  // where: of a stable liquid, a second liquid on (or near) its tangent
  // plane shows here with a distance near 0. Empty when every trial ran
  // back into x.
  double apartTpd = 0.0;
  std::vector<double> apart;
  std::string reason;
  int modelCalls = 0;
};

// Where the trial liquids start and how long each is followed.
struct StabilityOptions {
  int maxSubstitutions = 400;        // per trial
  int maxHalvings = 8;               // of a step that does not lower the modified distance
  double lnTolerance = 1e-10;        // a trial has converged when no ln w_i moves more
  double trivialLnDistance = 1e-3;   // a trial this close to x in every ln w_i is x itself
  double clearlyUnstableTpd = 1e-6;  // a trial may stop once its distance is below minus this
  double roughLnTolerance = 1e-4;    // and no ln w_i moves more than this
};

// The stability of the liquid x (one non-negative fraction per component of
// `groups`, normalised here; 1-6 components, those at 0 take no part) at T.
// Not computed when the model cannot compute a trial liquid, or x is not a
// composition of the matrix's components.
[[nodiscard]] StabilityTest LiquidStability(const GroupCountMatrix& groups,
                                            std::span<const double> x, double temperatureK,
                                            const ParameterSet& parameters = StandardParameters());
// The same, trying also `extraTrials` (each a composition of the components).
[[nodiscard]] StabilityTest LiquidStability(const GroupCountMatrix& groups,
                                            std::span<const double> x, double temperatureK,
                                            const ParameterSet& parameters,
                                            std::span<const std::vector<double>> extraTrials,
                                            const StabilityOptions& options = {});

// The least tangent-plane distance tpd(w) = Σ w_i (ln w_i + ln γ_i(w) - d_i)
// over liquids w, for a reference phase whose terms d_i are given (-inf, or
// any value that is not finite, for a component absent): minimised as
// LiquidStability does, from `extraTrials`, the liquid w_i ∝ exp(d_i) and
// each component nearly pure. The vapour y at P is the reference d_i = ln
// y_i + ln P - ln P_i^sat under the modified Raoult's law: a negative
// distance there means a liquid forms from it.
[[nodiscard]] StabilityTest LeastLiquidTangentPlane(
    const GroupCountMatrix& groups, std::span<const double> d, double temperatureK,
    const ParameterSet& parameters, std::span<const std::vector<double>> extraTrials = {},
    const StabilityOptions& options = {});

// The root β of the Rachford-Rice equation Σ z_i (K_i - 1) / (1 + β (K_i -
// 1)) = 0 over the components with z_i > 0, inside the negative-flash window
// (1 / (1 - K_max), 1 / (1 - K_min)); empty when every K_i lies on one side
// of 1 (no root).
[[nodiscard]] std::optional<double> RachfordRiceRoot(std::span<const double> z,
                                                     std::span<const double> lnK);

// The two phases the share β of the second makes of the feed z at ln K:
// x'_i = z_i / (1 + β (K_i - 1)) and x''_i = K_i x'_i for the components
// with z_i > 0, each phase normalised; 0 for the others. `first` and
// `second` hold one fraction per component of z.
void SplitPhases(std::span<const double> z, std::span<const double> lnK, double beta,
                 std::span<double> first, std::span<double> second);

// How an iteration ended, how many times it called the model, and the final
// residual max |ln(x'_i γ'_i) - ln(x''_i γ''_i)| of what it ended at.
struct SolverReport {
  enum class Stop { kConverged, kMaxIterations, kNotFinite, kTrivial } stop = Stop::kConverged;
  int modelCalls = 0;
  double residual = 0.0;
};

struct TwoLiquids {
  std::vector<double> xFirst, xSecond;  // xFirst is poorer in the first component present
  std::vector<double> gammaFirst, gammaSecond;
  double phaseFractionSecond = 0.0;  // β, the share of the feed's moles in xSecond
};

struct TwoLiquidOutcome {
  bool computed = false;              // false: see reason
  std::optional<TwoLiquids> liquids;  // empty: the feed is one stable liquid
  SolverReport report;
  std::string reason;
};

struct TwoLiquidOptions {
  int minSubstitutions = 3;    // before Newton steps may take over
  int maxSubstitutions = 500;  // in all
  int maxNewtonSteps = 40;
  int substitutionsAfterNewton = 10;  // when no Newton step lowers the residual
  double lnTolerance = 1e-13;         // stop when no ln x_i of either liquid moves more (relative)
  double slowSubstitution = 0.5;      // Newton takes over when a step shrinks the residual less
  double jacobianStep = 1e-7;         // in ln K
  int stabilityRestarts = 3;          // from a liquid below the two liquids' tangent plane
  StabilityOptions stability;
};

// The two liquids a feed of 2-6 components splits into at T, or none when
// the feed is a stable liquid; started from the stability test's trial,
// and first from (startFirst, startSecond) when both are given: liquids near
// the two sought, as a neighbouring tie line gives them.
[[nodiscard]] TwoLiquidOutcome SplitLiquid(const GroupCountMatrix& groups,
                                           std::span<const double> feed, double temperatureK,
                                           const ParameterSet& parameters = StandardParameters());
[[nodiscard]] TwoLiquidOutcome SplitLiquid(const GroupCountMatrix& groups,
                                           std::span<const double> feed, double temperatureK,
                                           const ParameterSet& parameters,
                                           std::span<const double> startFirst,
                                           std::span<const double> startSecond,
                                           const TwoLiquidOptions& options = {});

// The largest |ln(x'_i γ'_i) - ln(x''_i γ''_i)| over the components present
// in either liquid, computed afresh; NaN when the model cannot compute one.
[[nodiscard]] double TwoLiquidResidual(const GroupCountMatrix& groups,
                                       std::span<const double> first,
                                       std::span<const double> second, double temperatureK,
                                       const ParameterSet& parameters = StandardParameters());

// ---- Binaries --------------------------------------------------------------

// The local test: true where d ln(x1 γ1)/d x1 > 0 at x1 (0 < x1 < 1) and T,
// false where it is not; empty when the model cannot compute the liquid.
[[nodiscard]] std::optional<bool> LiquidLocallyStable(
    const GroupCountMatrix& groups, double temperatureK, double x1,
    const ParameterSet& parameters = StandardParameters());

// The least thermodynamic factor Γ = d ln a1 / d ln x1 of a binary over
// its compositions at T: the difference quotients of ln a1 (of ln a2 where
// x1 > x2) on a grid of `gridSteps` even in u = ln(x1 / x2) from -30 to 30,
// each local least one below 0.6 narrowed to the factor itself by
// golden-section search. Γ > 0 at every composition means the liquid is
// stable at every composition; a dip below 0.6 narrower than a grid step
// can read higher than it is.
struct LeastFactorOutcome {
  bool computed = false;  // false: the model cannot compute the liquid
  double factor = 0.0;
  double x1 = 0.0;  // where
  int modelCalls = 0;
};
[[nodiscard]] LeastFactorOutcome LeastThermodynamicFactor(const GroupCountMatrix& groups,
                                                          double temperatureK,
                                                          const ParameterSet& parameters,
                                                          int gridSteps);

struct LiquidSplit {
  double x1First = 0.0;   // x1', the liquid poorer in component 1
  double x1Second = 0.0;  // x1''
  // x2' and x2'' as solved: 1 - x1 near x1 = 1 holds too few of their digits.
  double x2First = 0.0;
  double x2Second = 0.0;
  double gamma1First = 0.0;
  double gamma2First = 0.0;
  double gamma1Second = 0.0;
  double gamma2Second = 0.0;
};

struct LiquidSplitOutcome {
  bool computed = false;             // false: see reason
  std::optional<LiquidSplit> split;  // empty: the liquid is stable at every x1
  std::string reason;
};

// The two coexisting liquids of a two-component mixture at T.
[[nodiscard]] LiquidSplitOutcome BinaryLiquidSplit(
    const GroupCountMatrix& groups, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

}  // namespace solvexa
