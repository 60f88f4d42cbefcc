// The group count matrix as it was built before its columns were found from
// the pairs alone: a scan of all 84 subgroups for every mixture, and a new
// matrix whenever the shape changes. The yardstick for FillGroupCountMatrix;
// same contract, same matrix.
#pragma once

#include <span>

#include "database/groupspec.h"
#include "model/unifac.h"

namespace solvexa::bench {

void FillGroupCountMatrixBaseline(std::span<const std::span<const GroupPair>> components,
                                  GroupCountMatrix& matrix);

}  // namespace solvexa::bench
