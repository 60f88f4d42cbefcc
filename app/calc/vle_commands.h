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
#include "app/calc/component_input.h"
#include "database/component_properties.h"
#include "database/library.h"
#include "model/vapour_pressure.h"

namespace solvexa::calc {

// True for the eight command options above.
[[nodiscard]] bool IsVleCommand(std::string_view arg);

// Runs one command. Results go to `out`; warnings (a temperature outside the
// range of a correlation) and messages to `err`. Returns kExitOk (also when
// the answer is "none"), kExitCannotCompute when the mixture has no solution
// (or some diagram points have none: they print as "-"), kExitBadInput for
// bad arguments and components without a vapour pressure.
int RunVleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
