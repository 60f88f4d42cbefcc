// The UNIFAC steps written out plainly, one loop per step over every column:
// fresh vectors on each call and one exponential per pair of columns. It is
// the yardstick for UnifacGamma(): the benchmarks time both, and both they
// and the model tests require the two to agree to the last bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "model/parameter_set.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"

namespace solvexa::reference {

// Same arguments as UnifacGamma(). Returns false, writing no result, when a
// step meets r, q or P not positive, Psi not finite or a logarithm of
// something not positive.
inline bool UnifacGammaPlain(const ParameterSet& parameters, const GroupCountMatrix& groups,
                             std::span<double> x, double temperatureK, std::span<double> results) {
  // Step 1.
  const int nc = groups.Components();
  const int ng = groups.Columns();
  if (nc <= 0 || ng <= 0) return false;
  const auto unc = static_cast<std::size_t>(nc);
  const auto ung = static_cast<std::size_t>(ng);
  // Step 2.
  for (std::size_t i = 0; i < unc; ++i) {
    if (x[i] <= 0.0) x[i] = 1e-120;
  }
  // Step 3.
  std::vector<double> r(unc), q(unc), J(unc), L(unc), lnC(unc), lnR(unc);
  std::vector<int> main(ung);
  std::vector<double> theta(ung), S(ung);
  std::vector<double> psi(ung * ung);
  std::vector<double> E(unc * ung), P(unc * ung);
  auto nu = [&](std::size_t i, std::size_t k) {
    return static_cast<double>(groups(static_cast<int>(i + 1), static_cast<int>(k + 1)));
  };
  auto sub = [&](std::size_t k) -> const SubgroupParameters& {
    return parameters.subgroups[static_cast<std::size_t>(groups(0, static_cast<int>(k + 1)))];
  };
  // Step 4.
  for (std::size_t k = 0; k < ung; ++k) {
    const int number = groups(0, static_cast<int>(k + 1));
    if (number < 1 || number > kSubgroupCount) return false;
    main[k] = sub(k).mainGroup;
    if (main[k] < 1 || main[k] > kMainGroupCount) return false;
  }
  // Step 5.
  for (std::size_t i = 0; i < unc; ++i) {
    r[i] = 0.0;
    q[i] = 0.0;
    for (std::size_t k = 0; k < ung; ++k) {
      r[i] += nu(i, k) * sub(k).R;
      q[i] += nu(i, k) * sub(k).Q;
    }
    if (!(r[i] > 0.0) || !(q[i] > 0.0)) return false;
  }
  // Step 6.
  for (std::size_t k = 0; k < ung; ++k) {
    for (std::size_t m = 0; m < ung; ++m) {
      const double a =
          parameters
              .interaction[static_cast<std::size_t>(main[k])][static_cast<std::size_t>(main[m])];
      psi[k * ung + m] = std::exp(-a / temperatureK);
      if (!std::isfinite(psi[k * ung + m])) return false;
    }
  }
  // Step 7.
  for (std::size_t i = 0; i < unc; ++i) {
    for (std::size_t k = 0; k < ung; ++k) E[i * ung + k] = nu(i, k) * sub(k).Q;
  }
  // Step 8.
  for (std::size_t i = 0; i < unc; ++i) {
    for (std::size_t k = 0; k < ung; ++k) {
      double sum = 0.0;
      for (std::size_t m = 0; m < ung; ++m) sum += E[i * ung + m] * psi[k * ung + m];
      if (!(sum > 0.0)) return false;
      P[i * ung + k] = sum;
    }
  }
  // Step 9.
  double sumXR = 0.0;
  for (std::size_t j = 0; j < unc; ++j) sumXR += x[j] * r[j];
  for (std::size_t i = 0; i < unc; ++i) J[i] = r[i] / sumXR;
  double sumXQ = 0.0;
  for (std::size_t j = 0; j < unc; ++j) sumXQ += x[j] * q[j];
  for (std::size_t i = 0; i < unc; ++i) L[i] = q[i] / sumXQ;
  // Step 10.
  for (std::size_t k = 0; k < ung; ++k) {
    theta[k] = 0.0;
    S[k] = 0.0;
    for (std::size_t j = 0; j < unc; ++j) {
      theta[k] += x[j] * E[j * ung + k];
      S[k] += x[j] * P[j * ung + k];
    }
  }
  // Step 11.
  for (std::size_t i = 0; i < unc; ++i) {
    lnC[i] = 1.0 - J[i] + std::log(J[i]) - 5.0 * q[i] * (1.0 - J[i] / L[i] + std::log(J[i] / L[i]));
  }
  // Step 12.
  for (std::size_t i = 0; i < unc; ++i) {
    lnR[i] = 0.0;
    for (std::size_t k = 0; k < ung; ++k) {
      lnR[i] -= theta[k] * P[i * ung + k] / S[k] - E[i * ung + k] * std::log(P[i * ung + k] / S[k]);
    }
    lnR[i] += q[i] * (1.0 - std::log(L[i]));
    if (!std::isfinite(lnC[i]) || !std::isfinite(lnR[i])) return false;
  }
  // Step 13.
  for (std::size_t i = 0; i < unc; ++i) {
    const double gamma = std::exp(lnC[i] + lnR[i]);
    results[i] = std::isfinite(gamma) ? gamma : 1e100;
  }
  return true;
}

// The program's own table.
inline bool UnifacGammaPlain(const GroupCountMatrix& groups, std::span<double> x,
                             double temperatureK, std::span<double> results) {
  return UnifacGammaPlain(StandardParameters(), groups, x, temperatureK, results);
}

}  // namespace solvexa::reference
