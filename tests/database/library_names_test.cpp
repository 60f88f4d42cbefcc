// The names people type: every synonym names exactly one library compound,
// names resolve ignoring case and the "n-" of a straight chain, and an
// unknown name gets the closest library names.
#include "database/library_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace solvexa {
namespace {

// Lower case without a leading "n-": stricter than the resolver, which keeps
// the "N-" of compounds holding nitrogen.
std::string Key(std::string_view name) {
  std::string key;
  for (const char c : name) key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (key.size() > 2 && key.starts_with("n-") && key[2] >= 'a' && key[2] <= 'z') key.erase(0, 2);
  return key;
}

TEST(LibraryNames, EverySynonymNamesExactlyOneCompound) {
  std::map<std::string, std::set<std::string_view>> named;  // key -> the compounds it names
  for (const LibraryCompound& c : LibraryCompounds()) named[Key(c.name)].insert(c.name);
  for (const LibrarySynonym& row : kLibrarySynonyms) named[Key(row.synonym)].insert(row.compound);
  for (const LibrarySynonym& row : kLibrarySynonyms) {
    const LibraryCompound* compound = FindLibraryCompound(row.compound);
    ASSERT_NE(compound, nullptr) << row.synonym << " names " << row.compound;
    EXPECT_EQ(FindLibraryCompound(row.synonym), nullptr) << row.synonym << " is a library name";
    EXPECT_EQ(named[Key(row.synonym)].size(), 1u) << row.synonym;
    EXPECT_EQ(ResolveLibraryName(row.synonym), compound) << row.synonym;
    EXPECT_EQ(ResolveLibraryName(Key(row.synonym)), compound) << row.synonym;
  }
}

TEST(LibraryNames, ResolvesNamesPeopleType) {
  struct Case {
    const char* name;
    const char* compound;  // nullptr: none
  };
  const Case cases[] = {
      {"hexane", "N-hexane"},  // the "n-" of a straight chain
      {"HEXANE", "N-hexane"},
      {"n-Hexane", "N-hexane"},
      {"butyl acetate", "N-butyl acetate"},
      {"n-butyl alcohol", "1-butanol"},  // ignored on the synonym's side too
      {"2-butanone", "Methyl ethyl ketone"},
      {"MEK", "Methyl ethyl ketone"},
      {"mek", "Methyl ethyl ketone"},
      {"THF", "Tetrahydrofuran"},
      {"DMF", "N,n-dimethylformamide"},
      {"dmso", "Dimethyl sulfoxide"},
      {"IPA", "Isopropanol"},
      {"isopropyl alcohol", "Isopropanol"},
      {"acetic acid ethyl ester", "Ethyl acetate"},
      {"Toluene", "Toluene"},
      {"108-88-3", "Toluene"},
      // The "N-" of a compound with nitrogen is no straight chain.
      {"aminoethyl piperazine", nullptr},
      {"hexan", nullptr},
      {"n-", nullptr},
      {"", nullptr},
      {" hexane", nullptr},  // callers trim
  };
  for (const Case& c : cases) {
    const LibraryCompound* found = ResolveLibraryName(c.name);
    if (c.compound == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name << " -> " << (found ? found->name : "");
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->name, c.compound) << c.name;
    }
  }
}

TEST(LibraryNames, SearchListsExactMatchesThenNamesStartingWithTheTextThenTheRest) {
  using Names = std::vector<std::string_view>;
  struct Case {
    const char* query;
    Names first;        // the first ones found, in order
    std::size_t count;  // how many are found
  };
  const Case cases[] = {
      {"Benzene", {"Benzene", "1,2,4-trichlorobenzene", "M-dichlorobenzene"}, 26},
      {"hexane", {"N-hexane", "Cyclohexane"}, 25},  // the n- ignored: N-hexane is exact
      {"hex", {"N-hexane", "N-hexadecane", "N-hexacosane", "Hexanal"}, 41},
      {"MEK", {"Methyl ethyl ketone"}, 1},  // a synonym
      {" 71-43-2 ", {"Benzene"}, 1},
      {"c6h6", {"Benzene"}, 1},                   // a formula, whole
      {"isopropyl alcohol", {"Isopropanol"}, 1},  // synonyms count whole only
      {"isopropyl alc", {}, 0},
      {"xyzzy", {}, 0},
  };
  const auto library = LibraryCompounds();
  for (const Case& c : cases) {
    const std::vector<std::size_t> found = SearchLibrary(c.query, library);
    Names names;
    for (const std::size_t k : found) names.push_back(library[k].name);
    EXPECT_EQ(names.size(), c.count) << c.query;
    names.resize(std::min(names.size(), c.first.size()));
    EXPECT_EQ(names, c.first) << c.query;
    EXPECT_EQ(std::set<std::size_t>(found.begin(), found.end()).size(), found.size()) << c.query;
  }
  EXPECT_EQ(SearchLibrary("", library).size(), library.size());
  // Every name that starts with the text comes before every one that only contains it.
  bool containing = false;
  for (const std::size_t k : SearchLibrary("hex", library)) {
    const std::string key = Key(library[k].name);
    if (!key.starts_with("hex")) containing = true;
    EXPECT_FALSE(containing && key.starts_with("hex")) << library[k].name;
  }
  EXPECT_TRUE(containing);
}

