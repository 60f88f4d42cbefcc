// What is known of a mixture's liquid before any point is computed: the
// temperatures at which each pair of its components mixes at every
// composition. A liquid of such pairs needs no stability test of its own at
// those temperatures, and a vapour over it has one dew liquid.
//
// A pair mixes at every composition at T when its thermodynamic factor
// Γ = d ln a1 / d ln x1 is positive at every x1 (the Gibbs energy of mixing
// is then convex, and no two liquids have a common tangent). The pair is
// screened at kScreenTemperatures + 1 temperatures even in 1/T from
// kScreenLowestK to its screen's ceiling (the higher critical temperature of
// the two, kUnknownCriticalK where neither is known), the least Γ over x1
// taken as LeastThermodynamicFactor gives it (model/liquid_split.h). Between
// two neighbouring temperatures whose least Γ both exceed kMiscibleFactor
// the pair is taken to mix everywhere: that margin covers the change of Γ
// over a step of the grid (for a regular solution, Γ at x1 = 1/2 is
// 1 - T_c/T, which moves by less than 0.04 between neighbours near its
// critical solution temperature). A pair closer to splitting than that, or a
// temperature outside the screened range, is left to the stability test.
//
// Beyond two components a liquid is taken as stable where all its pairs
// mix: a split of three or more components none of whose pairs splits is
// not looked for.
//
// The screen of a pair depends only on its group counts and the parameters
// they use, and is kept for the life of the program (up to kScreenCacheSize
// pairs), shared by every thread: each pair is computed once, and a result
// never depends on what was computed before it.
#pragma once

#include <span>
#include <vector>

#include "model/parameter_set.h"
#include "model/unifac.h"

namespace solvexa {

inline constexpr double kScreenLowestK = 200.0;
inline constexpr double kUnknownCriticalK = 1000.0;
inline constexpr int kScreenTemperatures = 24;
inline constexpr int kScreenCompositionSteps = 48;
inline constexpr double kMiscibleFactor = 0.1;
inline constexpr std::size_t kScreenCacheSize = 4096;

// The temperature ranges over which a pair (or every pair of a mixture)
// mixes at every composition, in ascending order and disjoint.
struct MiscibleRanges {
  struct Range {
    double lowK = 0.0;
    double highK = 0.0;
  };
  std::vector<Range> ranges;
  int modelCalls = 0;  // spent on the pairs screened for this answer (0: all known before)

  [[nodiscard]] bool Covers(double temperatureK) const;
};

// The ranges over which every pair of the components present (fraction >
// 0) mixes at every composition; `criticalK` holds one critical temperature
// per component (not a positive number: not known). A mixture of one
// component present is one liquid at every temperature.
[[nodiscard]] MiscibleRanges MixtureMiscibility(const GroupCountMatrix& groups,
                                                std::span<const double> criticalK,
                                                std::span<const double> fractions,
                                                const ParameterSet& parameters);

// What is known of every pair of a mixture's components, for a run that
// computes many points of one mixture: each pair's ranges looked up (or
// screened) once.
struct PairScreens {
  int components = 0;
  // Of the pair (i, j), i < j, 0-based: ranges[i * components + j].
  std::vector<std::vector<MiscibleRanges::Range>> ranges;
  int modelCalls = 0;  // spent screening pairs not known before
};

[[nodiscard]] PairScreens ScreenEveryPair(const GroupCountMatrix& groups,
                                          std::span<const double> criticalK,
                                          const ParameterSet& parameters);

// The same answer as the MixtureMiscibility above, from the pairs' screens.
[[nodiscard]] MiscibleRanges MixtureMiscibility(const PairScreens& screens,
                                                std::span<const double> fractions);

}  // namespace solvexa
