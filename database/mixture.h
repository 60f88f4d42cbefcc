// The GroupCountMatrix of a mixture from its components' subgroups: the
// columns are the union of the components' subgroups in ascending subgroup
// number, and a later pair for the same subgroup in one component replaces
// an earlier one. Used wherever components held by name and group text are
// put together for the model (diagrams, screening, the calculator's sweeps).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/groupspec.h"
#include "model/unifac.h"

namespace solvexa {

// From parsed pairs, one vector per component. Pairs with subgroup 0 are
// columns a parse did not reach and are skipped; every other subgroup must
// lie in 1..84 (the caller has checked). Counts are taken as they are.
[[nodiscard]] GroupCountMatrix MatrixOfPairs(std::span<const std::vector<GroupPair>> components);

// From group texts. std::nullopt, with `badComponent` the 0-based index of
// the first component concerned, when a text does not parse or names a
// subgroup outside 1..84; badComponent is -1 otherwise.
[[nodiscard]] std::optional<GroupCountMatrix> MatrixOfGroupTexts(
    std::span<const std::string> groupTexts, int& badComponent);

}  // namespace solvexa
