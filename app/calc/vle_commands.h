// The calculator's phase-equilibrium commands: --bubble-p, --bubble-t,
// --dew-p and --dew-t (one point of a mixture of up to six components),
// --azeotrope and --azeotrope-t (the azeotropes of a pair at a pressure or a
// temperature), --pxy and --txy (a pair's diagram). Pressures are read and
// printed in the unit of --pressure-unit, temperatures in that of --unit.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "app/calc/calculator_parts.h"
#include "database/component_properties.h"
#include "database/library.h"
#include "model/vapour_pressure.h"

namespace solvexa::calc {

// True for the eight command options above.
[[nodiscard]] bool IsVleCommand(std::string_view arg);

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

// Runs one command. Results go to `out`; warnings (a temperature outside the
// range of a correlation) and messages to `err`. Returns kExitOk (also when
// the answer is "none"), kExitCannotCompute when the mixture has no solution
// (or some diagram points have none: they print as "-"), kExitBadInput for
// bad arguments and components without a vapour pressure.
int RunVleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
