/*
 * Rows sit in a vector without gaps, so a row number is its index, and Append, the one way in,
 * keeps them to eight.
 */
#include "ui/builder/builder_model.h"

#include "database/groupspec.h"
#include "platform/text/text_conventions.h"

#include <utility>

namespace solvexa {

const BuilderRowValue& BuilderRows::At(int row) const {
  // A negative row converts to a huge index, so it throws std::out_of_range too, here and in
  // SetCount.
  return rows_.at(static_cast<std::size_t>(row));
}

int BuilderRows::RowOf(int subgroup) const {
  for (int k = 0; k < Size(); ++k) {
    if (At(k).subgroup == subgroup) return k;
  }
  return -1;
}

// A subgroup already present is not refused; RowOf then finds its first row.
bool BuilderRows::Append(int subgroup, std::string count) {
  if (Full()) return false;
  rows_.push_back({subgroup, std::move(count)});
  return true;
}

void BuilderRows::Remove(int row) {
  if (row < 0 || row >= Size()) return;
  rows_.erase(rows_.begin() + row);
}

void BuilderRows::SetCount(int row, std::string count) {
  rows_.at(static_cast<std::size_t>(row)).count = std::move(count);
}

BuilderRows RowsOfGroupText(std::string_view groups) {
  BuilderRows rows;
  for (const GroupPair& column : ReadGroupSpec(groups).columns) {  // its flag is not examined
    // Skipping uses up no row: subgroups 5, 0, 7 fill rows 0 and 1.
    if (column.subgroup == 0) continue;
    if (!rows.Append(column.subgroup, WholeNumberText(column.count))) break;
  }
  return rows;
}

}  // namespace solvexa
