/*
 * Builds the matrix in passes over one table indexed by subgroup: mark the subgroups present, turn
 * the marks into column numbers, then write the subgroup numbers into row 0 and each component's
 * counts into the row below its predecessor's. Pairs with a subgroup outside the table are ignored
 * throughout.
 */
#include "bench/mixture_baseline.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/parameter_tables.h"

namespace solvexa::bench {

void FillGroupCountMatrixBaseline(std::span<const std::span<const GroupPair>> components,
                                  GroupCountMatrix& matrix) {
  const auto inTable = [](const GroupPair& pair) {
    return pair.subgroup >= 1 && pair.subgroup <= kSubgroupCount;
  };
  const int nc = static_cast<int>(components.size());
  // columnOf[s]: the column of subgroup s, 0 when no component has it.
  std::array<int, kSubgroupCount + 1> columnOf{};
  for (const std::span<const GroupPair> pairs : components) {
    for (const GroupPair& pair : pairs) {
      if (inTable(pair)) columnOf[static_cast<std::size_t>(pair.subgroup)] = 1;
    }
  }
  int columns = 0;
  // Ascending subgroup order fixes the columns: subgroups 10, 12, 1 and 2 get columns 3, 4, 1 and
  // 2.
  for (int& column : columnOf) {
    if (column != 0) column = ++columns;
  }
  if (matrix.Components() != nc || matrix.Columns() != columns) {
    matrix = GroupCountMatrix(nc, columns);
  } else {
    // A reused matrix still holds the last mixture's counts, and the final loop writes no zeros
    // for absent groups.
    for (int i = 1; i <= nc; ++i) {
      for (int k = 1; k <= columns; ++k) matrix(i, k) = 0;
    }
  }
  for (int s = 1; s <= kSubgroupCount; ++s) {
    if (const int k = columnOf[static_cast<std::size_t>(s)]; k != 0)
      matrix(0, k) = static_cast<std::int16_t>(s);
  }
  for (int i = 0; i < nc; ++i) {
    for (const GroupPair& pair : components[static_cast<std::size_t>(i)]) {
      // Assigns rather than adds, so the last of repeated pairs wins.
      if (inTable(pair))
        matrix(i + 1, columnOf[static_cast<std::size_t>(pair.subgroup)]) = pair.count;
    }
  }
}

}  // namespace solvexa::bench
