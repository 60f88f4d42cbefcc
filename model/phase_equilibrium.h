// Vapour-liquid equilibrium at low pressure by the modified Raoult's law: an
// ideal vapour over a liquid whose activity coefficients come from UNIFAC,
//   y_i P = x_i γ_i(T, x) P_i^sat(T).
// Bubble and dew points of mixtures of one to six components, the binary
// Pxy and Txy curves, azeotropes and relative volatilities.
//
// Root finding. A temperature is searched between 100 K and 1.5 times the
// highest critical temperature of the components present (Raoult's law is
// extrapolated above a component's critical temperature, and the point says
// which components are supercritical). It starts where Raoult's law with
// γ = 1 gives the pressure (no model call) and takes Newton-secant steps in
// 1/T on ln P(T) - ln P, kept inside the bracket of the signs seen, until a
// step would move T by less than 1e-11 K. Where the steps leave the range or
// do not settle, the ends and a grid of 32 steps even in 1/T locate the
// first sign change from below, and Brent's method narrows it to 1e-10 K.
// A dew temperature is sought with the dew liquid followed from one
// temperature to the next; at the temperature found, the first liquid over
// all starts (below) must give the same pressure, else the grid search with
// all starts at every temperature takes over.
//
// What is known of the mixture. Where every pair of the components present
// mixes at every composition at the temperature (model/miscibility.h: each
// pair is screened once, then known for the life of the program), the
// liquid is one stable liquid: it needs no stability test, and the vapour
// of a dew point meets it at one liquid only. There a dew liquid at T is
// found by successive substitution x_i <- y_i P / (γ_i P_i^sat) accelerated
// by Anderson's method (one model call a step), and a dew temperature by the
// same substitution in the liquid and the temperature together, the
// temperature at each step the one where the liquid's fractions sum to 1
// with γ held; each stops where every equation of the point holds to
// SolverOptions::lnStep in ln, and falls back to the searches below when it
// does not settle. Where a pair may split, or the temperature lies outside
// what was screened, every liquid is tested as described below.
//
// Dew points. The liquid is found by Newton steps in ln x on x = G(x) (a
// difference Jacobian, steps damped and kept only when they shrink the
// residual), stopped when no ln x_i moves by more than
// SolverOptions::lnStep, so that traces of 1e-15 converge as tightly as the
// main components. One vapour can be in equilibrium with several liquids
// where the liquid would split; the iteration starts from Raoult's law and
// from each component nearly pure, and the dew point is the first liquid to
// appear: the lowest dew pressure at a temperature, the highest dew
// temperature at a pressure. Beyond two components the first liquid
// reached (followed from the last temperature, else Raoult's) is tested
// first: when it passes the stability test (below) no liquid appears at a
// lower pressure (the vapour's tangent plane is that liquid's), and the
// other starts are left out.
//
// Two liquids. The liquid of a one-liquid bubble point is put to the
// tangent-plane stability test (model/liquid_split.h) at its bubble
// temperature; one that is not stable does not boil as one liquid: its
// bubble point is where the two liquids it splits into boil together, with
// their vapour (of a binary, the three-phase point). The diagrams give that
// point for every composition between the two liquids. The test minimises
// the tangent-plane distance from a few trial liquids (each component nearly
// pure, and what an ideal second phase would suggest), so a split it cannot
// reach from any of them, far narrower than the distance between them, can
// go unseen. Beyond two components a dew liquid is put to the same test.
// Where the vapour first meets two liquids at once (the vapour of a
// three-phase point), the dew point is that three-phase point: the liquid
// roots hold a second liquid whose dew pressure, equations and equal
// activities with the first are all within the residual. Of a binary the
// roots come from the starts; beyond two components, where the starts stop
// at the first stable liquid, from the trial of its stability test that
// did not run back into it, when that trial lies within 1e-6 of its tangent
// plane. A vapour given to fewer digits than the residual meets one liquid.
//
// Every point is checked at the end against its own equations, with γ of
// its liquid at its temperature (the model called afresh for a dew liquid;
// of a bubble point, the γ the model gave for the liquid as given at that
// temperature): |ln(y_i P) - ln(x_i γ_i P_i^sat)| for every component
// present, the computed phase summing to 1 in ln, and of two liquids
// |ln(x'_i γ'_i) - ln(x''_i γ''_i)|, all within SolverOptions::lnResidual.
// What fails that check, or has no solution, comes back as a reason, never
// as a number; the outcome says how the solver stopped, how many times it
// called the model and the final residual.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/miscibility.h"
#include "model/parameter_set.h"
#include "model/unifac.h"
#include "model/vapour_pressure.h"

