// The decisions of the component builder as plain functions: the count box
// key filter and its corrections, the R and Q totals, the name test of the
// name step and the builder's choice of the next step.
#pragma once

#include "database/component_store.h"

#include <span>
#include <string>
#include <string_view>

namespace solvexa {

inline constexpr int kBuilderRows = 8;  // the subgroup rows of the builder's second step
inline constexpr int kMaxCount = 999;

// KeyPress of a count box: digits 1-9 and Backspace (8) pass; "0" passes
// unless the box's current text reads as 0 (so no count starts with a zero);
// everything else becomes 0, which drops the key.
[[nodiscard]] int CountKeyFilter(int code, std::string_view currentText);

// True when a count text reads below 1 (empty, zeros only) and must become "1".
[[nodiscard]] bool CountNeedsReset(std::string_view countText);

// The count text after a spin: one more up to 999, one less down to 1,
// written in digits without spaces; unchanged at the limits.
[[nodiscard]] std::string SpinUpText(std::string_view countText);
[[nodiscard]] std::string SpinDownText(std::string_view countText);

// One shown row as the totals read it: the R and Q captions and the count.
struct RQRowTexts {
  std::string r, q, count;
};
struct RQTotalsText {
  std::string r, q;
};
// Sum of R times count and Q times count over the rows, each product and sum
// in double precision and rounded back to a single-precision total after
// every row, shown with the mask "0.####" ("0." for no rows).
[[nodiscard]] RQTotalsText TotalsOf(std::span<const RQRowTexts> rows);

// The name step's test of a typed name.
enum class NameCheck {
  kAccepted,
  kBlank,  // nothing but spaces
  kInUse,  // the trimmed name of a stored component, case-sensitive
};
[[nodiscard]] NameCheck CheckNewName(std::string_view typedName, const ComponentStore& store);

// What the builder does after a step window has hidden itself, from the two
// result codes: end the run, show the subgroup step, or show the name step.
enum class BuilderStep { kEnd, kSubgroupStep, kNameStep };
[[nodiscard]] BuilderStep NextBuilderStep(int nameCode, int subgroupCode);

}  // namespace solvexa
