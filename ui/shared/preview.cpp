#include "ui/shared/preview.h"

#include <vector>

#include "database/groupspec.h"
#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"
#include "ui/builder/builder_rules.h"

namespace solvexa {

namespace {

constexpr int kItemsPerLine = 3;

}  // namespace

std::string PreviewText(std::string_view groupSpec) {
  const ParsedGroupSpec parsed = ReadGroupSpec(groupSpec);
  if (parsed.errorFlag == -1) return {};

  // A column at subgroup 0 is one the parse never reached: the text promised
  // more pairs (semicolons) than it holds.
  std::vector<GroupPair> pairs;
  for (const GroupPair& column : parsed.columns) {
    if (IsUnreachedColumn(column)) continue;
    if (!IsSubgroupNumber(column.subgroup)) return {};
    pairs.push_back(column);
  }

  std::string s;
  const int n = static_cast<int>(pairs.size());
  for (int k = 1; k <= n; ++k) {
    const GroupPair& pair = pairs[k - 1];
    s += ' ';
    s += WholeNumberText(pair.count);
    s += " x ";
    s += TrimCopy(SubgroupTable[pair.subgroup].PaddedName());
    s += " ;";
    if (k % kItemsPerLine == 0 && k != n) s += "\r\n";
  }
  // Drop the leading space and the final " ;".
  if (s.size() < 3) return {};
  return s.substr(1, s.size() - 3);
}

EditRefusal CheckEditable(std::string_view groupSpec) {
  if (CountGroupPairs(groupSpec) > kBuilderRows) return EditRefusal::kTooManyPairs;
  for (const GroupPair& column : ReadGroupSpec(groupSpec).columns) {
    if (!IsUnreachedColumn(column) && !IsSubgroupNumber(column.subgroup))
      return EditRefusal::kUnknownSubgroup;
  }
  return EditRefusal::kNone;
}

}  // namespace solvexa
