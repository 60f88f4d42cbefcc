// The calculator's liquid-liquid commands: --lle (the two liquids of a pair,
// or the tie lines of a ternary, at a temperature), --lle-curve (a pair's
// mutual solubilities over temperature with its critical solution
// temperatures) and --flash (the phases a feed forms at T and P), each
// printed as a table with a header line, tab-separated or as RFC 4180 CSV.
#pragma once

#include <iosfwd>
#include <string_view>

#include "app/calc/calculator_parts.h"
#include "app/calc/component_input.h"

namespace solvexa::calc {

// True for "--lle", "--lle-curve" and "--flash".
[[nodiscard]] bool IsLleCommand(std::string_view arg);

// Runs one command; returns kExitOk (also for the answer "none"),
// kExitCannotCompute when the mixture has no solution (or some rows of a
// curve have none: they print "-"), kExitBadInput for bad arguments, and
// kExitCannotWrite when the results cannot be written. --flash takes
// components with vapour pressures (`sources`); the others take any
// COMPONENT.
int RunLleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
