// The library window's plain decisions: the search, the list's formula, the
// preview and the name checks.
#include "ui/library/library_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library_fixture.h"
#include "model/parameter_tables.h"

namespace solvexa {
namespace {

using testing::kFixtureLibrary;

// Maps the indices that FilterLibrary returns to compound names and keeps their order, so a
// comparison with the result checks the ranking of the hits as well as which ones were found.
std::vector<std::string> Found(std::string_view query) {
  std::vector<std::string> names;
  for (const std::size_t i : FilterLibrary(kFixtureLibrary, query))
    names.emplace_back(kFixtureLibrary[i].name);
  return names;
}

TEST(LibrarySearch, FindsByNamePartSynonymCasOrEitherFormulaIgnoringCase) {
  using Names = std::vector<std::string>;
  // The expected names stand in the order of the results. Blanks around a query are dropped, and a
  // part of a name may match inside a word: "ethyl" is found in "Trimethylpentane".
  struct Case {
    const char* query;
    Names found;
  };
  const Case cases[] = {
      {"tolu", {"Toluene"}},
      {"TOLU", {"Toluene"}},
      {"  tolu ", {"Toluene"}},
      {"ethyl", {"Ethyl acetate", "2,2,4-Trimethylpentane", "Methyl ethyl ketone"}},
      {"108-88-3", {"Toluene"}},
      {"c7h8", {"Toluene"}},     // molecular formula
      {"c6h5ch3", {"Toluene"}},  // structural formula
      {"HOH", {"Water"}},
      {"h2o", {"Water"}},
      {"CO2", {"Carbon dioxide"}},  // both formulas, once
      {"108-88", {}},               // a CAS number is matched whole
      {"C7", {}},                   // and so is a formula
      {"toluol", {"Toluene"}},      // a synonym
  };
  // The query is printed between quotes on failure, so that leading and trailing blanks can be
  // seen.
  for (const Case& c : cases) EXPECT_EQ(Found(c.query), c.found) << '"' << c.query << '"';
  EXPECT_EQ(Found("").size(), kFixtureLibrary.size());
  EXPECT_EQ(Found("   ").size(), kFixtureLibrary.size());
}

TEST(LibraryTexts, ListFormulaAndPreview) {
  // Must come before the previews, which take the subgroup names from the parameter tables.
  InitParameters();
  // Binds the entries by position. The number of names has to equal the number of entries, so a
  // change of the fixture's size stops the compilation here.
  const auto& [water, toluene, co2, air, ethylAcetate, isooctane, mek] = kFixtureLibrary;
  EXPECT_EQ(ListFormula(toluene), "C7H8");
  EXPECT_EQ(ListFormula(air), "N2+O2");  // no SMILES: the databank's formula

  EXPECT_EQ(CompoundPreviewText(toluene), "5 x ACH ; 1 x ACCH3\r\nC7H8, Tb 383.78 K");
  EXPECT_EQ(CompoundPreviewText(co2),
            "Outside the UNIFAC parameter table: cannot be added\r\nCO2");  // no Tb
  // The fourth group no longer fits the first line: the separator's semicolon ends that line and
  // its blank opens the next one.
  EXPECT_EQ(CompoundPreviewText(isooctane),
            "5 x CH3 ; 1 x CH2 ; 1 x CH ;\r\n 1 x C\r\nC8H18, Tb 372.39 K");
  EXPECT_EQ(CompoundPreviewText(air),
            "Outside the UNIFAC parameter table: cannot be added\r\nN2+O2, Tb 78.67 K");
  EXPECT_FALSE(CanBeAdded(air));
  EXPECT_TRUE(CanBeAdded(water));
  // An absent value and a zero both give an empty text. The rounding below is to two decimals,
  // 373.149 becoming 373.15.
  EXPECT_EQ(BoilingPointText(testing::kNoValue), "");
  EXPECT_EQ(BoilingPointText(0), "");
  EXPECT_EQ(BoilingPointText(373.149), "373.15 K");
  // The group text is a run of "subgroup,count;" pairs, so "22,1;" is one group of subgroup 22,
  // shown as "1 x CH3COO".
  EXPECT_EQ(StructurePreviewText("1,1;2,1;22,1;"), "1 x CH3 ; 1 x CH2 ; 1 x CH3COO");
  EXPECT_EQ(StructurePreviewText("1,2;17,1;", 2),
            "2 x CH3 ; 1 x H2O\r\nThe groups of its 2 molecules are summed as "
            "one component");
  EXPECT_EQ(StructureRefusalText("SMILES Parse Error: syntax error for input: 'C1CC'"),
            "SMILES: SMILES Parse Error: syntax error for input: 'C1CC'");
}

TEST(LibraryNames, NamesThatCannotBeStoredAsTheyStand) {
  ComponentStore store;
  ResetToDefaultComponents(store);
  struct Case {
    const char* name;
    LibraryNameCheck check;
  };
  // "2,2,4-Trimethylpentane" has 22 characters, two more than the longest name accepted. The name
  // with the alpha has only 8, so its refusal has nothing to do with length.
  const Case cases[] = {
      {"Toluene", LibraryNameCheck::kAccepted},  // names are compared case-sensitively
      {"toluene", LibraryNameCheck::kInUse},
      {" toluene ", LibraryNameCheck::kInUse},
      {"Methyl ethyl ketone", LibraryNameCheck::kAccepted},
      {"12345678901234567890", LibraryNameCheck::kAccepted},
      {"2,2,4-Trimethylpentane", LibraryNameCheck::kTooLong},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       LibraryNameCheck::kAccepted},                             // 20 characters in 40 bytes
      {"\xCE\xB1-Pinene", LibraryNameCheck::kNotRepresentable},  // Greek alpha
      {"", LibraryNameCheck::kBlank},
      {"   ", LibraryNameCheck::kBlank},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckLibraryName(c.name, store), c.check) << c.name;
}

TEST(LibraryNames, OfferedCutToTheNameFieldByCharacters) {
  EXPECT_EQ(NameForEditing("2,2,4-Trimethylpentane"), "2,2,4-Trimethylpenta");
  EXPECT_EQ(NameForEditing("Toluene"), "Toluene");
  std::string accents;
  for (int i = 0; i < 25; ++i) accents += "\xC3\xA9";
  // 25 accented letters take 50 bytes; the first 20 take 40. A cut at 20 bytes would leave just 10
  // of them.
  EXPECT_EQ(NameForEditing(accents), accents.substr(0, 40));
}

TEST(LibraryNames, CompoundOfAnExactSmiles) {
  // The result points into the library passed in, here at its fifth entry, and blanks around the
  // SMILES do not matter.
  EXPECT_EQ(CompoundWithSmiles(kFixtureLibrary, " CCOC(C)=O "), &kFixtureLibrary[4]);
  EXPECT_EQ(CompoundWithSmiles(kFixtureLibrary, "O=C(C)OCC"), nullptr);  // spelt otherwise
  EXPECT_EQ(CompoundWithSmiles(kFixtureLibrary, ""), nullptr);           // Air has none
}

}  // namespace
}  // namespace solvexa
