// UnifacGamma() as it stood before its bookkeeping was cut down, kept word
// for word as the baseline the model benchmark and the instruction count
// compare the current model against. Not linked into the program.
#include "bench/unifac_baseline.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/parameter_tables.h"

namespace solvexa::bench {
namespace {

constexpr double kCombinatorialFactor = 5.0;  // half the coordination number 10
constexpr double kInfiniteDilution = 1e-120;  // stands in for x <= 0
constexpr double kOverflowResult = 1e100;     // gamma whose exponential overflows

// Grows `v` to at least n elements; never shrinks, so capacity is kept.
template <typename T>
T* Reserve(std::vector<T>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return v.data();
}

struct Workspace {
  std::vector<int> columnGroup;   // ng: index of the column's main group among those present
  std::vector<int> carried;       // nc x ng: columns component i carries, in order
  std::vector<int> carriedCount;  // nc
  std::vector<double> e;          // nc x ng: E_ik
  std::vector<double> theta;      // ng
  std::vector<double> psi;        // G x G, by main-group index
  std::vector<double> p;          // nc x G
  std::vector<double> s;          // G
  std::vector<double> logRatio;   // nc x G: ln(P / S) where component i carries the group
  std::vector<unsigned char> carriesGroup;  // nc x G
  std::vector<double> r, q, lnC, lnR;       // nc
};

// Steps 1 to 12. On success ws.lnC and ws.lnR hold the two parts for the nc
// components.
bool ComputeLogTerms(const GroupCountMatrix& groups, std::span<double> x, double temperatureK,
                     Workspace& ws) {
  const int nc = groups.Components();
  const int ng = groups.Columns();
  if (nc <= 0 || x.size() < static_cast<std::size_t>(nc)) return false;

  // Step 2, before anything can refuse the mixture: the caller's fractions
  // are replaced whatever the outcome.
  for (int i = 0; i < nc; ++i) {
    if (x[static_cast<std::size_t>(i)] <= 0.0) x[static_cast<std::size_t>(i)] = kInfiniteDilution;
  }

  if (ng <= 0) return false;
  if (!(temperatureK > 0.0) || !std::isfinite(temperatureK)) return false;
  const auto unc = static_cast<std::size_t>(nc);
  const auto ung = static_cast<std::size_t>(ng);

  // Main groups of the columns, numbered in order of first appearance.
  int groupOfMain[kMainGroupCount + 1];
  for (int& g : groupOfMain) g = -1;
  int mainOfGroup[kMainGroupCount];
  int* columnGroup = Reserve(ws.columnGroup, ung);
  int groupCount = 0;
  for (int k = 1; k <= ng; ++k) {
    const int subgroup = groups(0, k);
    if (subgroup < 1 || subgroup > kSubgroupCount) return false;
    const int main = SubgroupTable[static_cast<std::size_t>(subgroup)].MainGroup;
    if (main < 1 || main > kMainGroupCount) return false;  // a subgroup row without its main group
    if (groupOfMain[main] < 0) {
      mainOfGroup[groupCount] = main;
      groupOfMain[main] = groupCount++;
    }
    columnGroup[k - 1] = groupOfMain[main];
  }
  const auto uG = static_cast<std::size_t>(groupCount);

  double* r = Reserve(ws.r, unc);
  double* q = Reserve(ws.q, unc);
  double* e = Reserve(ws.e, unc * ung);
  int* carried = Reserve(ws.carried, unc * ung);
  int* carriedCount = Reserve(ws.carriedCount, unc);
  unsigned char* carriesGroup = Reserve(ws.carriesGroup, unc * uG);

  // Steps 5 and 7: r, q and E over the columns each component carries. A
  // column it does not carry adds nu R = +0 to a sum that starts at +0, which
  // changes nothing; its E_ik is never read.
  for (int i = 0; i < nc; ++i) {
    double ri = 0.0;
    double qi = 0.0;
    int count = 0;
    double* ei = e + static_cast<std::size_t>(i) * ung;
    int* carriedI = carried + static_cast<std::size_t>(i) * ung;
    unsigned char* carriesI = carriesGroup + static_cast<std::size_t>(i) * uG;
    for (std::size_t g = 0; g < uG; ++g) carriesI[g] = 0;
    for (int k = 1; k <= ng; ++k) {
      const std::int16_t count16 = groups(i + 1, k);
      if (count16 == 0) continue;
      const double nu = count16;
      const SubgroupRecord& sub = SubgroupTable[static_cast<std::size_t>(groups(0, k))];
      const double rk = sub.R;
      const double qk = sub.Q;
      ri += nu * rk;
      qi += nu * qk;
      ei[k - 1] = nu * qk;
      carriedI[count++] = k - 1;
      carriesI[columnGroup[k - 1]] = 1;
    }
    if (!(ri > 0.0) || !(qi > 0.0)) return false;
    r[i] = ri;
    q[i] = qi;
    carriedCount[i] = count;
  }

  // Step 6, once per pair of main groups present, stored by column:
  // psiByColumn[b * G + a] = Psi(a, b). Every cell without a parameter has
  // the same value, so its exponential is formed once.
  double* psiByColumn = Reserve(ws.psi, uG * uG);
  double noParameterPsi = -1.0;
  for (int a = 0; a < groupCount; ++a) {
    const auto& row = InteractionTable[static_cast<std::size_t>(mainOfGroup[a])];
    for (int b = 0; b < groupCount; ++b) {
      const float parameter = row[static_cast<std::size_t>(mainOfGroup[b])];
      const double parameterK = parameter;
      double value;
      if (parameterK == 0.0) {
        value = 1.0;  // exp(-0 / T) is exactly 1: the diagonal and the zero cells
      } else if (parameter == NoParameter) {
        if (noParameterPsi < 0.0) noParameterPsi = std::exp(-parameterK / temperatureK);
        value = noParameterPsi;
      } else {
        value = std::exp(-parameterK / temperatureK);
      }
      if (!std::isfinite(value)) return false;
      psiByColumn[static_cast<std::size_t>(b) * uG + static_cast<std::size_t>(a)] = value;
    }
  }

  // Step 8, once per main group, over the carried columns in order. The sums
  // of all main groups advance together, one carried column at a time; each
  // of them still adds its terms in column order.
  double* p = Reserve(ws.p, unc * uG);
  for (int i = 0; i < nc; ++i) {
    const double* ei = e + static_cast<std::size_t>(i) * ung;
    const int* carriedI = carried + static_cast<std::size_t>(i) * ung;
    const int count = carriedCount[i];
    double sums[kMainGroupCount];  // at most one main group per table row
    for (std::size_t a = 0; a < uG; ++a) sums[a] = 0.0;
    for (int c = 0; c < count; ++c) {
      const int m = carriedI[c];
      const double em = ei[m];
      const double* psiM = psiByColumn + static_cast<std::size_t>(columnGroup[m]) * uG;
      for (std::size_t a = 0; a < uG; ++a) sums[a] += em * psiM[a];
    }
    double* pi = p + static_cast<std::size_t>(i) * uG;
    for (std::size_t a = 0; a < uG; ++a) {
      if (!(sums[a] > 0.0) || !std::isfinite(sums[a])) return false;
      pi[a] = sums[a];
    }
  }

  // Step 9.
  double sumXR = 0.0;
  for (int j = 0; j < nc; ++j) sumXR += x[static_cast<std::size_t>(j)] * r[j];
  double sumXQ = 0.0;
  for (int j = 0; j < nc; ++j) sumXQ += x[static_cast<std::size_t>(j)] * q[j];
  if (!(sumXR > 0.0) || !std::isfinite(sumXR) || !(sumXQ > 0.0) || !std::isfinite(sumXQ)) {
    return false;
  }

  // Step 10: Theta per column, S per main group, each summed over j in order.
  double* theta = Reserve(ws.theta, ung);
  for (std::size_t k = 0; k < ung; ++k) theta[k] = 0.0;
  for (int j = 0; j < nc; ++j) {
    const double xj = x[static_cast<std::size_t>(j)];
    const double* ej = e + static_cast<std::size_t>(j) * ung;
    const int* carriedJ = carried + static_cast<std::size_t>(j) * ung;
    for (int c = 0; c < carriedCount[j]; ++c) {
      const int k = carriedJ[c];
      theta[k] += xj * ej[k];
    }
  }
  double* s = Reserve(ws.s, uG);
  for (std::size_t a = 0; a < uG; ++a) {
    double sum = 0.0;
    for (int j = 0; j < nc; ++j)
      sum += x[static_cast<std::size_t>(j)] * p[static_cast<std::size_t>(j) * uG + a];
    if (!(sum > 0.0) || !std::isfinite(sum)) return false;
    s[a] = sum;
  }

  // ln(P_ik / S_k) only where component i carries the main group.
  double* logRatio = Reserve(ws.logRatio, unc * uG);
  for (int i = 0; i < nc; ++i) {
    const std::size_t base = static_cast<std::size_t>(i) * uG;
    for (std::size_t a = 0; a < uG; ++a) {
      if (carriesGroup[base + a] != 0) logRatio[base + a] = std::log(p[base + a] / s[a]);
    }
  }

  // Steps 11 and 12.
  double* lnC = Reserve(ws.lnC, unc);
  double* lnR = Reserve(ws.lnR, unc);
  for (int i = 0; i < nc; ++i) {
    const double j = r[i] / sumXR;
    const double l = q[i] / sumXQ;
    lnC[i] = 1.0 - j + std::log(j) - kCombinatorialFactor * q[i] * (1.0 - j / l + std::log(j / l));

    const std::size_t base = static_cast<std::size_t>(i) * uG;
    const double* ei = e + static_cast<std::size_t>(i) * ung;
    double residual = 0.0;
    for (int k = 1; k <= ng; ++k) {
      const auto a = static_cast<std::size_t>(columnGroup[k - 1]);
      double term = theta[k - 1] * p[base + a] / s[a];
      if (groups(i + 1, k) != 0) term = term - ei[k - 1] * logRatio[base + a];
      residual -= term;
    }
    residual += q[i] * (1.0 - std::log(l));
    lnR[i] = residual;
    if (!std::isfinite(lnC[i]) || !std::isfinite(residual)) return false;
  }
  return true;
}

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

}  // namespace

bool UnifacGammaBaseline(const GroupCountMatrix& groups, std::span<double> moleFractions,
                         double temperatureK, std::span<double> results) {
  const int nc = groups.Components();
  if (nc <= 0 || results.size() < static_cast<std::size_t>(nc)) return false;
  Workspace& ws = ThreadWorkspace();
  if (!ComputeLogTerms(groups, moleFractions, temperatureK, ws)) return false;
  // Step 13.
  for (int i = 0; i < nc; ++i) {
    const double gamma =
        std::exp(ws.lnC[static_cast<std::size_t>(i)] + ws.lnR[static_cast<std::size_t>(i)]);
    results[static_cast<std::size_t>(i)] = std::isfinite(gamma) ? gamma : kOverflowResult;
  }
  return true;
}

}  // namespace solvexa::bench
