// Infinite dilution between the chosen components, and solvent screening:
// for a pair A and B at one temperature, every candidate compound taken as
// solvent S gives gamma-infinity of A in S and of B in S, the selectivity
// gamma-inf(A,S) / gamma-inf(B,S) and the capacity 1 / gamma-inf(B,S), the
// classic UNIFAC screening for extractive distillation and extraction
// solvents. Every gamma-infinity is the two-component calculation of the
// pair on its own GroupCountMatrix at mole fraction 0 (InfiniteDilutionOf),
// so it equals the end point of that pair's composition sweep, computed
// with the parameter set the screening is given.
//
// A solvent is ranked only when its numbers can be trusted and it is a
// liquid at the screening temperature: a solvent whose gamma-infinity of A
// or of B rests on a pair of main groups without a published parameter is
// not ranked, nor is one that is solid (normal melting point at or above T)
// or a gas (normal boiling point at or below T); a candidate lacking one of
// the two temperatures is judged by the other, lacking both it is ranked.
// On request the solvents not ranked are listed after the ranked ones, with
// the reason. A candidate that is A or B itself is never listed.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/library.h"
#include "model/parameter_set.h"

namespace solvexa {

// A component as the diagrams hold it: by name and group text.
struct NamedComponent {
  std::string name;
  std::string groups;
  friend bool operator==(const NamedComponent&, const NamedComponent&) = default;
};

// gamma-infinity of component `solute` in component `solvent` at
// `temperatureK`; std::nullopt when either group text does not parse or the
// model refuses the pair.
[[nodiscard]] std::optional<double> InfiniteDilutionIn(
    const NamedComponent& solute, const NamedComponent& solvent, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

// The square table of the chosen components: at(i, j) is gamma-infinity of
// component i in component j, 1 on the diagonal.
struct DilutionTable {
  int size = 0;
  std::vector<std::optional<double>> cells;  // row-major, size * size
  [[nodiscard]] const std::optional<double>& at(int solute, int solvent) const {
    return cells[static_cast<std::size_t>(solute) * static_cast<std::size_t>(size) +
                 static_cast<std::size_t>(solvent)];
  }
};
[[nodiscard]] DilutionTable InfiniteDilutionTable(
    std::span<const NamedComponent> components, double temperatureK,
    const ParameterSet& parameters = StandardParameters());

// A solvent the screening may take: its name and group text, and what
// tells whether it is the same compound as another and whether it is a
// liquid.
struct SolventCandidate {
  std::string name;      // the compound's own name, without any mark of its origin
  std::string groups;    // group text
  std::string cas;       // empty when not known
  bool library = false;  // a compound of the library, not a component of the database
  double meltingPointK = std::numeric_limits<double>::quiet_NaN();  // at 1 atm; NaN: not known
  double boilingPointK = std::numeric_limits<double>::quiet_NaN();  // at 1 atm; NaN: not known
};

// Whether two candidates are one compound: the same name in any ASCII case,
// or the same groups (in any order) and the same CAS number.
[[nodiscard]] bool SameCompound(const SolventCandidate& a, const SolventCandidate& b);

// A candidate known by name and group text only.
[[nodiscard]] SolventCandidate CandidateOf(std::string name, std::string groups);

// The candidates of a screening over the database and the library: the
// database's components in order, then the library's compounds, a library
// compound that is the same compound as a database component left out (that
// component takes its CAS number, when it has none, and its melting and
// boiling points). Library compounds outside the parameter table stay, with
// an empty group text, so that the screening counts them as skipped.
[[nodiscard]] std::vector<SolventCandidate> SolventCandidates(
    std::span<const SolventCandidate> database, std::span<const LibraryCompound> library);

enum class SolventState { kLiquid, kSolid, kGas };

// The state of `candidate` at `temperatureK` by its melting and boiling
// points; a liquid when neither is known.
[[nodiscard]] SolventState StateAt(const SolventCandidate& candidate, double temperatureK);

struct ScreeningOptions {
  const ParameterSet* parameters = &StandardParameters();  // never nullptr
  bool all = false;  // also list the solvents that are not ranked, after the ranked ones
};

struct ScreeningRow {
  std::size_t solvent = 0;   // index into the candidates
  double gammaA = 0.0;       // gamma-infinity of A in the solvent
  double gammaB = 0.0;       // gamma-infinity of B in the solvent
  double selectivity = 0.0;  // 0 for a row with missing pairs
  double capacity = 0.0;     // 0 for a row with missing pairs
  bool ranked = true;
  SolventState state = SolventState::kLiquid;
  // Of the pair A-solvent and of B-solvent, without a published cell.
  std::vector<MainGroupPair> missingPairs;
};

// Why a row is not ranked: "solid at T", "gas at T" and the missing pairs
// ("ACH and ACRY (3 and 36)"), joined by "; "; empty for a ranked row.
[[nodiscard]] std::string UnrankedReason(const ScreeningRow& row);

enum class ScreeningStatus { kOk, kBadA, kBadB };  // A or B: a group text that does not parse

struct Screening {
  ScreeningStatus status = ScreeningStatus::kOk;
  // The ranked rows, highest selectivity first (ties keep the candidates'
  // order); with ScreeningOptions::all, then the rows not ranked, in the
  // candidates' order.
  std::vector<ScreeningRow> rows;
  int skipped = 0;   // candidates outside the parameter table or refused by the model
  int unranked = 0;  // computed but not ranked: a missing pair, or not a liquid at T
  int solutes = 0;   // candidates left out as A or B themselves
};

// Screens `candidates` as solvents for A and B. A candidate that is the
// same compound as A or B (SameCompound), or has exactly their groups, is
// left out.
[[nodiscard]] Screening ScreenSolvents(const SolventCandidate& a, const SolventCandidate& b,
                                       std::span<const SolventCandidate> candidates,
                                       double temperatureK, const ScreeningOptions& options);

// The same for candidates known by name and groups only (no temperatures),
// with the program's own table.
[[nodiscard]] Screening ScreenSolvents(const NamedComponent& a, const NamedComponent& b,
                                       std::span<const NamedComponent> candidates,
                                       double temperatureK);

}  // namespace solvexa