TEST(LibraryNames, SuggestsTheClosestUsableNames) {
  struct Case {
    const char* name;
    const char* suggestion;
  };
  const Case cases[] = {
      {"hexan", "; did you mean N-hexane, Hexanal, 1-hexanol?"},
      {"tolune", "; did you mean Toluene, "},
      {"methyl ethyl ketome", "; did you mean Methyl ethyl ketone, "},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string text = DidYouMean(c.name, LibraryCompounds());
    EXPECT_EQ(text.substr(0, std::string(c.suggestion).size()), c.suggestion) << c.name;
  }
  // Only compounds that can be used: carbon monoxide lies outside the table.
  for (const std::string_view name : ClosestLibraryNames("carbon monoxide", LibraryCompounds())) {
    EXPECT_NE(name, "Carbon monoxide");
  }
  EXPECT_EQ(ClosestLibraryNames("benzene", LibraryCompounds(), 5).size(), 5u);
  EXPECT_TRUE(ClosestLibraryNames(std::string(101, 'x'), LibraryCompounds()).empty());
}

}  // namespace
}  // namespace solvexa

namespace solvexa {
namespace {

// The distance as a whole table, the textbook way.
std::size_t PlainDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string Lower(std::string_view text) {
  std::string lowered;
  for (const char c : text) lowered += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lowered;
}

// Every compound with groups ranked by its closest name, key or synonym.
std::vector<std::string_view> PlainClosest(const std::string& name, std::size_t count) {
  const auto compounds = LibraryCompounds();
  std::vector<std::pair<std::size_t, std::size_t>> ranked;
  for (std::size_t k = 0; k < compounds.size(); ++k) {
    const LibraryCompound& c = compounds[k];
    if (c.groups.empty()) continue;
    const std::string_view formula = c.formula.empty() ? c.structuralFormula : c.formula;
    bool nitrogen = false;
    for (std::size_t at = 0; at < formula.size(); ++at) {
      nitrogen |=
          formula[at] == 'N' && (at + 1 == formula.size() || !std::islower(formula[at + 1]));
    }
    const std::string lowered = Lower(name);
    std::size_t best = PlainDistance(lowered, Lower(c.name));
    best = std::min(best, PlainDistance(lowered, nitrogen ? Lower(c.name) : Key(c.name)));
    for (const std::string_view s : SynonymsOf(c.name))
      best = std::min(best, PlainDistance(lowered, Lower(s)));
    ranked.emplace_back(best, k);
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string_view> names;
  for (std::size_t k = 0; k < std::min(count, ranked.size()); ++k)
    names.push_back(compounds[ranked[k].second].name);
  return names;
}

// The ranking stops each distance once it cannot enter: names near the
// library's (letters changed, added, dropped, swapped) and random ones rank
// as the whole tables rank them.
TEST(LibraryNames, ClosestNamesAsTheWholeTablesRankThem) {
  const auto compounds = LibraryCompounds();
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (int round = 0; round < 400; ++round) {
    std::string name(compounds[next(static_cast<std::uint32_t>(compounds.size()))].name);
    if (round % 5 == 0) name = std::string(1 + next(12), 'a');
    for (int edit = static_cast<int>(next(4)); edit > 0 && !name.empty(); --edit) {
      const std::size_t at = next(static_cast<std::uint32_t>(name.size()));
      const char letter = static_cast<char>('a' + next(26));
      switch (next(4)) {
        case 0:
          name[at] = letter;
          break;
        case 1:
          name.insert(at, 1, letter);
          break;
        case 2:
          name.erase(at, 1);
          break;
        default:
          if (at + 1 < name.size()) std::swap(name[at], name[at + 1]);
      }
    }
    if (name.empty()) continue;
    const std::size_t count = 1 + next(5);
    EXPECT_EQ(ClosestLibraryNames(name, compounds, count), PlainClosest(name, count)) << name;
  }
}

}  // namespace
}  // namespace solvexa
