// Infinite-dilution table and solvent screening over pair matrices.
#include "database/screening.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa {
namespace {

// The pairs of a group text the model can be given, or std::nullopt.
std::optional<std::vector<GroupPair>> PairsOf(const std::string& groups) {
  ParsedGroupSpec parsed = ReadGroupSpec(groups);
  if (parsed.errorFlag != 0 || parsed.columns.empty()) return std::nullopt;
  for (const GroupPair& pair : parsed.columns) {
    if (!IsUnreachedColumn(pair) && !IsSubgroupNumber(pair.subgroup)) return std::nullopt;
  }
  return std::move(parsed.columns);
}

// gamma-infinity of the first of the pair in the second.
std::optional<double> DiluteIn(const std::vector<GroupPair>& solute,
                               const std::vector<GroupPair>& solvent, double temperatureK) {
  const std::array<std::vector<GroupPair>, 2> pair = {solute, solvent};
  const GroupCountMatrix matrix = MatrixOfPairs(pair);
  return InfiniteDilutionOf(matrix, WholeMixture(2), temperatureK).first;
}

}  // namespace

std::optional<double> InfiniteDilutionIn(const NamedComponent& solute,
                                         const NamedComponent& solvent, double temperatureK) {
  const auto a = PairsOf(solute.groups);
  const auto s = PairsOf(solvent.groups);
  if (!a || !s) return std::nullopt;
  return DiluteIn(*a, *s, temperatureK);
}

DilutionTable InfiniteDilutionTable(std::span<const NamedComponent> components,
                                    double temperatureK) {
  DilutionTable table;
  table.size = static_cast<int>(components.size());
  table.cells.resize(components.size() * components.size());
  std::vector<std::optional<std::vector<GroupPair>>> pairs;
  pairs.reserve(components.size());
  for (const NamedComponent& c : components) pairs.push_back(PairsOf(c.groups));
  for (std::size_t i = 0; i < components.size(); ++i) {
    for (std::size_t j = 0; j < components.size(); ++j) {
      std::optional<double>& cell = table.cells[i * components.size() + j];
      if (i == j) {
        cell = 1.0;
      } else if (pairs[i] && pairs[j]) {
        cell = DiluteIn(*pairs[i], *pairs[j], temperatureK);
      }
    }
  }
  return table;
}

Screening ScreenSolvents(const NamedComponent& a, const NamedComponent& b,
                         std::span<const NamedComponent> candidates, double temperatureK) {
  Screening screening;
  const auto pairsA = PairsOf(a.groups);
  const auto pairsB = PairsOf(b.groups);
  if (!pairsA) {
    screening.status = ScreeningStatus::kBadA;
    return screening;
  }
  if (!pairsB) {
    screening.status = ScreeningStatus::kBadB;
    return screening;
  }
  screening.rows.reserve(candidates.size());
  for (std::size_t s = 0; s < candidates.size(); ++s) {
    const auto pairsS = PairsOf(candidates[s].groups);
    std::optional<double> gammaA;
    std::optional<double> gammaB;
    if (pairsS) {
      gammaA = DiluteIn(*pairsA, *pairsS, temperatureK);
      gammaB = DiluteIn(*pairsB, *pairsS, temperatureK);
    }
    if (!gammaA || !gammaB) {
      ++screening.skipped;
      continue;
    }
    screening.rows.push_back({s, *gammaA, *gammaB, *gammaA / *gammaB, 1.0 / *gammaB});
  }
  std::stable_sort(
      screening.rows.begin(), screening.rows.end(),
      [](const ScreeningRow& l, const ScreeningRow& r) { return l.selectivity > r.selectivity; });
  return screening;
}

}  // namespace solvexa
