// Fuzz harness: group texts. What CountGroupPairs and ParseGroups read must
// agree with an independent reading that follows the written steps of the
// format literally (trim a copy, cut through "," and ";", count what is left);
// the parse must look at each character a bounded number of times; and the
// pairs it read, written out again as a group text, must read back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/groupspec.h"
#include "platform/text/codepage.h"
#include "platform/text/text_conventions.h"

namespace {

struct Reading {
  std::int16_t flag = -1;
  std::vector<solvexa::GroupPair> columns;
};

// The written steps one by one: trim, then take a number, cut through ",",
// take a number, cut through ";", store, and go on while two or more
// characters are left. The text left is kept as an offset into one copy,
// and whether two characters are left is told by where the second last one
// begins, so that the reading stays linear for the longest inputs.
Reading ReadLiterally(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  const std::string t(first == std::string_view::npos
                          ? std::string_view()
                          : text.substr(first, text.find_last_not_of(' ') - first + 1));
  // Where the second last UTF-8 character (a byte that is no continuation
  // byte) begins: from any later offset fewer than two characters are left.
  std::size_t secondLast = std::string::npos;
  for (std::size_t i = t.size(), found = 0; i-- > 0;) {
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && ++found == 2) {
      secondLast = i;
      break;
    }
  }
  const auto number = [&t](std::size_t at) -> std::optional<std::int16_t> {
    const auto value = solvexa::LeadingNumber(std::string_view(t).substr(at));
    return value ? solvexa::RoundTo16(*value) : std::nullopt;
  };
  const auto through = [&t](std::size_t at, char delimiter) {
    const std::size_t found = t.find(delimiter, at);
    return found == std::string::npos ? t.size() : found + 1;
  };
  Reading r;
  r.columns.assign(static_cast<std::size_t>(std::count(t.begin(), t.end(), ';')), {});
  std::size_t at = 0;
  for (std::size_t n = 0;;) {
    const auto subgroup = number(at);
    if (!subgroup || *subgroup == 0) return r;
    at = through(at, ',');
    const auto count = number(at);
    if (!count) return r;
    at = through(at, ';');
    if (++n > r.columns.size()) return r;
    r.columns[n - 1] = {*subgroup, *count};
    if (secondLast == std::string::npos || at > secondLast) {
      r.flag = 0;
      return r;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const int pairs = solvexa::CountGroupPairs(text);
  std::vector<solvexa::GroupPair> columns(static_cast<std::size_t>(pairs));
  std::int16_t flag = 7;
  const std::size_t examined = solvexa::ParseGroupsCounted(flag, text, columns);
  if (flag != 0 && flag != -1) std::abort();
  if (examined > 3 * size + 3) std::abort();  // one pass, not one per pair

  const solvexa::ParsedGroupSpec read = solvexa::ReadGroupSpec(text);
  if (read.errorFlag != flag || read.columns != columns) std::abort();

  const Reading reference = ReadLiterally(text);
  if (static_cast<int>(reference.columns.size()) != pairs) std::abort();
  if (reference.flag != flag || reference.columns != columns) std::abort();

  // The pairs read, written out in the builder's form, read back the same.
  if (flag == 0) {
    std::string written;
    std::vector<solvexa::GroupPair> stored;
    for (const solvexa::GroupPair& p : columns) {
      if (p.subgroup == 0) break;  // the columns the parse did not reach
      stored.push_back(p);
      written += std::to_string(p.subgroup) + "," + std::to_string(p.count) + ";";
    }
    const solvexa::ParsedGroupSpec again = solvexa::ReadGroupSpec(written);
    if (again.errorFlag != 0 || again.columns != stored) std::abort();
  }

  for (const char* delimiter : {",", ";"}) {
    std::string t(text);
    solvexa::StripThrough(t, delimiter);
    const std::size_t at = text.find(delimiter);
    if (t != (at == std::string_view::npos ? std::string_view() : text.substr(at + 1))) {
      std::abort();
    }
  }
  return 0;
}
