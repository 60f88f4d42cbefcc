// Infinite dilution between the chosen components, and solvent screening:
// for a pair A and B at one temperature, every candidate compound taken as
// solvent S gives gamma-infinity of A in S and of B in S, the selectivity
// gamma-inf(A,S) / gamma-inf(B,S) and the capacity 1 / gamma-inf(B,S), the
// classic UNIFAC screening for extractive distillation and extraction
// solvents. Every gamma-infinity is the two-component calculation of the
// pair on its own GroupCountMatrix at mole fraction 0 (InfiniteDilutionOf),
// so it equals the end point of that pair's composition sweep.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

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
[[nodiscard]] std::optional<double> InfiniteDilutionIn(const NamedComponent& solute,
                                                       const NamedComponent& solvent,
                                                       double temperatureK);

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
[[nodiscard]] DilutionTable InfiniteDilutionTable(std::span<const NamedComponent> components,
                                                  double temperatureK);

struct ScreeningRow {
  std::size_t solvent = 0;  // index into the candidates
  double gammaA = 0.0;      // gamma-infinity of A in the solvent
  double gammaB = 0.0;      // gamma-infinity of B in the solvent
  double selectivity = 0.0;
  double capacity = 0.0;
};

enum class ScreeningStatus { kOk, kBadA, kBadB };  // A or B: a group text that does not parse

struct Screening {
  ScreeningStatus status = ScreeningStatus::kOk;
  std::vector<ScreeningRow> rows;  // highest selectivity first; ties keep the candidates' order
  int skipped = 0;                 // candidates outside the parameter table or refused by the model
};

[[nodiscard]] Screening ScreenSolvents(const NamedComponent& a, const NamedComponent& b,
                                       std::span<const NamedComponent> candidates,
                                       double temperatureK);

}  // namespace solvexa
