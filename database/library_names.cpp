// Name resolution over the library and its synonyms.
#include "database/library_names.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

namespace solvexa {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerAscii);
  return lowered;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool IsLowerAsciiLetter(char c) { return c >= 'a' && c <= 'z'; }

// Whether the formula has the element nitrogen (N, not Na, Nb, Ne, Ni, ...).
bool HoldsNitrogen(std::string_view formula) {
  for (std::size_t at = 0; at < formula.size(); ++at) {
    if (formula[at] == 'N' && (at + 1 == formula.size() || !IsLowerAsciiLetter(formula[at + 1])))
      return true;
  }
  return false;
}

// `lowered` without a leading "n-" followed by a letter.
std::string_view WithoutNormalPrefix(std::string_view lowered) {
  if (lowered.size() > 2 && lowered[0] == 'n' && lowered[1] == '-' &&
      IsLowerAsciiLetter(lowered[2]))
    return lowered.substr(2);
  return lowered;
}

// The key a compound's name is matched by when "n-" is ignored: its name in
// lower case, without the prefix where the prefix means a straight chain.
std::string NameKey(const LibraryCompound& compound) {
  std::string lowered = Lowered(compound.name);
  const std::string_view formula =
      compound.formula.empty() ? compound.structuralFormula : compound.formula;
  if (HoldsNitrogen(formula)) return lowered;
  return std::string(WithoutNormalPrefix(lowered));
}

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of two neighbours, each counting 1; any number above `limit`
// once the distance must exceed it. Every step of an alignment keeps or
// raises the distance and passes row i or row i - 1 of the table (a swap
// jumps one row), so two neighbouring rows above the limit end it. `rows`
// holds the table's last three rows between calls.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit,
                         std::vector<std::size_t>& rows) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  const std::size_t width = m + 1;
  rows.assign(3 * width, 0);
  std::size_t* before = rows.data();   // row i - 2
  std::size_t* last = before + width;  // row i - 1
  std::size_t* row = last + width;     // row i
  for (std::size_t j = 0; j <= m; ++j) last[j] = j;
  std::size_t lastLeast = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = i;
    std::size_t least = i;
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      std::size_t d = std::min(std::min(last[j], row[j - 1]) + 1, last[j - 1] + cost);
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, before[j - 2] + 1);
      row[j] = d;
      least = std::min(least, d);
    }
    if (least > limit && lastLeast > limit) return limit + 1;
    lastLeast = least;
    std::size_t* const freed = before;
    before = last;
    last = row;
    row = freed;
  }
  return last[m];
}

// The synonyms of the table in lower case with the compound each names,
// ordered by compound (table order within one).
struct LoweredSynonym {
  std::string_view compound;
  std::string lowered;
};
const std::vector<LoweredSynonym>& SynonymsByCompound() {
  static const std::vector<LoweredSynonym> table = [] {
    std::vector<LoweredSynonym> rows;
    rows.reserve(kLibrarySynonyms.size());
    for (const LibrarySynonym& row : kLibrarySynonyms)
      rows.push_back({row.compound, Lowered(row.synonym)});
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const LoweredSynonym& x, const LoweredSynonym& y) { return x.compound < y.compound; });
    return rows;
  }();
  return table;
}

constexpr std::size_t kMaxSuggestedNameBytes = 100;

}  // namespace

const LibraryCompound* ResolveLibraryName(std::string_view name) {
  return ResolveLibraryName(name, LibraryCompounds());
}

const LibraryCompound* ResolveLibraryName(std::string_view name,
                                          std::span<const LibraryCompound> compounds) {
  if (name.empty()) return nullptr;
  if (const LibraryCompound* found = FindLibraryCompound(name, compounds)) return found;
  for (const LibrarySynonym& row : kLibrarySynonyms) {
    if (EqualIgnoringAsciiCase(row.synonym, name))
      return FindLibraryCompound(row.compound, compounds);
  }
  // Without the "n-" of a straight chain; the name must still name one compound.
  const std::string lowered = Lowered(name);
  const std::string_view key = WithoutNormalPrefix(lowered);
  const LibraryCompound* found = nullptr;
  const auto take = [&found](const LibraryCompound* compound) {
    if (compound == nullptr || compound == found) return true;
    if (found != nullptr) return false;  // a second compound
    found = compound;
    return true;
  };
  for (const LibraryCompound& compound : compounds) {
    if (NameKey(compound) == key && !take(&compound)) return nullptr;
  }
  for (const LibrarySynonym& row : kLibrarySynonyms) {
    if (WithoutNormalPrefix(Lowered(row.synonym)) == key &&
        !take(FindLibraryCompound(row.compound, compounds)))
      return nullptr;
  }
  return found;
}

