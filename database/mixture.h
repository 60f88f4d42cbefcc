// The GroupCountMatrix of a mixture from its components' subgroups, built in
// one place for the main window, the calculator, the diagrams and the
// screening: the columns are the union of the components' subgroups in
// ascending subgroup number, and a later pair for the same subgroup in one
// component replaces an earlier one.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "database/groupspec.h"
#include "model/unifac.h"

namespace solvexa {

// The pairs of every component of a mixture, one component after another,
// in storage that is kept from one mixture to the next.
class MixtureGroups {
 public:
  // Forgets every component, keeping the storage.
  void Clear();
  // Starts the next component; the pairs added after it belong to it.
  void StartComponent();
  // Adds a pair to the last component started.
  void Add(const GroupPair& pair);

  [[nodiscard]] int Components() const { return static_cast<int>(first_.size()); }
  // The pairs of component i (0-based).
  [[nodiscard]] std::span<const GroupPair> PairsOf(int i) const;

 private:
  std::vector<GroupPair> pairs_;
  std::vector<std::size_t> first_;
};

// Writes the matrix of `groups` into `matrix`, reusing its storage. A pair
// of subgroup 0 (a column a parse did not reach) is no pair. Every other
// subgroup must lie in 1..84 (the callers have checked; a pair outside is
// left out). Counts are taken as they are. The columns are found from the
// pairs alone, in time that grows with their number, not with the table's.
void FillGroupCountMatrix(const MixtureGroups& groups, GroupCountMatrix& matrix);

// The same from the pairs of each component.
void FillGroupCountMatrix(std::span<const std::span<const GroupPair>> components,
                          GroupCountMatrix& matrix);

// The same from parsed pairs, one vector per component.
[[nodiscard]] GroupCountMatrix MatrixOfPairs(std::span<const std::vector<GroupPair>> components);

// The matrix of group texts, or the first component whose text is refused:
// one that does not parse or names a subgroup outside 1..84.
struct GroupMatrixResult {
  GroupCountMatrix matrix;  // when ok()
  int badComponent = -1;    // the 0-based index of the first refused component, or -1
  [[nodiscard]] bool ok() const { return badComponent < 0; }
};
[[nodiscard]] GroupMatrixResult MatrixOfGroupTexts(std::span<const std::string> groupTexts);

}  // namespace solvexa
