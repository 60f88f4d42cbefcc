// The model as it was before its per-call bookkeeping was reduced: the
// yardstick for the speed-up of UnifacGamma(). Same contract as
// UnifacGamma(), same results to the last bit.
#pragma once

#include <span>

#include "model/unifac.h"

namespace solvexa::bench {

[[nodiscard]] bool UnifacGammaBaseline(const GroupCountMatrix& groups,
                                       std::span<double> moleFractions, double temperatureK,
                                       std::span<double> results);

}  // namespace solvexa::bench
