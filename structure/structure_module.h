// The assignment of structure/assignment.h for programs that must start
// without RDKit: the structure module, "modules/libsolvexa-structure.so"
// beside the running program, is loaded on the first call and stays loaded.
#pragma once

#include <filesystem>
#include <string_view>

#include "structure/assignment.h"

namespace solvexa::structure {

// AssignGroups() of the structure module. A module that cannot be loaded
// refuses every SMILES with the loader's reason.
[[nodiscard]] Assignment AssignGroupsInModule(std::string_view smiles);

// Loads the module from `folder` (the file kModuleFileName in it) in place
// of the "modules" folder beside the running program: for a program whose
// executable is an interpreter, as the Python module's is. Has effect only
// before the first AssignGroupsInModule.
void UseModuleFolder(const std::filesystem::path& folder);

}  // namespace solvexa::structure