std::vector<std::string_view> SynonymsOf(std::string_view compoundName) {
  std::vector<std::string_view> synonyms;
  for (const LibrarySynonym& row : kLibrarySynonyms) {
    if (row.compound == compoundName) synonyms.push_back(row.synonym);
  }
  return synonyms;
}

std::vector<std::string_view> ClosestLibraryNames(std::string_view name,
                                                  std::span<const LibraryCompound> compounds,
                                                  std::size_t count) {
  if (name.empty() || name.size() > kMaxSuggestedNameBytes || count == 0) return {};
  const std::string lowered = Lowered(name);
  const std::vector<LoweredSynonym>& synonyms = SynonymsByCompound();
  // The closest so far as (distance, position), closest first. A later
  // compound enters only when strictly closer than the last kept, as ties
  // go to library order.
  std::vector<std::pair<std::size_t, std::size_t>> ranked;
  std::vector<std::size_t> rows;
  for (std::size_t k = 0; k < compounds.size(); ++k) {
    const LibraryCompound& compound = compounds[k];
    if (compound.groups.empty()) continue;
    const bool full = ranked.size() == count;
    if (full && ranked.back().first == 0) break;
    const std::size_t limit =
        full ? ranked.back().first - 1 : std::numeric_limits<std::size_t>::max() / 2;
    std::size_t best = EditDistance(lowered, Lowered(compound.name), limit, rows);
    best =
        std::min(best, EditDistance(lowered, NameKey(compound), std::min(limit, best - 1), rows));
    const auto [from, to] = std::equal_range(
        synonyms.begin(), synonyms.end(), compound.name, [](const auto& x, const auto& y) {
          if constexpr (std::is_same_v<std::decay_t<decltype(x)>, LoweredSynonym>) {
            return x.compound < y;
          } else {
            return x < y.compound;
          }
        });
    for (auto s = from; s != to && best > 0; ++s)
      best = std::min(best, EditDistance(lowered, s->lowered, std::min(limit, best - 1), rows));
    if (best > limit) continue;
    const std::pair<std::size_t, std::size_t> entry{best, k};
    ranked.insert(std::upper_bound(ranked.begin(), ranked.end(), entry), entry);
    if (ranked.size() > count) ranked.pop_back();
  }
  std::vector<std::string_view> names;
  names.reserve(ranked.size());
  for (const auto& [distance, k] : ranked) names.push_back(compounds[k].name);
  return names;
}

std::vector<std::size_t> SearchLibrary(std::string_view query,
                                       std::span<const LibraryCompound> compounds) {
  std::size_t first = 0;
  std::size_t end = query.size();
  while (first < end && query[first] == ' ') ++first;
  while (end > first && query[end - 1] == ' ') --end;
  const std::string_view q = query.substr(first, end - first);
  std::vector<std::size_t> found;
  if (q.empty()) {
    for (std::size_t k = 0; k < compounds.size(); ++k) found.push_back(k);
    return found;
  }
  const std::string lowered = Lowered(q);
  const LibraryCompound* resolved = ResolveLibraryName(q, compounds);
  constexpr int kExact = 0;
  constexpr int kStart = 1;
  constexpr int kRest = 2;
  constexpr int kNone = 3;
  std::array<std::vector<std::size_t>, kNone> tiers;
  for (std::size_t k = 0; k < compounds.size(); ++k) {
    const LibraryCompound& compound = compounds[k];
    const std::string name = Lowered(compound.name);
    const std::vector<std::string_view> synonyms = SynonymsOf(compound.name);
    int tier = kNone;
    if (&compound == resolved || name == lowered || EqualIgnoringAsciiCase(compound.cas, q) ||
        std::any_of(synonyms.begin(), synonyms.end(),
                    [&](std::string_view s) { return EqualIgnoringAsciiCase(s, q); })) {
      tier = kExact;
    } else if (name.starts_with(lowered) || NameKey(compound).starts_with(lowered)) {
      tier = kStart;
    } else if (name.find(lowered) != std::string::npos ||
               EqualIgnoringAsciiCase(compound.formula, q) ||
               EqualIgnoringAsciiCase(compound.structuralFormula, q)) {
      tier = kRest;
    }
    if (tier != kNone) tiers[static_cast<std::size_t>(tier)].push_back(k);
  }
  for (const std::vector<std::size_t>& tier : tiers)
    found.insert(found.end(), tier.begin(), tier.end());
  return found;
}

std::string DidYouMean(std::string_view name, std::span<const LibraryCompound> compounds) {
  const std::vector<std::string_view> names = ClosestLibraryNames(name, compounds);
  if (names.empty()) return {};
  std::string text = "; did you mean ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += ", ";
    text += names[k];
  }
  return text + "?";
}

}  // namespace solvexa
