/*
 * Turns the structure module's result for a SMILES into what the library window takes: groups with
 * their parts, or a reason and zero parts.
 */
#include "ui/library/structure_assignment.h"

#include "structure/structure_module.h"

namespace solvexa {

StructureGroups StructureGroupsOf(const structure::Assignment& assignment) {
  if (!assignment.ok()) return StructureGroups{{}, assignment.problem, 0};
  return StructureGroups{assignment.groupText, {}, assignment.parts};
}

StructureGroups AssignGroupsOfStructure(std::string_view smiles) {
  return StructureGroupsOf(structure::AssignGroupsInModule(smiles));
}

}  // namespace solvexa
