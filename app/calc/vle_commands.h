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
#include <vector>

#include "app/calc/calculator_parts.h"
#include "app/calc/component_input.h"
#include "database/component_properties.h"
#include "database/library.h"
#include "model/phase_equilibrium.h"
#include "model/vapour_pressure.h"

namespace solvexa::calc {

// True for the eight command options above.
[[nodiscard]] bool IsVleCommand(std::string_view arg);

// True for --bubble-p, --bubble-t, --dew-p and --dew-t, and of those for
// the two that hold the temperature fixed.
[[nodiscard]] bool IsPointCommand(std::string_view arg);
[[nodiscard]] bool PointAtTemperature(std::string_view option);

// The arguments of a point command read: the fixed temperature (K) or
// pressure (Pa), the components' names and fractions as given, and their
// mixture with its vapour pressures.
struct PointInput {
  double fixed = 0;
  std::vector<std::string_view> names;
  std::vector<double> fractions;
  VleMixture mixture;
};

// Reads `args` (T or P, then COMPONENT FRACTION pairs) of the point command
// `option` as the command line gives them, with the units of `request`;
// kExitOk, or kExitBadInput with the message in `error`. With
// `sameComponents` the components are those `input.mixture` was last read
// for, and it is kept as it is (neither the database nor the vapour-pressure
// sources are read).
[[nodiscard]] int ReadPointInput(std::string_view option, std::span<const std::string_view> args,
                                 const CommandRequest& request, const Database& db,
                                 const VaporPressureSources& sources, PointInput& input,
                                 std::string& error, bool sameComponents = false);

// The point of the command `option` for `input`.
[[nodiscard]] EquilibriumOutcome SolvePoint(std::string_view option, const PointInput& input);

// Runs one command. Results go to `out`; warnings (a temperature outside the
// range of a correlation) and messages to `err`. Returns kExitOk (also when
// the answer is "none"), kExitCannotCompute when the mixture has no solution
// (or some diagram points have none: they print as "-"), kExitBadInput for
// bad arguments and components without a vapour pressure.
int RunVleCommand(const CommandRequest& request, const Database& db,
                  const VaporPressureSources& sources, std::ostream& out, std::ostream& err);

}  // namespace solvexa::calc
