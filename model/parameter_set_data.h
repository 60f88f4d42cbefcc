// The further published parameter sets as constant data, compiled in by the
// build from the files of model/parameters (tools/embed_parameters.cpp), in
// double precision as published: the subgroups of the current revision of
// the original-UNIFAC tables (R and Q), its interaction table, and the
// interaction table of UNIFAC 2.0, which is used with the revision's
// subgroups. Sources in model/parameters/SOURCE.md. Row and column numbers
// are 1-based as in model/parameter_tables.h; index 0 is not used. 9000
// (NoParameter) marks a pair without a published parameter.
#pragma once

#include <array>
#include <string_view>

#include "model/parameter_tables.h"

namespace solvexa::parameter_data {

struct SubgroupRow {
  int number = 0;
  std::string_view name;
  int mainGroup = 0;
  double R = 0.0;
  double Q = 0.0;
};

using SubgroupRows = std::array<SubgroupRow, kSubgroupCount + 1>;
using InteractionCells = std::array<std::array<double, kMainGroupCount + 1>, kMainGroupCount + 1>;

[[nodiscard]] const SubgroupRows& RevisedSubgroups();
[[nodiscard]] const InteractionCells& RevisedInteraction();
[[nodiscard]] const InteractionCells& Unifac2Interaction();

}  // namespace solvexa::parameter_data
