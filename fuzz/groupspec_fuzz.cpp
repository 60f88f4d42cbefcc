// Fuzz harness: group texts. What CountGroupPairs and ParseGroups read must
// agree with an independent reading that follows the written steps of the
// format literally (copy, cut through "," and ";", count what is left);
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

// The reference's cost grows with the square of the length: it checks
// texts up to this length, the bound and the round trip check all.
constexpr std::size_t kReferenceBytes = 16 * 1024;

struct Reading {
  std::int16_t flag = -1;
  std::vector<solvexa::GroupPair> columns;
};

// The written steps, one by one, on a copy of the text.
Reading ReadLiterally(std::string_view text) {
  std::string t(text);
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  Reading r;
  r.columns.assign(static_cast<std::size_t>(std::count(t.begin(), t.end(), ';')), {});
  std::size_t n = 0;
  for (;;) {
    const auto s = solvexa::LeadingNumber(t);
    const auto subgroup = s ? solvexa::RoundTo16(*s) : std::nullopt;
    if (!subgroup || *subgroup == 0) return r;
    solvexa::StripThrough(t, ",");
    const auto c = solvexa::LeadingNumber(t);
    const auto count = c ? solvexa::RoundTo16(*c) : std::nullopt;
    if (!count) return r;
    solvexa::StripThrough(t, ";");
    if (++n > r.columns.size()) return r;
    r.columns[n - 1] = {*subgroup, *count};
    if (solvexa::Utf8Length(t) < 2) {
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

  if (size <= kReferenceBytes) {
    const Reading reference = ReadLiterally(text);
    if (static_cast<int>(reference.columns.size()) != pairs) std::abort();
    if (reference.flag != flag || reference.columns != columns) std::abort();
  }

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
