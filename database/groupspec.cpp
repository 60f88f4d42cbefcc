// Counting, cutting and parsing group texts ("10,5;12,1;").
#include "database/groupspec.h"

#include <optional>

#include "platform/text/codepage.h"
#include "platform/text/text_conventions.h"

namespace solvexa {
namespace {

// The leading number of `text` rounded to 16 bits; std::nullopt when it lies
// outside the double range or outside -32768..32767 after rounding.
std::optional<std::int16_t> Leading16(std::string_view text) {
  const auto number = LeadingNumber(text);
  if (!number) return std::nullopt;
  return RoundTo16(*number);
}

}  // namespace

int CountGroupPairs(std::string_view text) {
  int count = 0;
  for (const char c : Trim(text)) {
    if (c == ';') ++count;
  }
  return count;
}

void StripThrough(std::string& text, std::string_view delimiter) {
  const auto at = text.find(delimiter);
  if (at == std::string::npos) {
    text.clear();
  } else {
    text.erase(0, at + delimiter.size());
  }
}

void ParseGroups(std::int16_t& errorFlag, std::string_view text, std::span<GroupPair> groups) {
  std::string t = TrimCopy(text);
  std::size_t n = 0;
  for (;;) {
    const auto subgroup = Leading16(t);
    if (!subgroup || *subgroup == 0) break;
    StripThrough(t, ",");
    const auto count = Leading16(t);
    if (!count) break;
    StripThrough(t, ";");
    ++n;
    if (n > groups.size()) break;
    groups[n - 1] = GroupPair{*subgroup, *count};
    // A single character left after a pair ends the parse; it is ignored.
    if (Utf8Length(t) < 2) {
      errorFlag = 0;
      return;
    }
  }
  errorFlag = -1;
}

ParsedGroupSpec ReadGroupSpec(std::string_view text) {
  ParsedGroupSpec parsed;
  parsed.columns.assign(static_cast<std::size_t>(CountGroupPairs(text)), GroupPair{});
  ParseGroups(parsed.errorFlag, text, parsed.columns);
  return parsed;
}

}  // namespace solvexa
