// Putting components together into the model's GroupCountMatrix.
#include "database/mixture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "database/groupspec.h"
#include "model/parameter_tables.h"

namespace solvexa {

// Both vectors must be emptied together: first_ holds offsets into pairs_, and an offset left
// behind would point past the end of the emptied list.
void MixtureGroups::Clear() {
  pairs_.clear();
  first_.clear();
}

// Marks the current end of pairs_ as the start of the new component, so one that gets no pairs has
// an empty range.
void MixtureGroups::StartComponent() { first_.push_back(pairs_.size()); }

// Needs a StartComponent() before it: a pair added earlier lies ahead of first_[0] and belongs to
// no component.
void MixtureGroups::Add(const GroupPair& pair) { pairs_.push_back(pair); }

// A component ends where the next one starts, the last at the end of pairs_. With first_ = {0, 2,
// 2} and five pairs, component 0 has pairs 0 and 1, component 1 none and component 2 pairs 2 to 4.
// The span looks into pairs_, so a later Add() can invalidate it; `i` is not checked.
std::span<const GroupPair> MixtureGroups::PairsOf(int i) const {
  const auto k = static_cast<std::size_t>(i);
  const std::size_t end = k + 1 < first_.size() ? first_[k + 1] : pairs_.size();
  return std::span<const GroupPair>(pairs_).subspan(first_[k], end - first_[k]);
}

namespace {

bool InTable(const GroupPair& pair) { return IsSubgroupNumber(pair.subgroup); }

// The one builder: `pairsOf(i)` gives the pairs of component i (0-based).
// The subgroups present are kept as bits, which give them in ascending order
// without a look at those absent.
template <class PairsOf>
void Fill(int components, const PairsOf& pairsOf, GroupCountMatrix& matrix) {
  static_assert(kSubgroupCount < 128);
  std::array<std::uint64_t, 2> present{};
  for (int i = 0; i < components; ++i) {
    for (const GroupPair& pair : pairsOf(i)) {
      // Subgroup 70, for example, sets bit 6 of word 1; a repeated subgroup sets the same bit
      // again and adds no column.
      if (InTable(pair)) present[pair.subgroup / 64] |= std::uint64_t{1} << (pair.subgroup % 64);
    }
  }
  matrix.Reset(components, std::popcount(present[0]) + std::popcount(present[1]));
  // columnOf[s]: the column of subgroup s; set for the subgroups present only.
  std::array<std::uint8_t, kSubgroupCount + 1> columnOf;
  int column = 0;
  for (std::size_t word = 0; word < present.size(); ++word) {
    // countr_zero finds the lowest bit set and `bits &= bits - 1` clears it. Subgroups 2, 1 and 70
    // thus get columns 2, 1 and 3.
    for (std::uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
      const int subgroup = static_cast<int>(64 * word) + std::countr_zero(bits);
      columnOf[static_cast<std::size_t>(subgroup)] = static_cast<std::uint8_t>(++column);
      matrix(0, column) = static_cast<std::int16_t>(subgroup);
    }
  }
  for (int i = 0; i < components; ++i) {
    for (const GroupPair& pair : pairsOf(i)) {
      // The test must be the one of the first pass, as columnOf is uninitialised for subgroups
      // that pass did not mark.
      if (InTable(pair))
        matrix(i + 1, columnOf[static_cast<std::size_t>(pair.subgroup)]) = pair.count;
    }
  }
}

}  // namespace

void FillGroupCountMatrix(const MixtureGroups& groups, GroupCountMatrix& matrix) {
  Fill(
      groups.Components(), [&groups](int i) { return groups.PairsOf(i); }, matrix);
}

void FillGroupCountMatrix(std::span<const std::span<const GroupPair>> components,
                          GroupCountMatrix& matrix) {
  Fill(
      static_cast<int>(components.size()),
      [&components](int i) { return components[static_cast<std::size_t>(i)]; }, matrix);
}

GroupCountMatrix MatrixOfPairs(std::span<const std::vector<GroupPair>> components) {
  GroupCountMatrix matrix;
  Fill(
      static_cast<int>(components.size()),
      [&components](int i) {
        return std::span<const GroupPair>(components[static_cast<std::size_t>(i)]);
      },
      matrix);
  return matrix;
}

GroupMatrixResult MatrixOfGroupTexts(std::span<const std::string> groupTexts) {
  GroupMatrixResult result;
  std::vector<std::vector<GroupPair>> components;
  components.reserve(groupTexts.size());
  for (std::size_t i = 0; i < groupTexts.size(); ++i) {
    ParsedGroupSpec parsed = ReadGroupSpec(groupTexts[i]);
    // A column left at subgroup 0 was not reached by the parse and is no pair.
    const bool readable =
        parsed.errorFlag == 0 &&
        std::all_of(parsed.columns.begin(), parsed.columns.end(), [](const GroupPair& pair) {
          return IsUnreachedColumn(pair) || IsSubgroupNumber(pair.subgroup);
        });
    // The first refusal ends the work and leaves the matrix as constructed. A text that parses to
    // no columns is accepted here and gives a component without groups.
    if (!readable) {
      result.badComponent = static_cast<int>(i);
      return result;
    }
    components.push_back(std::move(parsed.columns));
  }
  result.matrix = MatrixOfPairs(components);
  return result;
}

}  // namespace solvexa
