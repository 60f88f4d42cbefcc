/*
 * Turns a subgroup number into the texts of a builder row, and shown rows plus a selection into
 * one group text.
 */
#include "ui/builder/group_text.h"

#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"

namespace solvexa {

SubgroupRowTexts RowTextsFor(int subgroup) {
  if (!IsSubgroupNumber(subgroup)) return {};
  // The number indexes the table directly, so the range check has to come first.
  const SubgroupRecord& record = SubgroupTable[static_cast<std::size_t>(subgroup)];
  const std::string_view name = record.PaddedName();
  return {
      QString::fromStdString(DisplayText(subgroup)),
      QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
      QString::fromStdString(DisplayText(static_cast<int>(record.MainGroup))),
      QString::fromStdString(DisplayText(record.R)),
      QString::fromStdString(DisplayText(record.Q)),
  };
}

std::string GroupTextOf(std::span<const BuilderRow> rows, std::span<const bool> selected) {
  std::string text;
  for (std::size_t i = 0; i < selected.size(); ++i) {
    if (!selected[i]) continue;
    const double subgroup = static_cast<double>(i + 1);
    for (const BuilderRow& row : rows) {
      const std::string number = row.subNum.toStdString();
      // Compared as numbers, so the caption " 10" matches item 9 despite its leading blank.
      if (LeadingNumberOrZero(number) != subgroup) continue;
      text += TrimCopy(number);
      text += ',';
      text += TrimCopy(row.count.toStdString());
      text += ';';
      // Later rows with the same number are ignored.
      break;
    }
  }
  return text;
}

}  // namespace solvexa
