// Independent checks of liquid-liquid results, straight from the model: ln
// activities, the tangent-plane distance, the equal-activity residual of two
// liquids, and the two liquids of a binary solved directly by Newton's
// method on both equal-activity equations from a start the test gives.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/unifac.h"

namespace solvexa::liquidtest {

// ln(x_i γ_i) of the liquid x at T (NaN entries when the model fails).
inline std::vector<double> LnActivities(const GroupCountMatrix& groups, std::span<const double> x,
                                        double temperatureK) {
  std::vector<double> fractions(x.begin(), x.end());
  std::vector<double> gamma(x.size());
  std::vector<double> out(x.size(), std::numeric_limits<double>::quiet_NaN());
  if (!UnifacGamma(groups, fractions, temperatureK, gamma)) return out;
  for (std::size_t i = 0; i < x.size(); ++i) out[i] = std::log(x[i]) + std::log(gamma[i]);
  return out;
}

// Σ w_i (ln w_i γ_i(w) - ln x_i γ_i(x)) over the components of w present.
inline double TangentPlaneDistance(const GroupCountMatrix& groups, std::span<const double> x,
                                   std::span<const double> w, double temperatureK) {
  const std::vector<double> ax = LnActivities(groups, x, temperatureK);
  const std::vector<double> aw = LnActivities(groups, w, temperatureK);
  double tpd = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (w[i] > 0) tpd += w[i] * (aw[i] - ax[i]);
  }
  return tpd;
}

// max |ln(a'_i) - ln(a''_i)| over the components present in either liquid.
inline double ActivityResidual(const GroupCountMatrix& groups, std::span<const double> first,
                               std::span<const double> second, double temperatureK) {
  const std::vector<double> a = LnActivities(groups, first, temperatureK);
  const std::vector<double> b = LnActivities(groups, second, temperatureK);
  double worst = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] > 0 || second[i] > 0) worst = std::max(worst, std::fabs(a[i] - b[i]));
  }
  return worst;
}

// x1' < x1'' of a binary's two liquids at T by Newton's method in (ln x1',
// ln x1'') from (start1, start2); empty when it
// does not converge or collapses to one liquid. The residual is taken to
// 1e-11: 1 - x of a liquid nearly pure in component 1 holds no more.
inline std::optional<std::pair<double, double>> SolveBinaryLiquids(const GroupCountMatrix& groups,
                                                                   double temperatureK,
                                                                   double start1, double start2) {
  auto residual = [&](double p, double q, double r[2]) {
    const double a[2] = {p, 1 - p};
    const double b[2] = {q, 1 - q};
    const std::vector<double> la = LnActivities(groups, a, temperatureK);
    const std::vector<double> lb = LnActivities(groups, b, temperatureK);
    r[0] = la[0] - lb[0];
    r[1] = la[1] - lb[1];
  };
  double p = start1;
  double q = start2;
  for (int k = 0; k < 100; ++k) {
    double r[2];
    residual(p, q, r);
    if (!std::isfinite(r[0]) || !std::isfinite(r[1])) return std::nullopt;
    if (std::max(std::fabs(r[0]), std::fabs(r[1])) < 1e-11) {
      if (std::fabs(std::log(p / q)) < 1e-6) return std::nullopt;
      return std::make_pair(std::min(p, q), std::max(p, q));
    }
    // Derivatives in x1 of each liquid, by central differences.
    const double hp = 1e-7 * std::min(p, 1 - p);
    const double hq = 1e-7 * std::min(q, 1 - q);
    double rp1[2], rp2[2], rq1[2], rq2[2];
    residual(p + hp, q, rp1);
    residual(p - hp, q, rp2);
    residual(p, q + hq, rq1);
    residual(p, q - hq, rq2);
    const double j11 = (rp1[0] - rp2[0]) / (2 * hp), j21 = (rp1[1] - rp2[1]) / (2 * hp);
    const double j12 = (rq1[0] - rq2[0]) / (2 * hq), j22 = (rq1[1] - rq2[1]) / (2 * hq);
    const double det = j11 * j22 - j12 * j21;
    double dp = -(j22 * r[0] - j12 * r[1]) / det;
    double dq = -(j11 * r[1] - j21 * r[0]) / det;
    // Keep both inside (0, 1): at most halfway to either end.
    const double scale = std::min({1.0, dp < 0 ? 0.5 * p / -dp : 0.5 * (1 - p) / dp,
                                   dq < 0 ? 0.5 * q / -dq : 0.5 * (1 - q) / dq});
    p += scale * dp;
    q += scale * dq;
  }
  return std::nullopt;
}

}  // namespace solvexa::liquidtest
