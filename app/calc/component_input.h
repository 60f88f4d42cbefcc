// Reading what a mixture is made of, in one place for the calculator and
// the Python module: the component database file (read only), and the
// components of the equilibrium commands with their vapour pressures. The
// group texts and COMPONENT arguments of every command are read by
// AddComponentPairs (calculator_parts.h), names by ResolveComponentName
// (component_names.h).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc/calculator_parts.h"
#include "database/component_properties.h"
#include "database/groupspec.h"
#include "database/library.h"
#include "model/phase_equilibrium.h"

namespace solvexa::calc {

// Reads the names and group texts of the database file at `path` into `db`
// without ever writing it. A missing file that is not `required` gives a
// database that knows no names (db.present false); false with `error` set
// when the file cannot be read whole.
[[nodiscard]] bool ReadDatabase(const std::filesystem::path& path, bool required, Database& db,
                                std::string& error);

// Where the components' vapour pressures come from: the entries of the
// properties file beside the database, and the compound library.
struct VaporPressureSources {
  const PropertiesStore& properties;
  std::span<const LibraryCompound> library;
};

// Reads DATABASE.PROPS in `folder` (ReadPropertiesFile: nothing is ever
// written); a missing file gives no entries and no word. Any other file that
// cannot be read whole gives the entries of its good lines, if any, and a
// warning for the user, naming DATABASE.PROPS, in `warning`.
[[nodiscard]] PropertiesStore ReadPropertiesIn(const std::filesystem::path& folder,
                                               std::string& warning);

// One COMPONENT of an equilibrium command: its pairs and its vapour
// pressure; false with `error` set for a group text or a structure (they
// have no vapour pressure of their own), a name that names nothing, or a
// component without usable vapour-pressure data.
[[nodiscard]] bool ReadVleComponent(std::string_view token, const Database& db,
                                    const VaporPressureSources& sources,
                                    std::vector<GroupPair>& pairs, VleComponent& component,
                                    std::string& error);

}  // namespace solvexa::calc
