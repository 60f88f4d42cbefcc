// The original UNIFAC activity-coefficient model: a combinatorial part with
// the factor 5 (half the lattice coordination number 10) and a residual part
// from the group surface fractions and the main-group interaction parameters
// of InteractionTable.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace solvexa {

struct ParameterSet;  // model/parameter_set.h

// The 16-bit matrix handed to the model. Row 0, columns 1..Columns(): the
// subgroup numbers (1..84) of the group columns. Rows 1..Components(),
// columns 1..Columns(): how often the column's subgroup occurs in the
// component (0 when absent). Column 0 and cell (0, 0) are not read. Every
// cell starts at 0.
class GroupCountMatrix {
 public:
  GroupCountMatrix() = default;
  GroupCountMatrix(int components, int columns)
      : components_(components),
        columns_(columns),
        cells_(static_cast<std::size_t>(components + 1) * static_cast<std::size_t>(columns + 1),
               0) {}

  [[nodiscard]] int Components() const { return components_; }  // nc
  [[nodiscard]] int Columns() const { return columns_; }        // ng

  [[nodiscard]] std::int16_t& operator()(int row, int column) { return cells_[Index(row, column)]; }
  [[nodiscard]] std::int16_t operator()(int row, int column) const {
    return cells_[Index(row, column)];
  }

  // Cells 0..Columns() of one row, 0 <= row <= Components().
  [[nodiscard]] std::span<const std::int16_t> Row(int row) const {
    return {cells_.data() + Index(row, 0), static_cast<std::size_t>(columns_) + 1};
  }

  // Makes this the matrix of `components` x `columns` with every cell 0, as
  // a newly made one is, keeping the storage it already has.
  void Reset(int components, int columns) {
    components_ = components;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(components + 1) * static_cast<std::size_t>(columns + 1),
                  0);
  }

 private:
  [[nodiscard]] std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_ + 1) +
           static_cast<std::size_t>(column);
  }

  int components_ = 0;
  int columns_ = 0;
  std::vector<std::int16_t> cells_;
};

// Computes the activity coefficient of every component at `temperatureK`
// (> 0) from the parameter tables (model/parameter_tables.h).
//
// moleFractions[i - 1] and results[i - 1] belong to component i; both spans
// must hold Components() entries. A mole fraction that is not positive is
// replaced in place by 1e-120, which gives that component at infinite
// dilution. A component whose final exponential overflows gets 1e100.
//
// Returns false, leaving `results` unwritten, when the mixture cannot be
// computed: spans shorter than Components(), a temperature that is not a
// positive number, no component or no group column, a subgroup number outside
// 1..84, a component with r <= 0 or q <= 0 (only zero counts, only subgroup
// 4 "C", negative counts), some P_ik <= 0, or exponentials leaving the double
// range at very low temperatures. No NaN or infinity is ever written.
// Allocates nothing on the heap in the steady state.
[[nodiscard]] bool UnifacGamma(const GroupCountMatrix& groups, std::span<double> moleFractions,
                               double temperatureK, std::span<double> results);

// The same with the subgroups and interaction parameters of `parameters`
// (model/parameter_set.h); with StandardParameters() the results are those
// above, bit for bit. A subgroup the set does not hold (main group 0) is
// refused as one outside 1..84 is.
[[nodiscard]] bool UnifacGamma(const ParameterSet& parameters, const GroupCountMatrix& groups,
                               std::span<double> moleFractions, double temperatureK,
                               std::span<double> results);

}  // namespace solvexa
