// The compound library compiled into the program: every record of the
// library file arrives unchanged (texts, numbers, missing fields), the
// databank's particular compounds are as published, and the look-up by name
// or CAS number.
#include "database/library.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/groupspec.h"

namespace solvexa {
namespace {

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// A number field as the program must hold it: NaN when empty (0 for the
// correlation's unused coefficients and its missing equation).
double Expected(std::string_view text, double missing) {
  if (text.empty()) return missing;
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void ExpectSameNumber(double actual, double expected, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what;
  } else {
    EXPECT_EQ(actual, expected) << what;  // bit for bit: nothing is rounded on the way
  }
}

TEST(Library, HoldsEveryRecordOfTheLibraryFileUnchanged) {
  std::ifstream file(SOLVEXA_LIBRARY_FILE, std::ios::binary);
  ASSERT_TRUE(file) << SOLVEXA_LIBRARY_FILE;
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  }
  ASSERT_GE(lines.size(), 2U);
  EXPECT_EQ(lines[0], "version\t" + std::string(LibraryVersion()));
  const std::span<const LibraryCompound> compounds = LibraryCompounds();
  ASSERT_EQ(compounds.size(), lines.size() - 2);  // the version and the column names
  for (std::size_t i = 0; i < compounds.size(); ++i) {
    const std::vector<std::string_view> f = SplitTabs(lines[i + 2]);
    ASSERT_EQ(f.size(), 19U) << lines[i + 2];
    const LibraryCompound& c = compounds[i];
    const std::string row = std::string(f[0]);
    EXPECT_EQ(c.name, f[0]);
    EXPECT_EQ(c.cas, f[1]) << row;
    EXPECT_EQ(c.structuralFormula, f[2]) << row;
    EXPECT_EQ(c.formula, f[3]) << row;
    EXPECT_EQ(c.smiles, f[4]) << row;
    ExpectSameNumber(c.molecularWeight, Expected(f[5], NAN), row + " molecular weight");
    ExpectSameNumber(c.criticalTemperatureK, Expected(f[6], NAN), row + " Tc");
    ExpectSameNumber(c.criticalPressurePa, Expected(f[7], NAN), row + " Pc");
    ExpectSameNumber(c.normalBoilingPointK, Expected(f[8], NAN), row + " Tb");
    EXPECT_EQ(c.vaporPressure.equation, static_cast<int>(Expected(f[9], 0))) << row;
    for (std::size_t k = 0; k < 5; ++k)
      ExpectSameNumber(c.vaporPressure.coefficients[k], Expected(f[10 + k], 0), row + " vp");
    ExpectSameNumber(c.vaporPressure.minimumK, Expected(f[15], NAN), row + " Tmin");
    ExpectSameNumber(c.vaporPressure.maximumK, Expected(f[16], NAN), row + " Tmax");
    EXPECT_EQ(c.groups, f[17]) << row;
    ExpectSameNumber(c.normalMeltingPointK, Expected(f[18], NAN), row + " Tm");
  }
}

TEST(Library, CompoundsAreThoseOfTheDatabank) {
  EXPECT_EQ(LibraryVersion(), "8.32");
  const std::span<const LibraryCompound> compounds = LibraryCompounds();
  EXPECT_EQ(compounds.size(), 431U);
  std::set<std::string_view> names;
  int inTable = 0;
  int withoutVapourPressure = 0;
  for (const LibraryCompound& c : compounds) {
    EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
    if (c.vaporPressure.equation != 101 && c.vaporPressure.equation != 10) ++withoutVapourPressure;
    if (c.groups.empty()) continue;
    ++inTable;
    // A group text of our form, pairs in ascending subgroup number within 1..84.
    const ParsedGroupSpec parsed = ReadGroupSpec(c.groups);
    ASSERT_EQ(parsed.errorFlag, 0) << c.name;
    for (std::size_t k = 0; k < parsed.columns.size(); ++k) {
      EXPECT_GE(parsed.columns[k].subgroup, 1) << c.name;
      EXPECT_LE(parsed.columns[k].subgroup, 84) << c.name;
      EXPECT_GE(parsed.columns[k].count, 1) << c.name;
      if (k > 0) {
        EXPECT_LT(parsed.columns[k - 1].subgroup, parsed.columns[k].subgroup) << c.name;
      }
    }
  }
  EXPECT_EQ(inTable, 354);              // 386 have groups; 32 of them use later subgroups
  EXPECT_EQ(withoutVapourPressure, 2);  // equation 200 is no correlation the program reads
}

TEST(Library, ParticularCompounds) {
  const LibraryCompound* water = FindLibraryCompound("Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->cas, "7732-18-5");
  EXPECT_EQ(water->structuralFormula, "HOH");
  EXPECT_EQ(water->formula, "H2O");
  EXPECT_EQ(water->groups, "17,1;");
  EXPECT_EQ(water->vaporPressure.equation, 101);
  EXPECT_EQ(water->criticalPressurePa, 2.2064e7);

  const LibraryCompound* hexane = FindLibraryCompound("N-hexane");
  ASSERT_NE(hexane, nullptr);
  EXPECT_EQ(hexane->groups, "1,2;2,4;");
  EXPECT_EQ(hexane->formula, "C6H14");

  const LibraryCompound* co2 = FindLibraryCompound("Carbon dioxide");
  ASSERT_NE(co2, nullptr);
  EXPECT_TRUE(std::isnan(co2->normalBoilingPointK));
  for (const char* noSmiles : {"Air", "Tert-butylcyclohexane"}) {
    const LibraryCompound* c = FindLibraryCompound(noSmiles);
    ASSERT_NE(c, nullptr) << noSmiles;
    EXPECT_EQ(c->smiles, "") << noSmiles;
    EXPECT_EQ(c->formula, "") << noSmiles;
  }
  // RDKit refuses the valences of these SMILES, yet they have their formula.
  EXPECT_EQ(FindLibraryCompound("Carbon monoxide")->formula, "CO");
  EXPECT_EQ(FindLibraryCompound("Nitrogen dioxide")->formula, "NO2");
  EXPECT_EQ(FindLibraryCompound("Carbon monoxide")->groups, "");  // outside the table
}

TEST(Library, FindsByNameIgnoringCaseThenByCas) {
  struct Case {
    const char* query;
    const char* name;  // nullptr: none
  };
  const Case cases[] = {
      {"toluene", "Toluene"},
      {"TOLUENE", "Toluene"},
      {"methyl ETHYL ketone", "Methyl ethyl ketone"},
      {"108-88-3", "Toluene"},
      {"71-43-2", "Benzene"},
      {"108-90-7", "Monochlorobenzene"},
      {"100-41-4", "Ethylbenzene"},
      {"111-65-9", "N-octane"},
      {"Toluene ", nullptr},  // names are not trimmed here
      {"tolu", nullptr},      // nor matched in part
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const LibraryCompound* found = FindLibraryCompound(c.query);
    if (c.name == nullptr) {
      EXPECT_EQ(found, nullptr) << c.query;
    } else {
      ASSERT_NE(found, nullptr) << c.query;
      EXPECT_EQ(found->name, c.name) << c.query;
    }
  }
}

}  // namespace
}  // namespace solvexa
