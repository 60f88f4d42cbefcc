// The original UNIFAC model. One call forms, in this order:
//   the main group, R_k and Q_k of every column        (ReadColumns)
//   r_i, q_i, E_ik = nu_ik Q_k and Theta_k              (ComponentSums)
//   Psi(k, m) = exp(-a / T) per pair of main groups     (InteractionWeights)
//   P_ik = sum_m E_im Psi(k, m) and S_k                 (GroupSums)
//   ln(P_ik / S_k)                                      (LogRatios)
//   the residual sums, ln gamma C and ln gamma R        (FinalParts)
//   gamma_i = exp(ln gamma C + ln gamma R)              (UnifacGamma)
//
// The work is arranged so that it costs far less than the plain ng x ng
// evaluation without changing a single bit of the result:
//   - Psi(k, m) depends only on the main groups of k and m, so it is formed
//     once per pair of main groups present;
//   - P_ik, S_k and ln(P_ik / S_k) depend on column k only through its main
//     group, so they are formed once per main group;
//   - the sums for r_i, q_i, P_ik and Theta_k run only over the columns
//     component i carries: every skipped term is +0, and adding +0 to a sum
//     that starts at +0 changes nothing, so the remaining additions happen
//     in the same order and give the same bits;
//   - ln(P_ik / S_k) is only formed where component i carries the main
//     group; elsewhere the residual sum multiplies E_ik = +0 by 0 in its
//     place, and subtracting that +0 changes nothing.
// Every sum keeps its order, and every term its own order of operations.
//
// The arrays the last sums read hold the components side by side, so that
// those sums advance for all components at once, two at a time. The kernel
// is compiled for each component count from 1 to 6 and for any count, and
// its working arrays live in a per-thread workspace that only ever grows, so
// that repeated calls allocate nothing.
#include "model/unifac.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "model/parameter_set.h"
#include "model/parameter_tables.h"
#include "model/unifac_detail.h"

namespace solvexa {
namespace {

constexpr double kCombinatorialFactor = 5.0;  // half the coordination number 10
constexpr double kInfiniteDilution = 1e-120;  // stands in for x <= 0
constexpr double kOverflowResult = 1e100;     // gamma whose exponential overflows
constexpr double kLargest = std::numeric_limits<double>::max();

// Rounds n up to an even number: the component and main-group rows of the
// arrays below hold whole pairs, so that the loops over them advance two
// entries at a time with nothing left over. What a padding entry holds (left
// over from an earlier call) is never read as a result.
constexpr std::size_t EvenUp(std::size_t n) { return (n + 1) & ~std::size_t{1}; }

// The working arrays of one thread. Component-indexed arrays have room for
// `componentRoom` components, column-indexed ones for `columnRoom` columns;
// group-indexed ones need at most one entry per main group.
struct Workspace {
  std::size_t componentRoom = 0;
  std::size_t columnRoom = 0;
  std::vector<double> doubles;
  std::vector<int> ints;
  std::vector<std::uint64_t> masks;

