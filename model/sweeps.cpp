// Composition and temperature sweeps over UnifacGamma().
#include "model/sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace solvexa {
namespace {

// Evaluates the activity-coefficient model along a line or triangular grid of compositions, and at
// the two dilute ends of a line for a list of temperatures. VisitSection and InfiniteDilutionOf
// first have SectionShare check the section, because FillFractions indexes with the varied
// components unchecked. FillFractions then builds each composition in a reused buffer and
// ComputePoint turns it into a point that owns its data. SweepSection is VisitSection with a
// visitor that collects the points.
std::size_t Size(int n) { return static_cast<std::size_t>(n); }

// The full fractions of a point whose varied components have the local
// fractions t (one per varied component).
void FillFractions(const Section& section, double share, std::span<const double> t,
                   std::vector<double>& x) {
  // Restarting from the base clears what the last point left in the buffer. Base {0.2, 0, 0} with
  // components 1 and 2 varied, share 0.8 and t = {0.25, 0.75} gives {0.2, 0.2, 0.6}.
  x.assign(section.baseFractions.begin(), section.baseFractions.end());
  for (std::size_t a = 0; a < section.varied.size(); ++a) {
    x[Size(section.varied[a])] = share * t[a];  // share is exactly 1 when all vary
  }
}

}  // namespace

MixturePoint ComputePoint(const GroupCountMatrix& groups, std::span<const double> x,
                          double temperatureK, const ParameterSet& parameters) {
  MixturePoint point;
  point.x.assign(x.begin(), x.end());
  std::vector<double> modelX(x.begin(), x.end());
  std::vector<double> gamma(x.size(), 0.0);
  // The size test comes first, so a mismatched composition never reaches the model. A refused
  // point still carries its x.
  if (x.size() != Size(groups.Components()) ||
      !UnifacGamma(parameters, groups, modelX, temperatureK, gamma)) {
    return point;
  }
  point.computed = true;
  point.lnGamma.resize(gamma.size());
  double gERT = 0.0;
  for (std::size_t i = 0; i < gamma.size(); ++i) {
    point.lnGamma[i] = std::log(gamma[i]);
    // Reads the caller's x, not modelX, which the model may have changed. Skipping zeros also
    // keeps 0 times an infinite logarithm from making the sum NaN.
    if (x[i] != 0.0) gERT += x[i] * point.lnGamma[i];
  }
  point.gamma = std::move(gamma);
  point.gERT = gERT;
  return point;
}

SectionStatus SectionShare(const GroupCountMatrix& groups, const Section& section, double& share) {
  const int nc = groups.Components();
  const std::size_t nv = section.varied.size();
  if (nv != 2 && nv != 3) return SectionStatus::kBadVaried;
  std::vector<bool> isVaried(Size(nc), false);
  for (const int v : section.varied) {
    // The range is tested before isVaried is indexed; a repeated index is caught by the flag its
    // first occurrence set.
    if (v < 0 || v >= nc || isVaried[Size(v)]) return SectionStatus::kBadVaried;
    isVaried[Size(v)] = true;
  }
  if (section.baseFractions.size() != Size(nc)) return SectionStatus::kBadFractions;
  double fixed = 0.0;
  for (int i = 0; i < nc; ++i) {
    // A varied component's base fraction is not even checked, since FillFractions overwrites it.
    if (isVaried[Size(i)]) continue;
    const double z = section.baseFractions[Size(i)];
    if (!std::isfinite(z) || z < 0) return SectionStatus::kBadFractions;
    fixed += z;
  }
  share = 1.0 - fixed;
  // Two fixed fractions of 0.5 leave 0 and are refused. share has been written by then, so callers
  // must go by the status.
  if (!(share > 0)) return SectionStatus::kNoShare;
  return SectionStatus::kOk;
}

