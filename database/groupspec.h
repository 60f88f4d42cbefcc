// Group texts (GroupSpec): the pairs of subgroup number and count that
// define a component, such as "10,6;" for benzene or "1,2;2,6;" for
// n-octane. Every operation first removes leading and trailing spaces, so the
// padding of a stored text never matters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace solvexa {

// One column of a parsed group text.
struct GroupPair {
  std::int16_t subgroup = 0;
  std::int16_t count = 0;
  friend bool operator==(const GroupPair&, const GroupPair&) = default;
};

// The number of ";" characters of the trimmed text.
[[nodiscard]] int CountGroupPairs(std::string_view text);

// Removes everything up to and including the first occurrence of
// `delimiter`; the text becomes empty when the delimiter does not occur.
void StripThrough(std::string& text, std::string_view delimiter);

// Parses `text` into `groups`, which the caller sizes with CountGroupPairs()
// and fills with zeros; column k of the text goes to groups[k - 1].
// errorFlag becomes 0 on success and -1 on failure (a subgroup that reads as
// 0, a number outside the 16-bit range, more pairs than columns). Columns
// stored before a failure keep their values. Neither the range 1..84 of a
// subgroup nor the sign of a count is checked.
void ParseGroups(std::int16_t& errorFlag, std::string_view text, std::span<GroupPair> groups);

// ParseGroups that also gives the number of characters it looked at, which
// never exceeds a small multiple of the text's length (for tests of that bound).
std::size_t ParseGroupsCounted(std::int16_t& errorFlag, std::string_view text,
                               std::span<GroupPair> groups);

// The readers' calling order in one step: count the pairs, size the table,
// parse. `columns` has CountGroupPairs(text) entries; a column the parse did
// not reach stays (0, 0).
struct ParsedGroupSpec {
  std::int16_t errorFlag = -1;
  std::vector<GroupPair> columns;
};
[[nodiscard]] ParsedGroupSpec ReadGroupSpec(std::string_view text);

// Whether `column` of a successful parse is one the parse did not reach
// (subgroup 0, which no parsed pair can have): it is no pair.
[[nodiscard]] constexpr bool IsUnreachedColumn(const GroupPair& column) {
  return column.subgroup == 0;
}

}  // namespace solvexa
