// The two logarithmic parts of the UNIFAC activity coefficient and the
// interaction weights, for callers that check the model's steps separately
// (the tests); the program itself only needs UnifacGamma().
#pragma once

#include <span>

#include "model/unifac.h"

namespace solvexa::detail {

// lnGammaC[i - 1] and lnGammaR[i - 1] of component i, computed exactly as
// UnifacGamma() computes them before its final exponential (so that
// UnifacGamma gives exp(lnGammaC + lnGammaR)). Same arguments, replacement of
// non-positive mole fractions and failure decisions as UnifacGamma(); on
// failure neither output span is written.
[[nodiscard]] bool UnifacLogTerms(const GroupCountMatrix& groups, std::span<double> moleFractions,
                                  double temperatureK, std::span<double> lnGammaC,
                                  std::span<double> lnGammaR);
[[nodiscard]] bool UnifacLogTerms(const ParameterSet& parameters, const GroupCountMatrix& groups,
                                  std::span<double> moleFractions, double temperatureK,
                                  std::span<double> lnGammaC, std::span<double> lnGammaR);

// Psi(k, m) = exp(-a / T) of the main groups of subgroups `subgroupK` and
// `subgroupM`, as UnifacGamma() forms it for a mixture holding both; NaN
// for a subgroup outside the table, a temperature that is not positive, or
// a weight beyond the double range.
[[nodiscard]] double InteractionWeight(const ParameterSet& parameters, int subgroupK, int subgroupM,
                                       double temperatureK);

}  // namespace solvexa::detail
