// Vapour-liquid equilibrium at low pressure by the modified Raoult's law: an
// ideal vapour over a liquid whose activity coefficients come from UNIFAC,
//   y_i P = x_i γ_i(T, x) P_i^sat(T).
// Bubble and dew points of mixtures of one to six components, the binary
// Pxy and Txy curves, azeotropes and relative volatilities.
//
// Root finding. A temperature is searched between 100 K and the lowest
// critical temperature of the components present: the ends and a grid of 32
// steps even in 1/T locate the first sign change of ln P(T) - ln P from below,
// and Brent's method narrows it to 1e-10 K (so within 1e-9 K). A dew point
// iterates the liquid composition by Newton steps on x = G(x) with a
// difference Jacobian, damped to keep every fraction positive and falling
// back on direct substitution, until it moves less than 1e-13; the pressures
// follow from converged compositions to about 1e-14 relative. Where the
// liquid would split into two liquid phases (which this law does not look
// for), one vapour may be in equilibrium with more than one liquid; the dew
// point gives the one the iteration reaches from Raoult's law. What has no
// solution comes back as a reason, never as a number.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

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
};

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

struct EquilibriumPoint {
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  std::vector<double> x;  // liquid
  std::vector<double> y;  // vapour
  std::vector<double> gamma;
  std::vector<double> vaporPressurePa;
  std::vector<RangeExcursion> excursions;
};

// A point, or the reason there is none.
struct EquilibriumOutcome {
  std::optional<EquilibriumPoint> point;
  std::string reason;
};

// K_i / K_j = γ_i P_i^sat / (γ_j P_j^sat), defined also where x_i or x_j is 0.
[[nodiscard]] double RelativeVolatility(const EquilibriumPoint& point, int i, int j);

// The four point calculations. `composition` holds one non-negative fraction
// per component (x for bubble points, y for dew points), normalised here;
// the temperature and pressure must be positive. Components at fraction 0
// take no part in the search range and come out at 0 in the other phase.
[[nodiscard]] EquilibriumOutcome BubblePressure(const VleMixture& mixture,
                                                std::span<const double> composition,
                                                double temperatureK);
[[nodiscard]] EquilibriumOutcome BubbleTemperature(const VleMixture& mixture,
                                                   std::span<const double> composition,
                                                   double pressurePa);
[[nodiscard]] EquilibriumOutcome DewPressure(const VleMixture& mixture,
                                             std::span<const double> composition,
                                             double temperatureK);
[[nodiscard]] EquilibriumOutcome DewTemperature(const VleMixture& mixture,
                                                std::span<const double> composition,
                                                double pressurePa);

// ---- Binary mixtures -----------------------------------------------------

struct BinaryPoint {
  double x1 = 0.0;
  bool computed = false;
  double y1 = 0.0;
  double temperatureK = 0.0;
  double pressurePa = 0.0;
  double relativeVolatility = 0.0;  // α12
  std::string reason;               // why not computed
};

struct BinaryCurve {
  std::vector<BinaryPoint> points;  // x1 = i / steps, i = 0..steps
  std::vector<RangeExcursion> excursions;
  int failed = 0;  // points not computed
};

// The Pxy curve at a temperature (bubble pressures) and the Txy curve at a
// pressure (bubble temperatures) of a two-component mixture; `steps` >= 1.
[[nodiscard]] BinaryCurve IsothermalCurve(const VleMixture& mixture, double temperatureK,
                                          int steps);
[[nodiscard]] BinaryCurve IsobaricCurve(const VleMixture& mixture, double pressurePa, int steps);

// A heterogeneous azeotrope is the three-phase point of a liquid that splits
// into two: both liquids boil together, and their vapour lies between them.
enum class AzeotropeKind { kMinimumBoiling, kMaximumBoiling, kHeterogeneous };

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
[[nodiscard]] AzeotropeSearch AzeotropesAtPressure(const VleMixture& mixture, double pressurePa);
[[nodiscard]] AzeotropeSearch AzeotropesAtTemperature(const VleMixture& mixture,
                                                      double temperatureK);

}  // namespace solvexa