namespace solvexa {

inline constexpr int kMaxEquilibriumComponents = 6;
inline constexpr double kLowestSearchTemperatureK = 100.0;
// The upper end of a temperature search when no component states its
// critical temperature.
inline constexpr double kUnknownCriticalSearchTemperatureK = 1000.0;

struct VleComponent {
  std::string name;                        // as messages name it
  VaporPressureCorrelation vaporPressure;  // must satisfy HasVaporPressure
  double criticalTemperatureK = 0.0;       // not a positive number: not known
};

// The components in order and their GroupCountMatrix (row i + 1 is
// components[i]), and the parameter set the model computes with.
struct VleMixture {
  GroupCountMatrix groups;
  std::vector<VleComponent> components;
  const ParameterSet* parameters = nullptr;  // nullptr: StandardParameters()
  // What is known of its pairs (ScreenPairsOf), for a run of many points of
  // the mixture; nullptr: looked up at each point. Either way the same.
  std::shared_ptr<const PairScreens> pairs;
};

// The screens of every pair of `mixture` (model/miscibility.h).
[[nodiscard]] std::shared_ptr<const PairScreens> ScreenPairsOf(const VleMixture& mixture);

// The set `mixture` computes with.
[[nodiscard]] const ParameterSet& ParametersOf(const VleMixture& mixture);

// Empty when the mixture can be used; else why not: no component or more than
// six, a matrix that does not match the list, a component without a usable
// vapour pressure (MissingVaporPressureText).
[[nodiscard]] std::string MixtureProblem(const VleMixture& mixture);

// Temperatures at which a component's vapour pressure was used outside the
// range of its correlation.
struct RangeExcursion {
  int component = 0;  // index into VleMixture::components
  double lowestK = 0.0;
  double highestK = 0.0;
};

// "the temperature 250 K is outside the range 272.04–562.16 K of the
// vapour-pressure data of benzene", or "temperatures 250–260 K are ..." for a
// span.
[[nodiscard]] std::string RangeExcursionText(const VleMixture& mixture,
                                             const RangeExcursion& excursion);

// Adds the excursions of `from` to `into`, one entry per component.
void MergeExcursions(std::vector<RangeExcursion>& into, std::span<const RangeExcursion> from);

// The stopping rules of the point calculations.
struct SolverOptions {
  double lnResidual = 1e-10;  // largest accepted residual of any equation, in ln
  double lnStep = 1e-13;      // a dew liquid has converged when no ln x_i moves more
  int maxIterations = 200;    // of one dew liquid
  // Whether what is known of the mixture's pairs (model/miscibility.h) may
  // stand in for the stability test and the search over dew liquids; false:
  // every liquid is tested.
  bool knownMiscibility = true;
};

// The two liquids of a three-phase point, in the component order.
struct CoexistingLiquids {
  std::vector<double> xFirst, xSecond;  // xFirst is poorer in component 1
  std::vector<double> gammaFirst, gammaSecond;
};

struct EquilibriumPoint {
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  // The liquid: as given for a bubble point; of a three-phase dew point, the
  // liquid richer in the component the vapour holds most of.
  std::vector<double> x;
  std::vector<double> y;  // vapour
  // γ in the liquid x; at a three-phase bubble point, of each component in
  // the liquid richer in it.
  std::vector<double> gamma;
  std::vector<double> vaporPressurePa;
  std::vector<RangeExcursion> excursions;
  // Set at a three-phase point: the liquid splits and both liquids are in
  // equilibrium with the vapour.
  std::optional<CoexistingLiquids> liquids;
  // The components present above their critical temperature at this point.
  std::vector<int> supercritical;
  // Whether the liquid (both liquids of a three-phase point) passed the
  // tangent-plane stability test; empty where it was not tested (the dew
  // liquid of a binary is the first liquid over all its roots instead).
  std::optional<bool> liquidStable;
};

// How a calculation ended, as teqp's equilibrium routines report it.
struct EquilibriumReport {
  enum class Stop {
    kConverged,      // within the residual
    kMaxIterations,  // ran out of iterations
    kNotFinite,      // the model or a correlation gave no number
    kNoRoot,         // no sign change in the search range
    kResidual,       // converged steps, but the equations miss the residual
    kBadInput,       // refused before any model call
  };
  Stop stop = Stop::kBadInput;
  int modelCalls = 0;     // UNIFAC evaluations of this calculation
  double residual = 0.0;  // the largest equation residual in ln of the point
};

// A point, or the reason there is none, and how the solver ended.
struct EquilibriumOutcome {
  std::optional<EquilibriumPoint> point;
  std::string reason;
  EquilibriumReport report;
};

// "the temperature 700 K is above the critical temperature 647.14 K of
// water: its vapour pressure is extrapolated" for component `component`.
[[nodiscard]] std::string SupercriticalText(const VleMixture& mixture, int component,
                                            double temperatureK);

// "the liquid splits into two liquids, x1 = 0.0007 and x1 = 0.9953, which
// boil together" (the first component's fractions, four decimals; all of
// them beyond two components).
[[nodiscard]] std::string CoexistingLiquidsText(const VleMixture& mixture,
                                                const CoexistingLiquids& liquids);

// Of a three-phase dew point: "the vapour first meets two liquids, x1 =
// 0.0007 and x1 = 0.9953, at their three-phase point", the fractions as
// CoexistingLiquidsText gives them.
[[nodiscard]] std::string FirstLiquidsText(const VleMixture& mixture,
                                           const CoexistingLiquids& liquids);

// K_i / K_j = γ_i P_i^sat / (γ_j P_j^sat), defined also where x_i or x_j is 0.
[[nodiscard]] double RelativeVolatility(const EquilibriumPoint& point, int i, int j);

// The four point calculations. `composition` holds one non-negative fraction
// per component (x for bubble points, y for dew points), normalised here;
// the temperature and pressure must be positive. Components at fraction 0
// take no part in the search range and come out at 0 in the other phase.
[[nodiscard]] EquilibriumOutcome BubblePressure(const VleMixture& mixture,
                                                std::span<const double> composition,
                                                double temperatureK,
                                                const SolverOptions& options = {});
[[nodiscard]] EquilibriumOutcome BubbleTemperature(const VleMixture& mixture,
                                                   std::span<const double> composition,
                                                   double pressurePa,
                                                   const SolverOptions& options = {});
[[nodiscard]] EquilibriumOutcome DewPressure(const VleMixture& mixture,
                                             std::span<const double> composition,
                                             double temperatureK,
                                             const SolverOptions& options = {});
[[nodiscard]] EquilibriumOutcome DewTemperature(const VleMixture& mixture,
                                                std::span<const double> composition,
                                                double pressurePa,
                                                const SolverOptions& options = {});

// ---- Binary mixtures -----------------------------------------------------

struct BinaryPoint {
  double x1 = 0.0;
  bool computed = false;
  int liquids = 0;  // 1, or 2 where x1 lies between the two liquids of a three-phase point
  double y1 = 0.0;
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  double relativeVolatility = 0.0;  // α12
  std::string reason;               // why not computed
};

// The three-phase point of a binary: its vapour and its two liquids.
struct ThreePhaseLine {
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  double y1 = 0.0;
  double x1First = 0.0;  // x1' < x1''
  double x1Second = 0.0;
};

struct BinaryCurve {
  std::vector<BinaryPoint> points;  // x1 = i / steps, i = 0..steps
  std::vector<RangeExcursion> excursions;
  int failed = 0;                            // points not computed
  std::optional<ThreePhaseLine> threePhase;  // where rows lie inside a split
  std::vector<int> supercritical;            // components above Tc at some row
};

// The Pxy curve at a temperature (bubble pressures) and the Txy curve at a
// pressure (bubble temperatures) of a two-component mixture; `steps` >= 1.
// Rows between the two liquids of a split give the three-phase point (T or
// P and its vapour y1) with liquids = 2.
[[nodiscard]] BinaryCurve IsothermalCurve(const VleMixture& mixture, double temperatureK,
                                          int steps);
[[nodiscard]] BinaryCurve IsobaricCurve(const VleMixture& mixture, double pressurePa, int steps);

// A heterogeneous azeotrope is the three-phase point of a liquid that splits
// into two: both liquids boil together, and their vapour lies between them.
enum class AzeotropeKind { kMinimumBoiling, kMaximumBoiling, kHeterogeneous };

// The word for a kind, as every program shows it: "minimum-boiling",
// "maximum-boiling", "heterogeneous".
[[nodiscard]] std::string_view AzeotropeKindName(AzeotropeKind kind);

struct Azeotrope {
  double x1 = 0.0;  // the azeotrope's composition (of a heterogeneous one, the vapour's y1)
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  AzeotropeKind kind = AzeotropeKind::kMinimumBoiling;
  // Of a heterogeneous azeotrope, x1' < x1'' of the two liquids.
  double liquidX1First = 0.0;
  double liquidX1Second = 0.0;
};

struct AzeotropeSearch {
  bool completed = false;             // false: see reason
  int modelCalls = 0;                 // of its bubble points (the liquid splits not counted)
  std::vector<Azeotrope> azeotropes;  // in ascending x1; empty: none
  std::vector<RangeExcursion> excursions;
  std::string reason;
};

// The azeotropes of a two-component mixture at a pressure or a temperature:
// ln α12 at the bubble point is taken on a grid of 200 steps in x1 (the ends
// at infinite dilution), each sign change is refined by Brent's method to
// 1e-12 in x1, and its kind follows from the direction of the change: α12
// falling through 1 as x1 grows means y1 - x1 turns from positive to
// negative, a minimum of the boiling temperature (a maximum of the
// pressure). An azeotrope tangent to α12 = 1 without crossing it, or two
// closer than the grid step, may go unseen.
//
// Each one found is checked against the liquid split at its temperature
// (model/liquid_split.h): a liquid between the two coexisting liquids is not
// stable, so no homogeneous azeotrope is reported there. In its place comes
// the three-phase point where the two liquids boil together, at the pressure
// (the temperature, solved for by Brent's method from a bracket stepped out
// from the homogeneous one) or at the temperature given; it is a
// heterogeneous azeotrope when its vapour lies between the two liquids, and
// otherwise the pair has no azeotrope there. Several homogeneous ones inside
// the same split give one three-phase point.
// What the azeotrope search's grid can miss, in words: "an azeotrope
// tangent to alpha12 = 1, or two closer than 0.005 in x1, can go unseen".
[[nodiscard]] std::string AzeotropeSearchLimitText();

[[nodiscard]] AzeotropeSearch AzeotropesAtPressure(const VleMixture& mixture, double pressurePa);
[[nodiscard]] AzeotropeSearch AzeotropesAtTemperature(const VleMixture& mixture,
                                                      double temperatureK);

}  // namespace solvexa
