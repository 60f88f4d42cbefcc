// The ternary map's liquid-liquid overlay over plain values: the binodal of
// the three components at the map's temperature (model/liquid_liquid.h) as
// the regions, tie lines and plait points the map draws, the table of its
// tie lines that Save data writes beside the map's, and the two liquids of
// the tie line through a composition under the mouse. Standard C++ only.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/liquid_liquid.h"
#include "model/parameter_set.h"
#include "ui/plot/plot_logic.h"

namespace solvexa {

// Tie lines drawn per branch.
inline constexpr int kOverlayTieLines = 12;

struct LiquidOverlay {
  plot::TernaryOverlay drawn;  // in corner order
  // Every tie line traced, in corner order, to start the one under the mouse.
  std::vector<std::array<std::array<double, 3>, 2>> traced;
  std::vector<std::string> header;        // of the tie-line table, corner order
  std::vector<std::vector<double>> rows;  // its rows: x1_L1 ... x3_L2
  std::vector<bool> plaitRows;            // which rows are plait points
  std::string note;                       // a trace that ended early, in words
};

// The overlay of the three-component mixture `groups` at T, the map's
// corner c being component varied[c]; empty when no pair of the three
// splits, or (with the reason in `note`) when the binodal cannot be traced.
[[nodiscard]] std::optional<LiquidOverlay> LiquidOverlayOf(const GroupCountMatrix& groups,
                                                           const std::array<int, 3>& varied,
                                                           double temperatureK,
                                                           const ParameterSet& parameters,
                                                           std::string& note);

// "   two liquids: (0.008, 0.091, 0.902) and (0.588, 0.377, 0.035)",
// L1 then L2 in corner order, for a composition (corner order) inside a
// two-liquid region, solved from the nearest traced tie line; the empty
// text elsewhere.
[[nodiscard]] std::string TieLineReadOut(const GroupCountMatrix& groups,
                                         const std::array<int, 3>& varied, double temperatureK,
                                         const ParameterSet& parameters,
                                         const LiquidOverlay& overlay,
                                         const std::array<double, 3>& x);

}  // namespace solvexa
