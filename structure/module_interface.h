// The entry point of the structure module (libsolvexa-structure.so), the
// shared object that carries the assignment and RDKit for programs that load
// them only when a command needs them. Module and program come from the same
// build, so the entry passes C++ values.
#pragma once

#include <cstddef>

#include "structure/assignment.h"

namespace solvexa::structure {

// The module lies in this folder beside the program (a folder of its own,
// so that the system's library cache never has to know of it).
inline constexpr const char* kModuleFolder = "modules";
inline constexpr const char* kModuleFileName = "libsolvexa-structure.so";
inline constexpr const char* kModuleEntryName = "solvexa_structure_assign_groups";

// Assigns the groups of the `size` bytes at `smiles` into `*result`.
using ModuleEntry = void (*)(const char* smiles, std::size_t size, Assignment* result);

}  // namespace solvexa::structure
