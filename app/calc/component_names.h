// What a COMPONENT argument other than a group text names, in the order the
// calculator tries them: a component of DATABASE.SVX (trimmed, case
// sensitive), a molecule "smiles:SMILES" whose groups are assigned from its
// structure, a compound of the library by name (case-insensitive), CAS
// number, synonym or name without the "n-" of a straight chain
// (ResolveLibraryName). An unknown name is told with the three closest
// library names ("unknown component name 'hexan'; did you mean N-hexane,
// ...?").
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/calc/calculator_parts.h"
#include "database/library.h"

namespace solvexa::calc {

inline constexpr std::string_view kSmilesPrefix = "smiles:";

struct NamedComponent {
  std::string_view
      groups;  // the group text it stands for (into the database, the library or `assigned`)
  std::string assigned;  // the group text assigned to a SMILES
  std::string origin;    // how messages name it: "component 'x' with group text '1,2;'"
  const LibraryCompound* compound = nullptr;  // the library's entry, when it came from there
  const std::string* databaseName = nullptr;  // the database's name, when it came from there
};

// Resolves `token` against the database and `library`; false with `error`
// set when it names nothing, or a library compound outside the parameter
// table, or a SMILES the assignment refuses.
[[nodiscard]] bool ResolveComponentName(std::string_view token, const Database& db,
                                        std::span<const LibraryCompound> library,
                                        NamedComponent& component, std::string& error);
// The same against the compound library itself.
[[nodiscard]] bool ResolveComponentName(std::string_view token, const Database& db,
                                        NamedComponent& component, std::string& error);

}  // namespace solvexa::calc
