// The database manager's preview of a component: its subgroups as
// "count x name" items, three to a line.
#pragma once

#include <string>
#include <string_view>

namespace solvexa {

// The preview of a group text: each pair as " c x NAME ;", a CR LF
// after every third item that is not the last, then the leading space and
// the final " ;" dropped. "10,5;54,1;" gives "5 x ACH ; 1 x ACCl".
// A text that does not parse, or that names a subgroup outside 1..84, gives
// the empty text; columns the parse left at subgroup 0 are no pairs and are
// left out.
[[nodiscard]] std::string PreviewText(std::string_view groupSpec);

// Why the component builder cannot open a group text for editing.
enum class EditRefusal {
  kNone,
  kTooManyPairs,     // nine or more pairs; the builder has eight rows
  kUnknownSubgroup,  // a subgroup outside 1..84
};
[[nodiscard]] EditRefusal CheckEditable(std::string_view groupSpec);

}  // namespace solvexa
