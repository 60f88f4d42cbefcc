// The calculator's diagram commands: --sweep (a binary or ternary
// composition sweep), --tsweep (infinite dilution against temperature) and
// --screen (solvent screening), each printed as a table with a header line,
// tab-separated or as RFC 4180 CSV.
#pragma once

#include <iosfwd>
#include <string_view>

#include "app/calc/calculator_parts.h"

namespace solvexa::calc {

// True for "--sweep", "--tsweep" and "--screen".
[[nodiscard]] bool IsDiagramCommand(std::string_view arg);

// Runs one diagram command; returns the exit status (kExitOk, or
// kExitCannotCompute when some point cannot be computed: the table is still
// printed whole, those points with "-", and the count goes to `err`;
// kExitBadInput for bad arguments).
int RunDiagramCommand(const CommandRequest& request, const Database& db, std::ostream& out,
                      std::ostream& err);

}  // namespace solvexa::calc
