// Putting components together into the model's GroupCountMatrix.
#include "database/mixture.h"

#include <array>
#include <cstdint>
#include <utility>

#include "model/parameter_tables.h"

namespace solvexa {

GroupCountMatrix MatrixOfPairs(std::span<const std::vector<GroupPair>> components) {
  std::array<int, kSubgroupCount + 1> columnOf{};
  for (const std::vector<GroupPair>& pairs : components) {
    for (const GroupPair& pair : pairs) {
      if (pair.subgroup >= 1 && pair.subgroup <= kSubgroupCount) columnOf[pair.subgroup] = 1;
    }
  }
  int ng = 0;
  for (int s = 1; s <= kSubgroupCount; ++s) {
    if (columnOf[s] != 0) columnOf[s] = ++ng;
  }
  const int nc = static_cast<int>(components.size());
  GroupCountMatrix matrix(nc, ng);
  for (int s = 1; s <= kSubgroupCount; ++s) {
    if (columnOf[s] != 0) matrix(0, columnOf[s]) = static_cast<std::int16_t>(s);
  }
  for (int i = 0; i < nc; ++i) {
    for (const GroupPair& pair : components[static_cast<std::size_t>(i)]) {
      if (pair.subgroup >= 1 && pair.subgroup <= kSubgroupCount)
        matrix(i + 1, columnOf[pair.subgroup]) = pair.count;  // the last pair wins
    }
  }
  return matrix;
}

std::optional<GroupCountMatrix> MatrixOfGroupTexts(std::span<const std::string> groupTexts,
                                                   int& badComponent) {
  badComponent = -1;
  std::vector<std::vector<GroupPair>> components;
  components.reserve(groupTexts.size());
  for (std::size_t i = 0; i < groupTexts.size(); ++i) {
    ParsedGroupSpec parsed = ReadGroupSpec(groupTexts[i]);
    bool readable = parsed.errorFlag == 0;
    for (const GroupPair& pair : parsed.columns) {
      if (pair.subgroup < 0 || pair.subgroup > kSubgroupCount) readable = false;
    }
    if (!readable) {
      badComponent = static_cast<int>(i);
      return std::nullopt;
    }
    components.push_back(std::move(parsed.columns));
  }
  return MatrixOfPairs(components);
}

}  // namespace solvexa
