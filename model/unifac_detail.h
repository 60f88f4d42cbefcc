// The two logarithmic parts of the UNIFAC activity coefficient, for callers
// that check the combinatorial and residual contributions separately (the
// tests); the program itself only needs UnifacGamma().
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

}  // namespace solvexa::detail
