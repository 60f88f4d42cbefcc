// The calculator's library commands: --library [QUERY] lists the compound
// library, --assign [SMILES ...] assigns the groups of molecules.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace solvexa::calc {

// True for "--library" and "--assign".
[[nodiscard]] bool IsLibraryCommand(std::string_view arg);

// Runs one library command on its arguments (`positional`, the ones after
// the options; --assign reads its SMILES one a line from `in` when there are
// none). Returns the exit status: --library 0 when it listed any compound, 1
// when none matches; --assign 0 when every SMILES was assigned, 1 otherwise;
// kExitBadInput for bad arguments. With `csv` the rows are CSV under a
// header: "name,CAS,formula,groups" and "SMILES,groups,reason" (the groups or
// the reason empty).
int RunLibraryCommand(std::string_view command, std::span<const std::string_view> positional,
                      bool csv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
