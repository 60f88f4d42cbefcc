// Activity coefficients across a composition range and across temperature:
// the curves of a binary mixture, the triangular grid of a ternary one, a
// section through a larger mixture in which two or three components vary
// and the others keep their mole fractions, and the values at infinite
// dilution against temperature. Every point is one call of UnifacGamma() on
// exactly the fractions the point reports, with the parameter set given
// (the program's own table unless another is), so each result equals the
// single-point calculation of the same mixture to the last bit.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "model/parameter_set.h"
#include "model/unifac.h"

namespace solvexa {

// One composition and what the model gives there.
struct MixturePoint {
  std::vector<double> x;  // mole fractions of all components, as computed from the grid
  bool computed = false;  // false: the model refused the point; the vectors below are empty
  std::vector<double> gamma;
  std::vector<double> lnGamma;  // std::log of each gamma
  double gERT = 0.0;            // gE/RT = sum of x_i ln gamma_i over the grid fractions
};

// The model at one composition: `x` is copied, so the model's replacement of
// a zero fraction by 1e-120 stays out of MixturePoint::x, and a zero x_i adds
// nothing to gE/RT.
[[nodiscard]] MixturePoint ComputePoint(const GroupCountMatrix& groups, std::span<const double> x,
                                        double temperatureK,
                                        const ParameterSet& parameters = StandardParameters());

// A section of the mixture: the components `varied` (2 or 3 distinct
// indices, 0-based) run over their composition range; every other component
// i keeps baseFractions[i]. The varied ones share what the others leave,
// share = 1 - sum of the other base fractions (exactly 1 when all vary); a
// point with varied fractions t (summing to 1 among themselves) has
// x[varied[a]] = share * t[a].
//
// Two varied: steps + 1 points, t0 = i / steps, t1 = 1 - t0, i = 0..steps.
// Three varied: the triangular grid t0 = i / steps, t1 = j / steps,
// t2 = (steps - i - j) / steps, each from its integers so that none comes out
// negative, i ascending and, within it, j ascending.
struct Section {
  std::vector<int> varied;
  std::vector<double> baseFractions;  // one per component; ignored where it varies
};

enum class SectionStatus {
  kOk,
  kBadVaried,     // not 2 or 3 distinct indices of components of the matrix
  kBadFractions,  // baseFractions of the wrong size, negative, or not finite
  kNoShare,       // the fixed components leave nothing (share <= 0) for the varied ones
  kBadSteps,      // steps < 1
};

// The fraction left to the varied components, or the reason there is none.
[[nodiscard]] SectionStatus SectionShare(const GroupCountMatrix& groups, const Section& section,
                                         double& share);

// Hands every point of the section to `visit` in grid order, one at a time
// (for output that streams); returns the status, visiting nothing unless it
// is kOk.
[[nodiscard]] SectionStatus VisitSection(const GroupCountMatrix& groups, const Section& section,
                                         double temperatureK, int steps,
                                         const std::function<void(const MixturePoint&)>& visit,
                                         const ParameterSet& parameters = StandardParameters());

// Every point of the section in grid order; an empty vector unless the
// status is kOk.
[[nodiscard]] std::vector<MixturePoint> SweepSection(
    const GroupCountMatrix& groups, const Section& section, double temperatureK, int steps,
    SectionStatus& status, const ParameterSet& parameters = StandardParameters());

// The whole mixture of a two- or three-component matrix (all vary).
[[nodiscard]] std::vector<MixturePoint> SweepComposition(
    const GroupCountMatrix& groups, double temperatureK, int steps,
    const ParameterSet& parameters = StandardParameters());

// The two varied components of a two-component section at infinite
// dilution: gamma of varied[0] where t0 = 0 and of varied[1] where t0 = 1,
// the end points of SweepSection. std::nullopt where the model refuses.
struct InfiniteDilution {
  std::optional<double> first;
  std::optional<double> second;
};
[[nodiscard]] InfiniteDilution InfiniteDilutionOf(
    const GroupCountMatrix& groups, const Section& section, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

// InfiniteDilutionOf at each temperature, in order.
struct TemperaturePoint {
  double temperatureK = 0.0;
  InfiniteDilution values;
};
[[nodiscard]] std::vector<TemperaturePoint> SweepTemperature(
    const GroupCountMatrix& groups, const Section& section, std::span<const double> temperaturesK,
    const ParameterSet& parameters = StandardParameters());

// The Section in which every component of a two- or three-component matrix
// varies.
[[nodiscard]] Section WholeMixture(int components);

}  // namespace solvexa
