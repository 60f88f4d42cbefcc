// solvexa-calc --batch with --bubble-p, --bubble-t, --dew-p or --dew-t: the
// points of many mixtures in one process, one a line, on the threads and in
// the input order of --batch (app/calc/batch.h).
#pragma once

#include <iosfwd>

#include "app/calc/batch.h"
#include "app/calc/calculator_parts.h"
#include "app/calc/component_input.h"

namespace solvexa::calc {

// Reads lines of the command's arguments (`P C1 x1 C2 x2 ...`, or T first
// for the -p forms) and writes one line per input line, in input order: the
// computed T or P, then the other phase's fractions, the numbers of the
// single command. Every line is solved from the single command's start, so
// its numbers depend neither on its neighbours nor on `jobs`. A line without
// a solution writes "!" and the reason in their place and the batch goes on
// (kExitCannotCompute at the end); a malformed line stops it, as --batch
// does. In CSV under the header "T,y1,...,y6" (P and x1... as the command
// computes), fields a line does not use left empty. `request.command` is the
// point command.
[[nodiscard]] int RunEquilibriumBatch(const CommandRequest& request, int jobs, const Database& db,
                                      const VaporPressureSources& sources, std::istream& in,
                                      std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
