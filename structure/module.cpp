// The structure module: the assignment behind one C entry point, looked up
// by name with dlsym.
#include "structure/module_interface.h"

extern "C" __attribute__((visibility("default"))) void solvexa_structure_assign_groups(
    const char* smiles, std::size_t size, solvexa::structure::Assignment* result) {
  *result = solvexa::structure::AssignGroups(std::string_view(smiles, size));
}
