// The compound library the program carries: the pure-component databank's
// compounds with their properties and original-UNIFAC groups, generated into
// the program at build time from the project's library file. Read-only.
#pragma once

#include <span>
#include <string_view>

#include "model/vapour_pressure.h"

namespace solvexa {

struct LibraryCompound {
  std::string_view name;               // as the databank's CompoundID spells it, "N-hexane"
  std::string_view cas;                // "110-54-3"; empty when the databank gives none
  std::string_view structuralFormula;  // the databank's formula, "HOH"
  std::string_view formula;      // molecular formula from the SMILES, "H2O"; empty without SMILES
  std::string_view smiles;       // empty when the databank gives none
  double molecularWeight = 0.0;  // kg/kmol; NaN when missing (as for every number below)
  double criticalTemperatureK = 0.0;
  double criticalPressurePa = 0.0;
  double normalBoilingPointK = 0.0;
  VaporPressureCorrelation vaporPressure;  // equation 0: none
  std::string_view groups;           // group text, pairs in ascending subgroup number, "1,2;2,6;";
                                     // empty when the compound lies outside the parameter table
  double normalMeltingPointK = 0.0;  // at 1 atm; NaN when missing
};

// Every compound of the library, in the databank's order.
[[nodiscard]] std::span<const LibraryCompound> LibraryCompounds();

// The databank's version the library was imported from ("8.32").
[[nodiscard]] std::string_view LibraryVersion();

// The compound of `compounds` (by default the library) whose name equals
// `nameOrCas` case-insensitively (ASCII), else the one whose CAS number
// equals it; nullptr when none does.
[[nodiscard]] const LibraryCompound* FindLibraryCompound(
    std::string_view nameOrCas, std::span<const LibraryCompound> compounds);
[[nodiscard]] const LibraryCompound* FindLibraryCompound(std::string_view nameOrCas);

// Whether `compound` answers a search for `query`: its name contains it, or
// its CAS number equals it, or either formula equals it (names and formulas
// ignoring ASCII case). An empty query answers every compound.
[[nodiscard]] bool LibraryCompoundMatches(const LibraryCompound& compound, std::string_view query);

}  // namespace solvexa
