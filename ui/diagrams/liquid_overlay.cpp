// The binodal of the map's three components as the map draws it.
#include "ui/diagrams/liquid_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace solvexa {
namespace {

using Corners = std::array<double, 3>;

// A composition of the matrix's components in corner order.
Corners ToCorners(const std::vector<double>& x, const std::array<int, 3>& varied) {
  // Corner c takes component varied[c]: with varied {2, 0, 1}, the composition (0.1, 0.2, 0.7)
  // becomes (0.7, 0.1, 0.2). The three indexes must lie within x, as nothing checks them here.
  return {x[static_cast<std::size_t>(varied[0])], x[static_cast<std::size_t>(varied[1])],
          x[static_cast<std::size_t>(varied[2])]};
}

std::string Fraction(double value) {
  std::array<char, 32> buffer{};
  // snprintf returns a negative number on failure, which max turns into an empty text instead of a
  // huge size.
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.3f", value);
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

std::optional<LiquidOverlay> LiquidOverlayOf(const GroupCountMatrix& groups,
                                             const std::array<int, 3>& varied, double temperatureK,
                                             const ParameterSet& parameters, std::string& note) {
  const TernaryBinodal b = TraceTernaryBinodal(groups, temperatureK, parameters);
  if (!b.computed) {
    note = "The liquid-liquid equilibrium cannot be traced: " + b.reason + ".";
    return std::nullopt;
  }
  // No branch is an ordinary answer, not a failure, so the note is left as the caller passed it.
  if (b.branches.empty()) return std::nullopt;
  LiquidOverlay o;
  o.header = {"x1_L1", "x2_L1", "x3_L1", "x1_L2", "x2_L2", "x3_L2", "point"};
  for (const BinodalBranch& branch : b.branches) {
    // The region: along the first liquids, through the plait point, back
    // along the second.
    std::vector<Corners> region;
    for (const TieLine& t : branch.tieLines) region.push_back(ToCorners(t.first, varied));
    if (branch.plait) region.push_back(ToCorners(*branch.plait, varied));
    // Going backwards keeps the outline from crossing itself. The test comes before the decrement,
    // so three tie lines give k = 2, 1, 0 and none gives no pass, without the unsigned index
    // wrapping.
    for (std::size_t k = branch.tieLines.size(); k-- > 0;)
      region.push_back(ToCorners(branch.tieLines[k].second, varied));
    o.drawn.regions.push_back(std::move(region));
    for (const TieLine& t : branch.tieLines)
      o.traced.push_back({ToCorners(t.first, varied), ToCorners(t.second, varied)});
    for (const TieLine& t : EvenlySpacedTieLines(branch, kOverlayTieLines)) {
      const Corners first = ToCorners(t.first, varied);
      const Corners second = ToCorners(t.second, varied);
      o.drawn.tieLines.push_back({first, second});
      o.rows.push_back({first[0], first[1], first[2], second[0], second[1], second[2]});
      o.plaitRows.push_back(false);
    }
    // This goes into the overlay's own note, since the part traced so far is still returned. With
    // several such branches the last reason stands.
    if (!branch.reason.empty()) o.note = "The tie lines stop short: " + branch.reason + ".";
  }
  // A second pass puts the plait points after the tie lines of every branch. Each row pushed needs
  // its flag in plaitRows, or the two lists fall out of step.
  for (const BinodalBranch& branch : b.branches) {
    if (!branch.plait) continue;
    const Corners plait = ToCorners(*branch.plait, varied);
    o.drawn.plaits.push_back(plait);
    // At the plait point the two liquids are one, so its composition fills both halves of the row.
    o.rows.push_back({plait[0], plait[1], plait[2], plait[0], plait[1], plait[2]});
    o.plaitRows.push_back(true);
  }
  return o;
}

std::string TieLineReadOut(const GroupCountMatrix& groups, const std::array<int, 3>& varied,
                           double temperatureK, const ParameterSet& parameters,
                           const LiquidOverlay& overlay, const std::array<double, 3>& x) {
  if (overlay.traced.empty()) return {};
  // The feed in the matrix's order, and the traced tie line whose midpoint
  // lies nearest, to start from.
  std::vector<double> feed(3);
  // The inverse of ToCorners. The vectors have three elements, so varied must be a permutation of
  // 0, 1 and 2.
  for (std::size_t c = 0; c < 3; ++c) feed[static_cast<std::size_t>(varied[c])] = x[c];
  std::size_t nearest = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < overlay.traced.size(); ++k) {
    double d = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      // Ends (0, 0.1, 0.9) and (0.6, 0.4, 0) have the midpoint (0.3, 0.25, 0.45). Squared
      // distances order the lines as true distances would, so no root is taken, and of equal ones
      // the first is kept.
      const double mid = 0.5 * (overlay.traced[k][0][c] + overlay.traced[k][1][c]);
      d += (mid - x[c]) * (mid - x[c]);
    }
    if (d < best) {
      best = d;
      nearest = k;
    }
  }
  std::vector<double> first(3);
  std::vector<double> second(3);
  for (std::size_t c = 0; c < 3; ++c) {
    first[static_cast<std::size_t>(varied[c])] = overlay.traced[nearest][0][c];
    second[static_cast<std::size_t>(varied[c])] = overlay.traced[nearest][1][c];
  }
  // The traced ends are only the starting guess; the liquids shown are those solved for the feed
  // itself, so they need not equal any traced pair.
  const TwoLiquidOutcome o =
      SplitLiquid(groups, feed, temperatureK, parameters, first, second, TwoLiquidOptions{});
  if (!o.liquids) return {};
  std::string text = "   two liquids:";
  for (const auto* liquid : {&o.liquids->xFirst, &o.liquids->xSecond}) {
    text += liquid == &o.liquids->xFirst ? " (" : " and (";
    const Corners c = ToCorners(*liquid, varied);
    for (std::size_t k = 0; k < 3; ++k) text += (k == 0 ? "" : ", ") + Fraction(c[k]);
    text += ")";
  }
  return text;
}

}  // namespace solvexa
