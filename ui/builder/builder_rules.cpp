#include "ui/builder/builder_rules.h"

#include "platform/text/key_codes.h"
#include "platform/text/text_conventions.h"

namespace solvexa {

namespace {

// Counts are whole numbers of at most three digits, so the leading number
// converts exactly.
long long CountOf(std::string_view text) {
  return static_cast<long long>(LeadingNumberOrZero(text));
}

}  // namespace

int CountKeyFilter(int code, std::string_view currentText) {
  if ((code >= '1' && code <= '9') || code == kKeyBackspace) return code;
  if (code == '0') return LeadingNumberOrZero(currentText) != 0.0 ? code : 0;
  return 0;
}

bool CountNeedsReset(std::string_view countText) { return LeadingNumberOrZero(countText) < 1.0; }

std::string SpinUpText(std::string_view countText) {
  const long long count = CountOf(countText);
  if (LeadingNumberOrZero(countText) < kMaxCount) return WholeNumberText(count + 1);
  return std::string(countText);
}

std::string SpinDownText(std::string_view countText) {
  const long long count = CountOf(countText);
  if (LeadingNumberOrZero(countText) > 1) return WholeNumberText(count - 1);
  return std::string(countText);
}

RQTotalsText TotalsOf(std::span<const RQRowTexts> rows) {
  float sumR = 0.0f;
  float sumQ = 0.0f;
  for (const RQRowTexts& row : rows) {
    const double count = LeadingNumberOrZero(row.count);
    sumR = static_cast<float>(static_cast<double>(sumR) + LeadingNumberOrZero(row.r) * count);
    sumQ = static_cast<float>(static_cast<double>(sumQ) + LeadingNumberOrZero(row.q) * count);
  }
  return {FormatMask(sumR, kMaskTotals), FormatMask(sumQ, kMaskTotals)};
}

NameCheck CheckNewName(std::string_view typedName, const ComponentStore& store) {
  const std::string_view name = Trim(typedName);
  if (name.empty()) return NameCheck::kBlank;
  for (int i = 1; i <= store.ComponentCount(); ++i) {
    if (Trim(store.GetComponentName(i)) == name) return NameCheck::kInUse;
  }
  return NameCheck::kAccepted;
}

BuilderStep NextBuilderStep(int nameCode, int subgroupCode) {
  if (nameCode == 0 || subgroupCode == 0 || subgroupCode == 2) return BuilderStep::kEnd;
  if (nameCode == 1) return BuilderStep::kSubgroupStep;
  if (subgroupCode == 1) return BuilderStep::kNameStep;
  // Neither window holds a choice: it was hidden by other means than its
  // buttons. The run ends as a cancel would, rather than wait for a choice
  // that cannot come.
  return BuilderStep::kEnd;
}

}  // namespace solvexa
