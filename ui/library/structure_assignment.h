// The structure assignment the windows hand to the library window: the
// structure module beside the program, loaded on the first SMILES typed, so
// that the program starts without RDKit.
#pragma once

#include <string_view>

#include "structure/assignment.h"
#include "ui/library/library_window.h"

namespace solvexa {

// Groups of a SMILES from the structure module; a module that cannot be
// loaded refuses every SMILES with the loader's reason.
[[nodiscard]] StructureGroups AssignGroupsOfStructure(std::string_view smiles);

// An assignment as the library window takes it.
[[nodiscard]] StructureGroups StructureGroupsOf(const structure::Assignment& assignment);

}  // namespace solvexa