SectionStatus VisitSection(const GroupCountMatrix& groups, const Section& section,
                           double temperatureK, int steps,
                           const std::function<void(const MixturePoint&)>& visit,
                           const ParameterSet& parameters) {
  double share = 0.0;
  if (const SectionStatus status = SectionShare(groups, section, share);
      status != SectionStatus::kOk) {
    return status;
  }
  if (steps < 1) return SectionStatus::kBadSteps;
  // A double, so that i / n below is not an integer division.
  const double n = steps;
  std::vector<double> x;
  if (section.varied.size() == 2) {
    for (int i = 0; i <= steps; ++i) {
      const double t0 = i / n;
      const double t[2] = {t0, 1.0 - t0};
      FillFractions(section, share, t, x);
      visit(ComputePoint(groups, x, temperatureK, parameters));
    }
  } else {
    for (int i = 0; i <= steps; ++i) {
      // j stops at steps - i, which keeps the third fraction at or above 0. The grid has (steps +
      // 1)(steps + 2) / 2 points: 6 for steps = 2, from (0, 0, 1) to (1, 0, 0).
      for (int j = 0; j <= steps - i; ++j) {
        const double t[3] = {i / n, j / n, (steps - i - j) / n};
        FillFractions(section, share, t, x);
        visit(ComputePoint(groups, x, temperatureK, parameters));
      }
    }
  }
  return SectionStatus::kOk;
}

std::vector<MixturePoint> SweepSection(const GroupCountMatrix& groups, const Section& section,
                                       double temperatureK, int steps, SectionStatus& status,
                                       const ParameterSet& parameters) {
  std::vector<MixturePoint> points;
  status = VisitSection(
      groups, section, temperatureK, steps,
      [&points](const MixturePoint& p) { points.push_back(p); }, parameters);
  return points;
}

Section WholeMixture(int components) {
  Section section;
  for (int i = 0; i < components; ++i) section.varied.push_back(i);
  // The zeros are placeholders, but SectionShare requires one entry per component.
  section.baseFractions.assign(Size(std::max(components, 0)), 0.0);
  return section;
}

std::vector<MixturePoint> SweepComposition(const GroupCountMatrix& groups, double temperatureK,
                                           int steps, const ParameterSet& parameters) {
  // The status is dropped here: a matrix without two or three components, or steps below 1, shows
  // only as an empty vector.
  SectionStatus status = SectionStatus::kOk;
  return SweepSection(groups, WholeMixture(groups.Components()), temperatureK, steps, status,
                      parameters);
}

InfiniteDilution InfiniteDilutionOf(const GroupCountMatrix& groups, const Section& section,
                                    double temperatureK, const ParameterSet& parameters) {
  InfiniteDilution result;
  double share = 0.0;
  // SectionShare also accepts three varied components, so the count is tested separately.
  if (section.varied.size() != 2 || SectionShare(groups, section, share) != SectionStatus::kOk) {
    return result;
  }
  std::vector<double> x;
  const double firstDilute[2] = {0.0, 1.0};
  FillFractions(section, share, firstDilute, x);
  // The two ends are evaluated independently, so a refusal at one leaves the other's value in
  // place.
  if (const MixturePoint p = ComputePoint(groups, x, temperatureK, parameters); p.computed)
    result.first = p.gamma[Size(section.varied[0])];
  const double secondDilute[2] = {1.0, 1.0 - 1.0};
  FillFractions(section, share, secondDilute, x);
  if (const MixturePoint p = ComputePoint(groups, x, temperatureK, parameters); p.computed)
    result.second = p.gamma[Size(section.varied[1])];
  return result;
}

std::vector<TemperaturePoint> SweepTemperature(const GroupCountMatrix& groups,
                                               const Section& section,
                                               std::span<const double> temperaturesK,
                                               const ParameterSet& parameters) {
  std::vector<TemperaturePoint> points;
  points.reserve(temperaturesK.size());
  for (const double t : temperaturesK) {
    // A section that is refused still gives one entry per temperature, with both values empty.
    points.push_back({t, InfiniteDilutionOf(groups, section, t, parameters)});
  }
  return points;
}

}  // namespace solvexa
