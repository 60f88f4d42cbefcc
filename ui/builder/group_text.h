// Texts of the component builder's subgroup rows and of the group
// text it builds from them. Plain functions of plain values, shared
// by the builder window and the database manager's Edit command.
#pragma once

#include <QString>

#include <span>
#include <string>

namespace solvexa {

// The five texts of one row of the builder for a subgroup 1..84:
// subNum " 17", groupName the 10-character padded name, mainNum " 7",
// r " .9011", q " 1.4". A number outside
// 1..84 gives five empty texts.
struct SubgroupRowTexts {
  QString subNum, groupName, mainNum, r, q;
};
[[nodiscard]] SubgroupRowTexts RowTextsFor(int subgroup);

// One shown row as the group text reads it: the subgroup number caption
// (" 10") and the count box text ("5").
struct BuilderRow {
  QString subNum;
  QString count;
};

// The group text of the rows, in ascending subgroup order:
// "10,5;12,1;". selected[i] tells whether list item i (subgroup i + 1) is
// selected; for each selected item the first row whose number reads as i + 1
// gives the pair "<trimmed number>,<trimmed count>;". A selected item without
// a row adds nothing, and so does a row whose item is not selected.
[[nodiscard]] std::string GroupTextOf(std::span<const BuilderRow> rows,
                                      std::span<const bool> selected);

}  // namespace solvexa
