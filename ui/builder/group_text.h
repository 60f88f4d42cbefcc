// Texts of the component builder's subgroup rows and of the group
// specification it builds from them. Plain functions of plain values, shared
// by the builder window and the database manager's Edit command.
#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <vector>

namespace solvexa {

// The five texts of one row of the builder for a subgroup 1..84:
// subNum " 17", groupName the 10-character padded name, mainNum " 7",
// r " .9011", q " 1.4". Needs the parameter tables filled.
struct SubgroupRowTexts {
  QString subNum, groupName, mainNum, r, q;
};
[[nodiscard]] SubgroupRowTexts RowTextsFor(int subgroup);

// One filled row as the builder shows it: the subgroup number text (" 10")
// and the count text ("5").
struct BuilderRow {
  QString subNum;
  QString count;
};

// The group specification of the filled rows, in ascending subgroup order:
// "10,5;12,1;". Each pair is the subgroup number and the count, both read as
// whole numbers from the row texts with their spaces removed.
[[nodiscard]] std::string GroupTextOf(std::span<const BuilderRow> rows);

}  // namespace solvexa
