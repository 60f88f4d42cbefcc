// The parameter sets the program carries and chooses between by name:
// "standard" (the program's own table, the default), "revised" (the current
// published revision of the original UNIFAC tables, whose missing pairs are
// marked) and "unifac2" (UNIFAC 2.0, every cell of the original table
// refitted, none missing, with the revision's R and Q). Also the texts that
// name a mixture's pairs without a published parameter.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/parameter_set.h"

namespace solvexa {

// The current published revision (model/parameters), built once.
[[nodiscard]] const ParameterSet& RevisedParameters();
// UNIFAC 2.0 with the revision's subgroups (model/parameters), built once.
[[nodiscard]] const ParameterSet& Unifac2Parameters();

// Every set, in the order they are offered: standard, revised, unifac2.
[[nodiscard]] std::span<const ParameterSet* const> ParameterSets();

// The set named exactly `name`; nullptr for any other text.
[[nodiscard]] const ParameterSet* FindParameterSet(std::string_view name);

// The names of every set joined by `separator`: "standard|revised|unifac2".
[[nodiscard]] std::string ParameterSetNames(std::string_view separator);

// The main groups some component of `groups` carries, as a mask: bit g - 1
// stands for main group g. Subgroups outside the set are passed over.
[[nodiscard]] std::uint64_t MainGroupsPresent(const ParameterSet& parameters,
                                              const GroupCountMatrix& groups);

// The pairs of the main groups of `present` (as MainGroupsPresent gives
// them) without a published cell, in ascending order: MissingPairs of a
// matrix with those main groups, for callers that keep the mask.
[[nodiscard]] std::vector<MainGroupPair> MissingPairsAmong(const ParameterSet& parameters,
                                                           std::uint64_t present);

// The name the published tables give main group 1..43 ("CH2", "ACH",
// "ACRY"); empty outside 1..43.
[[nodiscard]] std::string_view MainGroupName(int mainGroup);

// "ACH and ACRY (3 and 36)" for each pair, joined by ", ".
[[nodiscard]] std::string MissingPairsText(std::span<const MainGroupPair> pairs);

// "no published parameter for the main groups ACH and ACRY (3 and 36): the
// result is not reliable", all pairs named; empty when there is none.
[[nodiscard]] std::string MissingPairsWarning(std::span<const MainGroupPair> pairs);

}  // namespace solvexa
