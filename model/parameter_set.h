// A UNIFAC parameter set as a value: the subgroups with their main group, R
// and Q, the main-group interaction parameters a_mk in kelvin, which cells
// of that matrix were ever published, and the set's name and source. The
// model takes a set as an argument (UnifacGamma in model/unifac.h), so that
// the program's own table, a later revision of it and a refitted table
// compute through one kernel.
//
// StandardParameters() is the program's own table (model/parameter_tables.h)
// in double precision: each value the single-precision number the program
// has always computed with, converted exactly, so that a result computed
// with it equals the result of the four-argument UnifacGamma bit for bit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/parameter_tables.h"
#include "model/unifac.h"

namespace solvexa {

struct SubgroupParameters {
  int mainGroup = 0;  // 1..kMainGroupCount; 0: the subgroup is not in the set
  double R = 0.0;     // group volume parameter
  double Q = 0.0;     // group surface-area parameter
};

struct ParameterSet {
  std::string name;    // as the user chooses it: "standard", "revised", "unifac2"
  std::string source;  // the published source, in words
  // subgroups[s] for s = 1..kSubgroupCount; index 0 is not used.
  std::array<SubgroupParameters, kSubgroupCount + 1> subgroups{};
  // interaction[k][m] for main groups k, m = 1..kMainGroupCount, laid out as
  // InteractionTable: the published a_mk, Psi(k, m) = exp(-a / T).
  std::array<std::array<double, kMainGroupCount + 1>, kMainGroupCount + 1> interaction{};
  // published[k][m]: the cell holds a published value. A cell that does not
  // holds NoParameter, which the model takes like any other value.
  std::array<std::array<bool, kMainGroupCount + 1>, kMainGroupCount + 1> published{};
};

// The program's own table; built once, at first use.
[[nodiscard]] const ParameterSet& StandardParameters();

// Two main groups, first < second.
struct MainGroupPair {
  int first = 0;
  int second = 0;
  friend bool operator==(const MainGroupPair&, const MainGroupPair&) = default;
  friend bool operator<(const MainGroupPair& a, const MainGroupPair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  }
};

// The pairs of distinct main groups present among the matrix's group
// columns (counting only columns some component carries) of which either
// cell, a(k, m) or a(m, k), was never published; in ascending order.
// Subgroup numbers outside the set are passed over (the model refuses them).
[[nodiscard]] std::vector<MainGroupPair> MissingPairs(const ParameterSet& parameters,
                                                      const GroupCountMatrix& groups);

}  // namespace solvexa
