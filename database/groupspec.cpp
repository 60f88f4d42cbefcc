// Counting, cutting and parsing group texts ("10,5;12,1;").
#include "database/groupspec.h"

#include <cstdint>
#include <optional>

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

namespace {

// One pass over the trimmed text, front to back, without copying it: the
// same steps as reading a number and cutting the text through a delimiter,
// but each character is looked at a bounded number of times, so the work
// grows with the length of the text, not with its square. `examined` counts
// the characters looked at.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(Trim(text)) {}

  // The leading number of the rest, rounded to 16 bits. "," and ";" end a
  // number, so only the characters before the first of them are read.
  std::optional<std::int16_t> Number() {
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != ',' && rest_[end] != ';') ++end;
    examined_ += end;
    return Leading16(rest_.substr(0, end));
  }

  // Drops everything up to and including the first `delimiter` (all of the
  // rest when there is none), as StripThrough does.
  void SkipThrough(char delimiter) {
    std::size_t at = 0;
    while (at < rest_.size() && rest_[at] != delimiter) ++at;
    examined_ += at + 1;
    rest_ = at < rest_.size() ? rest_.substr(at + 1) : std::string_view();
  }

  // Whether two or more characters (UTF-8 sequences) are left: looks no
  // further than the start of the second.
  bool TwoCharactersLeft() {
    int starts = 0;
    for (const char c : rest_) {
      ++examined_;
      if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80 && ++starts == 2) return true;
    }
    return false;
  }

  [[nodiscard]] std::size_t examined() const { return examined_; }

 private:
  std::string_view rest_;
  std::size_t examined_ = 0;
};

}  // namespace

std::size_t ParseGroupsCounted(std::int16_t& errorFlag, std::string_view text,
                               std::span<GroupPair> groups) {
  Reader reader(text);
  errorFlag = -1;
  for (std::size_t n = 0;;) {
    const auto subgroup = reader.Number();
    if (!subgroup || *subgroup == 0) break;
    reader.SkipThrough(',');
    const auto count = reader.Number();
    if (!count) break;
    reader.SkipThrough(';');
    ++n;
    if (n > groups.size()) break;
    groups[n - 1] = GroupPair{*subgroup, *count};
    // A single character left after a pair ends the parse; it is ignored.
    if (!reader.TwoCharactersLeft()) {
      errorFlag = 0;
      break;
    }
  }
  return reader.examined();
}

void ParseGroups(std::int16_t& errorFlag, std::string_view text, std::span<GroupPair> groups) {
  (void)ParseGroupsCounted(errorFlag, text, groups);
}

ParsedGroupSpec ReadGroupSpec(std::string_view text) {
  ParsedGroupSpec parsed;
  parsed.columns.assign(static_cast<std::size_t>(CountGroupPairs(text)), GroupPair{});
  ParseGroups(parsed.errorFlag, text, parsed.columns);
  return parsed;
}

}  // namespace solvexa
