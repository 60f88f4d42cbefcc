// The isothermal flash of a feed of one to six components at T and P: which
// of a vapour V and liquids L1, L2 it forms, with their shares of the feed's
// moles and their mole fractions. The vapour is ideal and meets the liquids
// by the modified Raoult's law, y_i P = x_i γ_i P_i^sat, with the vapour
// pressures of the mixture's components as model/phase_equilibrium.h takes
// them; two liquids have equal activities x_i' γ_i' = x_i'' γ_i''.
//
// The feed is first split as a liquid (model/liquid_split.h: one liquid or
// two). A liquid set boils where its bubble sum Σ x_i γ_i P_i^sat / P
// exceeds 1 (the same for both liquids of a split); else it is the answer.
// Two liquids that boil start the three-phase flash. Otherwise the
// vapour-liquid flash (successive substitution K_i = γ_i P_i^sat / P with
// the Rachford-Rice mass balance) finds the vapour and one liquid; a feed
// that comes out all vapour is tested for a liquid forming from it (the
// tangent-plane distance of liquids against the vapour), and a liquid that
// is not stable starts the three-phase flash from it and its trial liquid.
// The three-phase flash iterates K_i^V = γ_i' P_i^sat / P and K_i^L = γ_i'
// / γ_i'' by substitution, the two phase shares by Newton steps on the
// two Rachford-Rice equations; a phase whose share comes out not positive
// leaves, and the two remaining phases are solved again.
//
// Every answer is checked afresh: |ln(y_i P) - ln(x_i γ_i P_i^sat)| and
// |ln(x_i' γ_i') - ln(x_i'' γ_i'')| at most 1e-10, the mass balance within
// 1e-12, every liquid stable, a vapour alone with no liquid below its
// tangent plane, a liquid alone below its bubble pressure.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/liquid_split.h"
#include "model/phase_equilibrium.h"

namespace solvexa {

inline constexpr double kFlashResidual = 1e-10;

struct FlashPhase {
  std::string name;           // "V", "L1" or "L2" (L1 the liquid poorer in the first component)
  double fraction = 0.0;      // its share of the feed's moles
  std::vector<double> x;      // its mole fractions
  std::vector<double> gamma;  // of a liquid; empty for the vapour
};

struct FlashOutcome {
  bool computed = false;           // false: see reason
  std::vector<FlashPhase> phases;  // V first, then L1, L2
  std::vector<RangeExcursion> excursions;
  std::vector<int> supercritical;  // components above their critical temperature
  SolverReport report;
  std::string reason;
};

// The phases of `feed` (one non-negative fraction per component, normalised
// here) at T and P (both positive).
[[nodiscard]] FlashOutcome IsothermalFlash(const VleMixture& mixture, std::span<const double> feed,
                                           double temperatureK, double pressurePa);

}  // namespace solvexa
