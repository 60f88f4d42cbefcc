// Infinite-dilution table and solvent screening over pair matrices.
#include "database/screening.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <utility>

#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/parameter_sets.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace solvexa {
namespace {

// The pairs of a group text the model can be given, or std::nullopt.
std::optional<std::vector<GroupPair>> PairsOf(const std::string& groups) {
  // Stricter than a successful parse: a text that yields no columns is refused too. Unreached
  // columns are let through, since the matrix builder leaves them out.
  ParsedGroupSpec parsed = ReadGroupSpec(groups);
  if (parsed.errorFlag != 0 || parsed.columns.empty()) return std::nullopt;
  for (const GroupPair& pair : parsed.columns) {
    if (!IsUnreachedColumn(pair) && !IsSubgroupNumber(pair.subgroup)) return std::nullopt;
  }
  return std::move(parsed.columns);
}

// The pair matrix of solute and solvent.
GroupCountMatrix PairMatrix(const std::vector<GroupPair>& solute,
                            const std::vector<GroupPair>& solvent) {
  // The solute goes first, which makes it component 0; DiluteIn relies on this order when it reads
  // the first of the two results.
  const std::array<std::vector<GroupPair>, 2> pair = {solute, solvent};
  return MatrixOfPairs(pair);
}

// gamma-infinity of the first of the pair in the second.
std::optional<double> DiluteIn(const GroupCountMatrix& matrix, double temperatureK,
                               const ParameterSet& parameters) {
  return InfiniteDilutionOf(matrix, WholeMixture(2), temperatureK, parameters).first;
}

// A group text as its subgroups and counts in ascending subgroup number, a
// subgroup given twice counted once with the sum; empty when it does not
// parse.
std::vector<std::pair<int, int>> CanonicalGroups(const std::string& groups) {
  // Brings texts that differ only in order or repetition to one form, so that they can be compared
  // with ==. The pairs (2, 1), (1, 2), (1, 1) become (1, 3), (2, 1).
  std::vector<std::pair<int, int>> canonical;
  const ParsedGroupSpec parsed = ReadGroupSpec(groups);
  if (parsed.errorFlag != 0) return canonical;
  for (const GroupPair& pair : parsed.columns) {
    // A subgroup written with count 0 must compare equal to one not written.
    if (pair.count == 0) continue;
    const auto at = std::find_if(canonical.begin(), canonical.end(),
                                 [&pair](const auto& c) { return c.first == pair.subgroup; });
    if (at == canonical.end()) {
      canonical.emplace_back(pair.subgroup, pair.count);
    } else {
      at->second += pair.count;
    }
  }
  std::sort(canonical.begin(), canonical.end());
  return canonical;
}

bool SameGroups(const std::string& a, const std::string& b) {
  const std::vector<std::pair<int, int>> ca = CanonicalGroups(a);
  // An empty list stands for a text that does not parse or has no groups; without this test two
  // such texts would count as the same groups.
  return !ca.empty() && ca == CanonicalGroups(b);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// The CAS number stays empty and both temperatures NaN, so SameCompound can match such a candidate
// by name only and StateAt takes it for a liquid.
SolventCandidate CandidateOf(std::string name, std::string groups) {
  SolventCandidate c;
  c.name = std::move(name);
  c.groups = std::move(groups);
  return c;
}

bool SameCompound(const SolventCandidate& a, const SolventCandidate& b) {
  if (SameNameIgnoringCase(a.name, b.name)) return true;
  // Two unknown CAS numbers are equal as strings, hence the test for empty.
  return !a.cas.empty() && a.cas == b.cas && SameGroups(a.groups, b.groups);
}

std::vector<SolventCandidate> SolventCandidates(std::span<const SolventCandidate> database,
                                                std::span<const LibraryCompound> library) {
  // The database components come first and keep their positions, so candidates[k] below is the
  // copy of database[k]. Library compounds are compared with these copies only, not with one
  // another.
  std::vector<SolventCandidate> candidates(database.begin(), database.end());
  candidates.reserve(database.size() + library.size());
  for (const LibraryCompound& compound : library) {
    SolventCandidate c{std::string(compound.name),   std::string(compound.groups),
                       std::string(compound.cas),    true,
                       compound.normalMeltingPointK, compound.normalBoilingPointK};
    bool listed = false;
    for (std::size_t k = 0; k < database.size(); ++k) {
      SolventCandidate& own = candidates[k];
      if (!SameCompound(own, c)) continue;
      // Only the first matching component takes the library's data; the search goes on, but
      // further matches stay as they are. A CAS number already present is kept, while both
      // temperatures are overwritten.
      if (!listed) {
        // The database's component stands for the compound, with what the
        // library knows of it.
        if (own.cas.empty()) own.cas = c.cas;
        own.meltingPointK = c.meltingPointK;
        own.boilingPointK = c.boilingPointK;
      }
      listed = true;
    }
    if (!listed) candidates.push_back(std::move(c));
  }
  return candidates;
}

SolventState StateAt(const SolventCandidate& candidate, double temperatureK) {
  // Both limits belong to the other state: with melting point 290 K and boiling point 350 K, a
  // candidate is solid at 290 K, liquid at 300 K and gas at 350 K.
  if (candidate.meltingPointK >= temperatureK) return SolventState::kSolid;
  if (candidate.boilingPointK <= temperatureK) return SolventState::kGas;
  return SolventState::kLiquid;  // NaN compares false: a temperature not known says nothing
}

std::string UnrankedReason(const ScreeningRow& row) {
  std::string reason;
  if (row.state == SolventState::kSolid) reason = "solid at T";
  if (row.state == SolventState::kGas) reason = "gas at T";
  if (!row.missingPairs.empty()) {
    // The separator is needed only when a state was written first, as a row can be both not liquid
    // and short of parameters.
    if (!reason.empty()) reason += "; ";
    reason += "no published parameter for " + MissingPairsText(row.missingPairs);
  }
  return reason;
}

std::optional<double> InfiniteDilutionIn(const NamedComponent& solute,
                                         const NamedComponent& solvent, double temperatureK,
                                         const ParameterSet& parameters) {
  const auto a = PairsOf(solute.groups);
  const auto s = PairsOf(solvent.groups);
  if (!a || !s) return std::nullopt;
  return DiluteIn(PairMatrix(*a, *s), temperatureK, parameters);
}

DilutionTable InfiniteDilutionTable(std::span<const NamedComponent> components, double temperatureK,
                                    const ParameterSet& parameters) {
  DilutionTable table;
  table.size = static_cast<int>(components.size());
  // The cells start as std::nullopt, and those of a component whose text is refused stay so off
  // the diagonal.
  table.cells.resize(components.size() * components.size());
  std::vector<std::optional<std::vector<GroupPair>>> pairs;
  pairs.reserve(components.size());
  // Each text is parsed once here, not again for every cell of its row and column.
  for (const NamedComponent& c : components) pairs.push_back(PairsOf(c.groups));
  for (std::size_t i = 0; i < components.size(); ++i) {
    for (std::size_t j = 0; j < components.size(); ++j) {
      std::optional<double>& cell = table.cells[i * components.size() + j];
      if (i == j) {
        // A component in itself is pure, where its activity coefficient is 1 by definition; the
        // model is not asked, so this holds even for a text that was refused.
        cell = 1.0;
      } else if (pairs[i] && pairs[j]) {
        // Cells (i, j) and (j, i) are computed separately, as solute and solvent change places and
        // the two values generally differ.
        cell = DiluteIn(PairMatrix(*pairs[i], *pairs[j]), temperatureK, parameters);
      }
    }
  }
  return table;
}

Screening ScreenSolvents(const SolventCandidate& a, const SolventCandidate& b,
                         std::span<const SolventCandidate> candidates, double temperatureK,
                         const ScreeningOptions& options) {
  const ParameterSet& parameters = *options.parameters;
  Screening screening;
  const auto pairsA = PairsOf(a.groups);
  const auto pairsB = PairsOf(b.groups);
  // A is tested first, so kBadA is also the answer when both texts are refused; no candidate is
  // looked at in either case.
  if (!pairsA) {
    screening.status = ScreeningStatus::kBadA;
    return screening;
  }
  if (!pairsB) {
    screening.status = ScreeningStatus::kBadB;
    return screening;
  }
  // Kept apart from screening.rows so that the sort below sees ranked rows only.
  std::vector<ScreeningRow> unranked;
  screening.rows.reserve(candidates.size());
  for (std::size_t s = 0; s < candidates.size(); ++s) {
    const SolventCandidate& candidate = candidates[s];
    // Equal groups are enough to leave a candidate out, whatever its name or CAS number: the model
    // sees only groups and could not tell it from A or B. This comes before the parse, so such a
    // candidate counts in `solutes` and not in `skipped`.
    if (SameCompound(candidate, a) || SameCompound(candidate, b) ||
        SameGroups(candidate.groups, a.groups) || SameGroups(candidate.groups, b.groups)) {
      ++screening.solutes;
      continue;
    }
    const auto pairsS = PairsOf(candidate.groups);
    std::optional<double> gammaA;
    std::optional<double> gammaB;
    // Declared outside the block because the search for missing pairs needs both matrices again.
    GroupCountMatrix inA;
    GroupCountMatrix inB;
    if (pairsS) {
      inA = PairMatrix(*pairsA, *pairsS);
      inB = PairMatrix(*pairsB, *pairsS);
      gammaA = DiluteIn(inA, temperatureK, parameters);
      gammaB = DiluteIn(inB, temperatureK, parameters);
    }
    // One missing value is enough to skip the candidate, since the selectivity needs both.
    if (!gammaA || !gammaB) {
      ++screening.skipped;
      continue;
    }
    ScreeningRow row;
    row.solvent = s;
    row.gammaA = *gammaA;
    row.gammaB = *gammaB;
    // With gammaA = 6 and gammaB = 1.5 the selectivity is 4 and the capacity about 0.67.
    row.selectivity = *gammaA / *gammaB;
    row.capacity = 1.0 / *gammaB;
    row.state = StateAt(candidate, temperatureK);
    // The pairs of A in the solvent and of B in the solvent; a pair of a
    // group of A with one of B alone is in neither matrix.
    const std::vector<MainGroupPair> missingA = MissingPairs(parameters, inA);
    const std::vector<MainGroupPair> missingB = MissingPairs(parameters, inB);
    // set_union needs both lists sorted in the same order; a pair missing for both A and B is then
    // listed once.
    std::set_union(missingA.begin(), missingA.end(), missingB.begin(), missingB.end(),
                   std::back_inserter(row.missingPairs));
    // Only the two derived figures are cleared; gammaA and gammaB keep what the model gave. A row
    // that is merely solid or gas keeps all four.
    if (!row.missingPairs.empty()) {
      row.selectivity = 0.0;
      row.capacity = 0.0;
    }
    row.ranked = row.missingPairs.empty() && row.state == SolventState::kLiquid;
    if (row.ranked) {
      screening.rows.push_back(std::move(row));
    } else {
      // Counted even when the row is dropped, so the caller can tell how many there were without
      // asking for `all`.
      ++screening.unranked;
      if (options.all) unranked.push_back(std::move(row));
    }
  }
  // Must run before the unranked rows are appended: those keep candidate order, and a solid or gas
  // with a high selectivity would otherwise move up among the ranked.
  std::stable_sort(
      screening.rows.begin(), screening.rows.end(),
      [](const ScreeningRow& l, const ScreeningRow& r) { return l.selectivity > r.selectivity; });
  for (ScreeningRow& row : unranked) screening.rows.push_back(std::move(row));
  return screening;
}

Screening ScreenSolvents(const NamedComponent& a, const NamedComponent& b,
                         std::span<const NamedComponent> candidates, double temperatureK) {
  std::vector<SolventCandidate> solvents;
  solvents.reserve(candidates.size());
  // The order is kept, so ScreeningRow::solvent is also an index into the caller's `candidates`.
  // With no temperatures known, only missing pairs can keep a computed row from being ranked.
  for (const NamedComponent& c : candidates) solvents.push_back(CandidateOf(c.name, c.groups));
  return ScreenSolvents(CandidateOf(a.name, a.groups), CandidateOf(b.name, b.groups), solvents,
                        temperatureK, {});
}

}  // namespace solvexa
