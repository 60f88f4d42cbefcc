// Fuzz harness: group texts through the readers' calling order
// (count the pairs, size the table, parse) and StripThrough.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/groupspec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const int pairs = solvexa::CountGroupPairs(text);
  const solvexa::ParsedGroupSpec parsed = solvexa::ReadGroupSpec(text);
  if (parsed.errorFlag != 0 && parsed.errorFlag != -1) std::abort();
  if (static_cast<int>(parsed.columns.size()) != pairs) std::abort();
  if (parsed.errorFlag == 0 && pairs > 0 && parsed.columns.front().subgroup == 0) std::abort();

  for (const char* delimiter : {",", ";"}) {
    std::string t = text;
    solvexa::StripThrough(t, delimiter);
    if (t.size() > text.size()) std::abort();
    if (!t.empty() && text.find(delimiter) == std::string::npos) std::abort();
  }
  return 0;
}
