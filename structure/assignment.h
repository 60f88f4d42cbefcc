// Structure to groups: the original-UNIFAC subgroups of a molecule given as
// SMILES. The molecule is read by RDKit; its heavy atoms are covered by
// matches of the subgroups' SMARTS patterns taken in priority order, every
// atom by exactly one subgroup. The result depends on the molecule only,
// never on how its SMILES is written. Nothing here throws.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace solvexa::structure {

// Either the molecule's groups or the reason it has none; never a part of
// an assignment.
struct Assignment {
  // (subgroup, count) in ascending subgroup number; empty when refused.
  std::vector<std::pair<int, int>> groups;
  // The group text of `groups`, "1,2;2,6;"; empty when refused.
  std::string groupText;
  // Why the molecule was refused: RDKit's reason for a SMILES it cannot read
  // or whose valences or aromaticity it rejects, or the atoms no subgroup
  // covers, named in words ("the carbon and the oxygen of the aldehyde group
  // are not covered by any subgroup"). Empty on success.
  std::string problem;
  // The molecules of the SMILES (parts separated by "."), whose groups are
  // summed as one component: a salt, a hydrate, an adduct; 1 for one
  // molecule, 0 when refused.
  int parts = 0;

  [[nodiscard]] bool ok() const { return problem.empty(); }
};

// Assigns the subgroups of the molecule `smiles`, which may be surrounded by
// white space and nothing else. A molecule of more than 1,000 atoms other
// than hydrogen is refused. Safe to call from several threads; the patterns
// are compiled on the first call.
[[nodiscard]] Assignment AssignGroups(std::string_view smiles);

}  // namespace solvexa::structure
