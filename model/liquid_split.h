// Liquid-liquid stability of a two-component liquid at a temperature, and the
// two liquids it splits into.
//
// A liquid of composition x1 is locally unstable where the activity of
// component 1 does not rise with its fraction, d ln(x1 γ1)/d x1 <= 0 (the
// Gibbs energy of mixing is not convex there: the spinodal region). Where
// the activity has such a fall, the liquid splits into the two liquids x1'
// < x1'' of equal activities of both components,
//   x1' γ1' = x1'' γ1''  and  x2' γ2' = x2'' γ2'',
// and every liquid between them (the metastable ones too) is not stable.
//
// The split is found without a starting guess. ln a1 is taken on a grid of
// 240 steps even in u = ln(x1 / x2) from -30 to 30, which locates the fall of
// the activity (the spinodals) and with it the two branches on which ln a1
// rises. For a value A of ln a1 between the activities at the two spinodals,
// each branch has one liquid of that activity (Brent's method in u); the
// difference of ln a2 between them changes sign over that range, and Brent's
// method on A finds where it vanishes. Newton steps on both equations then
// polish the pair, kept only when they keep both liquids on their branches
// and reduce the residual. What cannot be computed comes back as a reason.
#pragma once

#include <optional>
#include <string>

#include "model/unifac.h"

namespace solvexa {

// The local test: true where d ln(x1 γ1)/d x1 > 0 at x1 (0 < x1 < 1) and T,
// false where it is not; empty when the model cannot compute the liquid.
[[nodiscard]] std::optional<bool> LiquidLocallyStable(const GroupCountMatrix& groups,
                                                      double temperatureK, double x1);

struct LiquidSplit {
  double x1First = 0.0;   // x1', the liquid poorer in component 1
  double x1Second = 0.0;  // x1''
  double gamma1First = 0.0;
  double gamma2First = 0.0;
  double gamma1Second = 0.0;
  double gamma2Second = 0.0;
};

struct LiquidSplitOutcome {
  bool computed = false;             // false: see reason
  std::optional<LiquidSplit> split;  // empty: the liquid is stable at every x1
  std::string reason;
};

// The two coexisting liquids of a two-component mixture at T.
[[nodiscard]] LiquidSplitOutcome BinaryLiquidSplit(const GroupCountMatrix& groups,
                                                   double temperatureK);

}  // namespace solvexa
