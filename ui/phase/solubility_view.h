// The phase-diagram window's Solubility view over plain values: the mutual
// solubilities of the pair against temperature, from the lowest to the
// highest temperature the UNIFAC group interactions were fitted in (250 to
// 450 K), drawn as the binodal (both liquids' x1, joined through each
// critical solution temperature, which is marked and listed), with the
// table T, x1_L1, x1_L2, point. Standard C++ only.
#pragma once

#include "ui/phase/phase_logic.h"

namespace solvexa::phase {

inline constexpr double kSolubilityLowestK = 250.0;
inline constexpr double kSolubilityHighestK = 450.0;

// The Solubility view of the request's pair at request.points temperatures;
// needs no vapour pressures.
[[nodiscard]] PhaseDiagram SolubilityDiagram(const PhaseRequest& request);

}  // namespace solvexa::phase
