// The assignment of structure/assignment.h for programs that must start
// without RDKit: the structure module, "modules/libsolvexa-structure.so"
// beside the running program, is loaded on the first call and stays loaded.
#pragma once

#include <string_view>

#include "structure/assignment.h"

namespace solvexa::structure {

// AssignGroups() of the structure module. A module that cannot be loaded
// refuses every SMILES with the loader's reason.
[[nodiscard]] Assignment AssignGroupsInModule(std::string_view smiles);

}  // namespace solvexa::structure
