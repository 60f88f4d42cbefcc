// The rows of the builder's subgroup step as a plain value: which subgroup
// each row holds, in row order, at most eight. The window shows these rows;
// the counts stay in the count boxes, where the user edits them.
#pragma once

#include "ui/builder/builder_rules.h"

#include <string>
#include <string_view>
#include <vector>

namespace solvexa {

// One row: a subgroup 1..84 and its count as the count box shows it.
struct BuilderRowValue {
  int subgroup = 0;
  std::string count = "1";
  friend bool operator==(const BuilderRowValue&, const BuilderRowValue&) = default;
};

class BuilderRows {
 public:
  [[nodiscard]] int Size() const { return static_cast<int>(rows_.size()); }
  [[nodiscard]] bool Full() const { return Size() == kBuilderRows; }
  [[nodiscard]] const BuilderRowValue& At(int row) const;
  [[nodiscard]] const std::vector<BuilderRowValue>& Values() const { return rows_; }
  // The row that holds `subgroup`, or -1.
  [[nodiscard]] int RowOf(int subgroup) const;
  // Appends a row behind the last; false (nothing changed) when all rows
  // are taken.
  bool Append(int subgroup, std::string count = "1");
  // Removes row `row`; the rows behind it move up by one. A row that does
  // not exist changes nothing.
  void Remove(int row);
  void SetCount(int row, std::string count);

  friend bool operator==(const BuilderRows&, const BuilderRows&) = default;

 private:
  std::vector<BuilderRowValue> rows_;
};

// The rows an edit of a stored group text starts from: its pairs in the
// order of the text, from the first row without gaps; a pair the text
// promised but does not hold is left out, and so is every pair behind the
// eighth.
[[nodiscard]] BuilderRows RowsOfGroupText(std::string_view groups);

// How a run of the builder, or an edit in it, ended: the component was
// stored, the user cancelled, or the store refused the component.
enum class BuilderOutcome { kStored, kCancelled, kRefused };

}  // namespace solvexa
