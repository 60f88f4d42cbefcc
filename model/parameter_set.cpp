// Which pairs of main groups of a mixture rest on a cell that was never
// published.
#include "model/parameter_set.h"

#include <cstddef>

namespace solvexa {

std::vector<MainGroupPair> MissingPairs(const ParameterSet& parameters,
                                        const GroupCountMatrix& groups) {
  // Indexed by main-group number, so that several subgroups of one main group count once and the
  // scan below meets the groups in ascending order.
  std::array<bool, kMainGroupCount + 1> present{};
  for (int column = 1; column <= groups.Columns(); ++column) {
    const int subgroup = groups(0, column);
    if (!IsSubgroupNumber(subgroup)) continue;
    bool carried = false;
    for (int row = 1; row <= groups.Components() && !carried; ++row) {
      carried = groups(row, column) != 0;
    }
    const int main = parameters.subgroups[static_cast<std::size_t>(subgroup)].mainGroup;
    // A main group of 0 marks a subgroup the set does not hold; it must not reach the index.
    if (carried && main >= 1 && main <= kMainGroupCount)
      present[static_cast<std::size_t>(main)] = true;
  }
  std::vector<MainGroupPair> missing;
  for (std::size_t k = 1; k <= kMainGroupCount; ++k) {
    if (!present[k]) continue;
    // Starting at k + 1 gives each pair once with first < second and leaves out a group paired
    // with itself.
    for (std::size_t m = k + 1; m <= kMainGroupCount; ++m) {
      if (present[m] && !(parameters.published[k][m] && parameters.published[m][k])) {
        missing.push_back({static_cast<int>(k), static_cast<int>(m)});
      }
    }
  }
  return missing;
}

}  // namespace solvexa