  // Per column k.
  int* columnGroup = nullptr;  // index of the column's main group among those present
  double* columnR = nullptr;   // R_k
  double* columnQ = nullptr;   // Q_k
  double* theta = nullptr;     // Theta_k
  // Per component i.
  double* r = nullptr;
  double* q = nullptr;
  double* lnC = nullptr;
  double* lnR = nullptr;                   // EvenUp(nc): the residual sums
  int* carriedCount = nullptr;             // how many columns component i carries
  std::uint64_t* carriedGroups = nullptr;  // bit a: component i carries main group a
  // Component i's carried columns in column order, and their E_ik: row i of
  // ng entries.
  int* carriedColumn = nullptr;
  double* carriedE = nullptr;
  // Components side by side, rows of EvenUp(nc) entries: by column, e[k * n + i],
  // and by main group, p[a * n + i] and logRatio[a * n + i].
  double* e = nullptr;         // E_ik (+0 where i does not carry k)
  double* p = nullptr;         // P_ia
  double* logRatio = nullptr;  // ln(P_ia / S_a), or 0 where i carries no column of a
  // Main groups side by side, rows of EvenUp(G) entries.
  double s[EvenUp(kMainGroupCount)] = {};
  double psi[kMainGroupCount * EvenUp(kMainGroupCount)] = {};  // psi[b * n + a] = Psi(a, b)
};

// Makes room for nc components and ng columns; out of line, since a batch
// of calls only needs it for its first and its largest mixtures.
[[gnu::noinline]] void Grow(Workspace& ws, std::size_t nc, std::size_t ng) {
  const std::size_t components = EvenUp(std::max(nc, ws.componentRoom));
  const std::size_t columns = std::max(ng, ws.columnRoom);
  const std::size_t groups = std::min<std::size_t>(columns, kMainGroupCount);
  ws.doubles.assign(
      3 * columns + 4 * components + 2 * components * columns + 2 * groups * components, 0.0);
  ws.ints.assign(columns + components + components * columns, 0);
  ws.masks.assign(components, 0);
  double* d = ws.doubles.data();
  auto take = [&d](std::size_t n) {
    double* at = d;
    d += n;
    return at;
  };
  ws.columnR = take(columns);
  ws.columnQ = take(columns);
  ws.theta = take(columns);
  ws.r = take(components);
  ws.q = take(components);
  ws.lnC = take(components);
  ws.lnR = take(components);
  ws.carriedE = take(components * columns);
  ws.e = take(components * columns);
  ws.p = take(groups * components);
  ws.logRatio = take(groups * components);
  int* n = ws.ints.data();
  ws.columnGroup = n;
  ws.carriedCount = n + columns;
  ws.carriedColumn = n + columns + components;
  ws.carriedGroups = ws.masks.data();
  ws.componentRoom = components;
  ws.columnRoom = columns;
}

// The sizes of one mixture and the main groups present, numbered in order
// of first appearance among the columns.
struct Shape {
  std::size_t nc = 0;
  std::size_t ng = 0;
  std::size_t groupCount = 0;
  std::size_t componentRow = 0;  // EvenUp(nc)
  std::size_t groupRow = 0;      // EvenUp(groupCount)
  int mainOfGroup[kMainGroupCount];
};

// The steps below are inlined into each compiled form of the kernel
// (ComputeLogTerms), so that each form knows its component count.

// The main group, R and Q of every column. Refuses a subgroup number outside
// 1..84.
[[gnu::always_inline]] inline bool ReadColumns(const ParameterSet& parameters,
                                               const GroupCountMatrix& groups, Shape& shape,
                                               Workspace& ws) {
  constexpr std::uint8_t kAbsent = 0xff;
  std::uint8_t groupOfMain[kMainGroupCount + 1];
  std::memset(groupOfMain, kAbsent, sizeof groupOfMain);
  const std::int16_t* subgroups = groups.Row(0).data() + 1;
  int groupCount = 0;
  for (std::size_t k = 0; k < shape.ng; ++k) {
    const int subgroup = subgroups[k];
    if (!IsSubgroupNumber(subgroup)) return false;
    const SubgroupParameters& record = parameters.subgroups[static_cast<std::size_t>(subgroup)];
    const int main = record.mainGroup;
    if (main < 1 || main > kMainGroupCount) return false;
    if (groupOfMain[main] == kAbsent) {
      shape.mainOfGroup[groupCount] = main;
      groupOfMain[main] = static_cast<std::uint8_t>(groupCount++);
    }
    ws.columnGroup[k] = groupOfMain[main];
    ws.columnR[k] = record.R;
    ws.columnQ[k] = record.Q;
  }
  shape.groupCount = static_cast<std::size_t>(groupCount);
  shape.groupRow = EvenUp(shape.groupCount);
  return true;
}

// One component's r_i, q_i and E_ik, the columns it carries and their main
// groups, and its terms of Theta_k, each summed in order over the columns
// the component carries: a column it does not carry would add +0 to a sum
// that starts at +0, which changes nothing. q_i sums the very products E_ik.
// The first component starts every Theta_k at +0.
template <bool kFirst>
[[gnu::always_inline]] inline void ComponentRow(std::span<const std::int16_t> counts, std::size_t i,
                                                double xi, const Shape& shape, Workspace& ws) {
  const std::size_t ng = shape.ng;
  const std::size_t row = shape.componentRow;
  int* carriedColumn = ws.carriedColumn + i * ng;
  double* carriedE = ws.carriedE + i * ng;
  double* theta = ws.theta;
  double ri = 0.0;
  double qi = 0.0;
  int carried = 0;
  std::uint64_t carriedGroups = 0;
  for (std::size_t k = 0; k < ng; ++k) {
    if (counts[k] == 0) {
      ws.e[k * row + i] = 0.0;
      if (kFirst) theta[k] = 0.0;
      continue;
    }
    const double nu = counts[k];
    const double e = nu * ws.columnQ[k];
    ri += nu * ws.columnR[k];
    qi += e;
    ws.e[k * row + i] = e;
    theta[k] = (kFirst ? 0.0 : theta[k]) + xi * e;
    carriedColumn[carried] = static_cast<int>(k);
    carriedE[carried] = e;
    ++carried;
    carriedGroups |= std::uint64_t{1} << ws.columnGroup[k];
  }
  ws.r[i] = ri;
  ws.q[i] = qi;
  ws.carriedCount[i] = carried;
  ws.carriedGroups[i] = carriedGroups;
}

// ComponentRow for every component, and the sums of x r and x q over the
// components in order. Refuses a component with r <= 0 or q <= 0, and sums
// of x r or x q that are not positive and finite.
[[gnu::always_inline]] inline bool ComponentSums(const GroupCountMatrix& groups,
                                                 std::span<const double> x, const Shape& shape,
                                                 double& sumXR, double& sumXQ, Workspace& ws) {
  double xr = 0.0;
  double xq = 0.0;
  for (std::size_t i = 0; i < shape.nc; ++i) {
    const std::span<const std::int16_t> counts = groups.Row(static_cast<int>(i) + 1).subspan(1);
    if (i == 0) {
      ComponentRow<true>(counts, i, x[i], shape, ws);
    } else {
      ComponentRow<false>(counts, i, x[i], shape, ws);
    }
    const double ri = ws.r[i];
    const double qi = ws.q[i];
    if (!(ri > 0.0) || !(qi > 0.0)) return false;
    xr += x[i] * ri;
    xq += x[i] * qi;
  }
  sumXR = xr;
  sumXQ = xq;
  return xr > 0.0 && xr <= kLargest && xq > 0.0 && xq <= kLargest;
}

// Psi once per pair of main groups present, stored by column:
// psi[b * EvenUp(G) + a] = Psi(a, b). Every cell without a parameter has
// the same value, so its exponential is formed once. Refuses an exponential
// beyond the double range (below about 1 K).
[[gnu::always_inline]] inline bool InteractionWeights(const ParameterSet& parameters,
                                                      const Shape& shape, double temperatureK,
                                                      Workspace& ws) {
  const std::size_t groupCount = shape.groupCount;
  const std::size_t row = shape.groupRow;
  constexpr double kNoParameter = NoParameter;
  double noParameterPsi = -1.0;
  bool overflow = false;
  for (std::size_t a = 0; a < groupCount; ++a) {
    const auto& cells = parameters.interaction[static_cast<std::size_t>(shape.mainOfGroup[a])];
    double* psiA = ws.psi + a;
    for (std::size_t b = 0; b < groupCount; ++b) {
      const double parameter = cells[static_cast<std::size_t>(shape.mainOfGroup[b])];
      double value;
      if (parameter == 0.0) {
        value = 1.0;  // exp(-0 / T) is exactly 1: the diagonal and the zero cells
      } else if (parameter == kNoParameter) {
        if (noParameterPsi < 0.0) noParameterPsi = std::exp(-parameter / temperatureK);
        value = noParameterPsi;
      } else {
        value = std::exp(-parameter / temperatureK);
        overflow |= value > kLargest;
      }
      psiA[b * row] = value;
    }
  }
  return !overflow;
}

// P_ia for every component and main group present, each summed over the
// component's carried columns in order; the sums of all main groups advance
// together, one carried column at a time. Then S_a, summed over the
// components in order. Refuses a P that is not positive or an S that is not
// positive and finite (an overflowing P makes its S infinite).
//
// P starts from its first term rather than from +0 + that term: the two
// differ only when the first term is -0, and then only in the sign of a sum
// that ends at zero, which is refused either way.
[[gnu::always_inline]] inline bool GroupSums(std::span<const double> x, const Shape& shape,
                                             Workspace& ws) {
  const std::size_t nc = shape.nc;
  const std::size_t ng = shape.ng;
  const std::size_t groupCount = shape.groupCount;
  const std::size_t groupRow = shape.groupRow;
  const std::size_t componentRow = shape.componentRow;
  double* s = ws.s;
  std::fill_n(s, groupRow, 0.0);
  double smallestP = kLargest;
  for (std::size_t i = 0; i < nc; ++i) {
    const int* carriedColumn = ws.carriedColumn + i * ng;
    const double* carriedE = ws.carriedE + i * ng;
    const int carried = ws.carriedCount[i];
    auto psiOf = [&](int c) {
      return ws.psi + static_cast<std::size_t>(ws.columnGroup[carriedColumn[c]]) * groupRow;
    };
    double sums[EvenUp(kMainGroupCount)];
    const double e0 = carriedE[0];
    const double* psi0 = psiOf(0);
#pragma omp simd
    for (std::size_t a = 0; a < groupRow; ++a) sums[a] = e0 * psi0[a];
    for (int c = 1; c < carried; ++c) {
      const double em = carriedE[c];
      const double* psiM = psiOf(c);
#pragma omp simd
      for (std::size_t a = 0; a < groupRow; ++a) sums[a] += em * psiM[a];
    }
    const double xi = x[i];
#pragma omp simd
    for (std::size_t a = 0; a < groupRow; ++a) s[a] += xi * sums[a];
    for (std::size_t a = 0; a < groupCount; ++a) {
      smallestP = std::min(smallestP, sums[a]);
      ws.p[a * componentRow + i] = sums[a];
    }
  }
  // A P that is NaN escapes the minimum but makes its S NaN.
  double smallestS = kLargest;
  double largestS = 0.0;
  for (std::size_t a = 0; a < groupCount; ++a) {
    smallestS = std::min(smallestS, s[a]);
    largestS = std::max(largestS, s[a]);
  }
  return smallestP > 0.0 && smallestS > 0.0 && largestS <= kLargest;
}

// ln(P_ia / S_a) where component i carries main group a, 0 elsewhere.
[[gnu::always_inline]] inline void LogRatios(const Shape& shape, Workspace& ws) {
  const std::size_t nc = shape.nc;
  const std::size_t row = shape.componentRow;
  std::fill_n(ws.logRatio, shape.groupCount * row, 0.0);
  for (std::size_t i = 0; i < nc; ++i) {
    for (std::uint64_t bits = ws.carriedGroups[i]; bits != 0; bits &= bits - 1) {
      const auto a = static_cast<std::size_t>(std::countr_zero(bits));
      ws.logRatio[a * row + i] = std::log(ws.p[a * row + i] / ws.s[a]);
    }
  }
}

// The combinatorial part from J_i = r_i / sum x r and L_i = q_i / sum x q,
// and the residual part
//   q_i (1 - ln L_i) - sum_k [ Theta_k P_ik / S_k - E_ik ln(P_ik / S_k) ],
// the sum running over the columns in order for all components at once.
// Refuses a part that is not finite.
[[gnu::always_inline]] inline bool FinalParts(const Shape& shape, double sumXR, double sumXQ,
                                              Workspace& ws) {
  const std::size_t nc = shape.nc;
  const std::size_t ng = shape.ng;
  const std::size_t row = shape.componentRow;
  double* residual = ws.lnR;
  auto column = [&](std::size_t k, auto add) {
    const double thetaK = ws.theta[k];
    const auto a = static_cast<std::size_t>(ws.columnGroup[k]);
    const double sA = ws.s[a];
    const double* pa = ws.p + a * row;
    const double* logRatioA = ws.logRatio + a * row;
    const double* ek = ws.e + k * row;
#pragma omp simd
    for (std::size_t i = 0; i < row; ++i) {
      add(residual[i], thetaK * pa[i] / sA - ek[i] * logRatioA[i]);
    }
  };
  // 0 - t rather than -t: a first term of +0 leaves +0.
  column(0, [](double& sum, double term) { sum = 0.0 - term; });
  for (std::size_t k = 1; k < ng; ++k) column(k, [](double& sum, double term) { sum -= term; });
  bool finite = true;
  for (std::size_t i = 0; i < nc; ++i) {
    const double qi = ws.q[i];
    const double j = ws.r[i] / sumXR;
    const double l = qi / sumXQ;
    const double lnC =
        1.0 - j + std::log(j) - kCombinatorialFactor * qi * (1.0 - j / l + std::log(j / l));
    const double lnR = residual[i] + qi * (1.0 - std::log(l));
    ws.lnC[i] = lnC;
    ws.lnR[i] = lnR;
    finite &= std::isfinite(lnC) && std::isfinite(lnR);
  }
  return finite;
}

// On success ws.lnC and ws.lnR hold the two parts for the nc components.
// kComponents, when not 0, is the number of components: compiled for each
// of the usual counts, the loops over components are laid out in full.
template <std::size_t kComponents>
[[gnu::noinline]] bool ComputeLogTerms(const ParameterSet& parameters,
                                       const GroupCountMatrix& groups, std::span<double> x,
                                       double temperatureK, Workspace& ws) {
  const int components = groups.Components();
  const int columns = groups.Columns();
  if (components <= 0 || x.size() < static_cast<std::size_t>(components)) return false;
  // Before anything can refuse the mixture: the caller's fractions are
  // replaced whatever the outcome.
  for (double& xi : x.first(static_cast<std::size_t>(components))) {
    if (xi <= 0.0) xi = kInfiniteDilution;
  }
  if (columns <= 0) return false;
  if (!(temperatureK > 0.0 && temperatureK <= kLargest)) return false;
  Shape shape;
  shape.nc = kComponents != 0 ? kComponents : static_cast<std::size_t>(components);
  shape.ng = static_cast<std::size_t>(columns);
  shape.componentRow = EvenUp(shape.nc);
  if (shape.nc > ws.componentRoom || shape.ng > ws.columnRoom) Grow(ws, shape.nc, shape.ng);

  double sumXR = 0.0;
  double sumXQ = 0.0;
  if (!ReadColumns(parameters, groups, shape, ws) ||
      !ComponentSums(groups, x, shape, sumXR, sumXQ, ws) ||
      !InteractionWeights(parameters, shape, temperatureK, ws) || !GroupSums(x, shape, ws)) {
    return false;
  }
  LogRatios(shape, ws);
  return FinalParts(shape, sumXR, sumXQ, ws);
}

Workspace& ThreadWorkspace() {
  thread_local Workspace workspace;
  return workspace;
}

// ComputeLogTerms compiled for nc components: 1 to 6 (as many as a mixture
// of the window program holds) each on their own, any other count in general.
bool ComputeLogTermsFor(const ParameterSet& parameters, std::size_t nc,
                        const GroupCountMatrix& groups, std::span<double> x, double temperatureK,
                        Workspace& ws) {
  switch (nc) {
    case 1:
      return ComputeLogTerms<1>(parameters, groups, x, temperatureK, ws);
    case 2:
      return ComputeLogTerms<2>(parameters, groups, x, temperatureK, ws);
    case 3:
      return ComputeLogTerms<3>(parameters, groups, x, temperatureK, ws);
    case 4:
      return ComputeLogTerms<4>(parameters, groups, x, temperatureK, ws);
    case 5:
      return ComputeLogTerms<5>(parameters, groups, x, temperatureK, ws);
    case 6:
      return ComputeLogTerms<6>(parameters, groups, x, temperatureK, ws);
    default:
      return ComputeLogTerms<0>(parameters, groups, x, temperatureK, ws);
  }
}

}  // namespace

bool UnifacGamma(const ParameterSet& parameters, const GroupCountMatrix& groups,
                 std::span<double> moleFractions, double temperatureK, std::span<double> results) {
  const int nc = groups.Components();
  if (nc <= 0 || results.size() < static_cast<std::size_t>(nc)) return false;
  Workspace& ws = ThreadWorkspace();
  if (!ComputeLogTermsFor(parameters, static_cast<std::size_t>(nc), groups, moleFractions,
                          temperatureK, ws)) {
    return false;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(nc); ++i) {
    const double gamma = std::exp(ws.lnC[i] + ws.lnR[i]);
    results[i] = std::isfinite(gamma) ? gamma : kOverflowResult;
  }
  return true;
}

bool UnifacGamma(const GroupCountMatrix& groups, std::span<double> moleFractions,
                 double temperatureK, std::span<double> results) {
  return UnifacGamma(StandardParameters(), groups, moleFractions, temperatureK, results);
}

namespace detail {

bool UnifacLogTerms(const ParameterSet& parameters, const GroupCountMatrix& groups,
                    std::span<double> moleFractions, double temperatureK,
                    std::span<double> lnGammaC, std::span<double> lnGammaR) {
  const int nc = groups.Components();
  if (nc <= 0 || lnGammaC.size() < static_cast<std::size_t>(nc) ||
      lnGammaR.size() < static_cast<std::size_t>(nc)) {
    return false;
  }
  Workspace& ws = ThreadWorkspace();
  if (!ComputeLogTermsFor(parameters, static_cast<std::size_t>(nc), groups, moleFractions,
                          temperatureK, ws)) {
    return false;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(nc); ++i) {
    lnGammaC[i] = ws.lnC[i];
    lnGammaR[i] = ws.lnR[i];
  }
  return true;
}

bool UnifacLogTerms(const GroupCountMatrix& groups, std::span<double> moleFractions,
                    double temperatureK, std::span<double> lnGammaC, std::span<double> lnGammaR) {
  return UnifacLogTerms(StandardParameters(), groups, moleFractions, temperatureK, lnGammaC,
                        lnGammaR);
}

double InteractionWeight(const ParameterSet& parameters, int subgroupK, int subgroupM,
                         double temperatureK) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  if (!IsSubgroupNumber(subgroupK) || !IsSubgroupNumber(subgroupM)) return kNaN;
  if (!(temperatureK > 0.0 && temperatureK <= kLargest)) return kNaN;
  // The two main groups as a mixture of both would number them.
  Shape shape;
  shape.mainOfGroup[0] = parameters.subgroups[static_cast<std::size_t>(subgroupK)].mainGroup;
  shape.mainOfGroup[1] = parameters.subgroups[static_cast<std::size_t>(subgroupM)].mainGroup;
  shape.groupCount = 2;
  shape.groupRow = EvenUp(shape.groupCount);
  Workspace& ws = ThreadWorkspace();
  if (!InteractionWeights(parameters, shape, temperatureK, ws)) return kNaN;
  return ws.psi[shape.groupRow];  // psi[b * row + a] = Psi(a, b), here Psi(0, 1)
}

}  // namespace detail
}  // namespace solvexa
