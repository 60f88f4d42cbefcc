// The further parameter sets, built from the data the build compiled in
// (model/parameter_set_data.h), and the names of the main groups.
#include "model/parameter_sets.h"

#include <array>
#include <bit>
#include <cstddef>

#include "model/parameter_set_data.h"

namespace solvexa {
namespace {

// The main-group names of the published original UNIFAC tables, main
// groups 1..43 in order; index 0 is not used.
// clang-format off
constexpr std::array<std::string_view, kMainGroupCount + 1> kMainGroupNames = {
  "",
  "CH2", "C=C", "ACH", "ACCH2", "OH", "CH3OH", "H2O", "ACOH", "CH2CO", "CHO",
  "CCOO", "HCOO", "CH2O", "CNH2", "CNH", "(C)3N", "ACNH2", "PYRIDINE", "CCN", "COOH",
  "CCL", "CCL2", "CCL3", "CCL4", "ACCL", "CNO2", "ACNO2", "CS2", "CH3SH", "FURFURAL",
  "DOH", "I", "BR", "C=-C", "DMSO", "ACRY", "CLCC", "ACF", "DMF", "CF2",
  "COO", "SIH2", "SIO",
};
// clang-format on

// A set of the revision's subgroups and the cells `cells`; a cell holding
// NoParameter is not published.
ParameterSet MakeSet(std::string name, std::string source,
                     const parameter_data::InteractionCells& cells) {
  ParameterSet set;
  set.name = std::move(name);
  set.source = std::move(source);
  // The rows are the revision's whichever cells are passed, so every set made here shares the same
  // R, Q and main-group numbering.
  const parameter_data::SubgroupRows& rows = parameter_data::RevisedSubgroups();
  for (std::size_t s = 1; s <= kSubgroupCount; ++s) {
    set.subgroups[s] = {rows[s].mainGroup, rows[s].R, rows[s].Q};
  }
  for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
    for (std::size_t m = 1; m <= kMainGroupCount; ++m) {
      set.interaction[k][m] = cells[k][m];
      // An exact comparison is enough because 9000 has no rounding error as a float or as a
      // double. The marker also stays in the interaction table, so only this flag tells a missing
      // cell from a published one.
      set.published[k][m] = cells[k][m] != static_cast<double>(NoParameter);
    }
  }
  return set;
}

}  // namespace

const ParameterSet& RevisedParameters() {
  // A function-local static is built by the first call, even when several threads arrive together,
  // and lives until the program ends. Callers may therefore keep the reference or a pointer to the
  // set.
  static const ParameterSet set =
      MakeSet("revised",
              "the current published revision of the original UNIFAC vapour-liquid tables (the "
              "UNIFAC consortium; Hansen et al., Ind. Eng. Chem. Res. 30 (1991) 2352, with later "
              "additions)",
              parameter_data::RevisedInteraction());
  return set;
}

const ParameterSet& Unifac2Parameters() {
  static const ParameterSet set =
      MakeSet("unifac2",
              "UNIFAC 2.0 (Hayer et al., Chem. Eng. J. 504 (2025) 158667), every cell of the "
              "original UNIFAC table refitted, with the R and Q of the current revision",
              parameter_data::Unifac2Interaction());
  return set;
}

std::span<const ParameterSet* const> ParameterSets() {
  // The array is static because the returned span only points into it. The first call also builds
  // whichever of the three sets do not exist yet, even when a single name is being looked up. The
  // order here is the order of ParameterSetNames.
  static const std::array<const ParameterSet*, 3> sets = {
      &StandardParameters(), &RevisedParameters(), &Unifac2Parameters()};
  return sets;
}

const ParameterSet* FindParameterSet(std::string_view name) {
  for (const ParameterSet* set : ParameterSets()) {
    if (set->name == name) return set;
  }
  return nullptr;
}

std::string ParameterSetNames(std::string_view separator) {
  std::string names;
  for (const ParameterSet* set : ParameterSets()) {
    if (!names.empty()) names += separator;
    names += set->name;
  }
  return names;
}

std::uint64_t MainGroupsPresent(const ParameterSet& parameters, const GroupCountMatrix& groups) {
  std::uint64_t present = 0;
  for (int column = 1; column <= groups.Columns(); ++column) {
    const int subgroup = groups(0, column);
    if (subgroup < 1 || subgroup > kSubgroupCount) continue;
    const int main = parameters.subgroups[static_cast<std::size_t>(subgroup)].mainGroup;
    if (main < 1 || main > kMainGroupCount) continue;
    for (int row = 1; row <= groups.Components(); ++row) {
      if (groups(row, column) != 0) {
        // The 1 is 64 bits wide since main group 43 needs a shift by 42, too far for a 32-bit int.
        // Main group 3 sets bit 2, the value 4.
        present |= std::uint64_t{1} << (main - 1);
        break;
      }
    }
  }
  return present;
}

std::vector<MainGroupPair> MissingPairsAmong(const ParameterSet& parameters,
                                             std::uint64_t present) {
  std::vector<MainGroupPair> missing;
  // The lowest set bit gives the next main group and first & (first - 1) clears it, so groups come
  // in ascending order. For groups 1, 3 and 6 the mask is 37: k = 1 meets 3 and 6, then k = 3
  // meets 6, then k = 6 finds nothing left. Bits above 42 must be clear, as k and m index tables
  // that end at main group 43.
  for (std::uint64_t first = present; first != 0; first &= first - 1) {
    const int k = std::countr_zero(first) + 1;
    for (std::uint64_t second = first & (first - 1); second != 0; second &= second - 1) {
      const int m = std::countr_zero(second) + 1;
      const auto uk = static_cast<std::size_t>(k);
      const auto um = static_cast<std::size_t>(m);
      // One unpublished direction is enough to report the pair, the same test as in MissingPairs.
      if (!(parameters.published[uk][um] && parameters.published[um][uk]))
        missing.push_back({k, m});
    }
  }
  return missing;
}

std::string_view MainGroupName(int mainGroup) {
  // The check guards the array index, and MissingPairsText relies on it for the numbers it is
  // handed. The views returned point to string literals and stay valid for the whole run.
  if (mainGroup < 1 || mainGroup > kMainGroupCount) return {};
  return kMainGroupNames[static_cast<std::size_t>(mainGroup)];
}

std::string MissingPairsText(std::span<const MainGroupPair> pairs) {
  std::string text;
  for (const MainGroupPair& pair : pairs) {
    if (!text.empty()) text += ", ";
    text += MainGroupName(pair.first);
    text += " and ";
    text += MainGroupName(pair.second);
    text += " (" + std::to_string(pair.first) + " and " + std::to_string(pair.second) + ")";
  }
  return text;
}

std::string MissingPairsWarning(std::span<const MainGroupPair> pairs) {
  // Without this return an empty list would still produce the warning, with no group named in it.
  if (pairs.empty()) return {};
  return "no published parameter for the main groups " + MissingPairsText(pairs) +
         ": the result is not reliable";
}

}  // namespace solvexa
