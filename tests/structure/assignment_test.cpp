// Structure to groups: the databank's molecules against the databank's own
// groups (with the differences and their reasons), the conventions of the
// published assignments, the independence from how a SMILES is written, and
// the refusals, which name RDKit's reason, the atoms no subgroup covers or
// what is wrong with the text, and never leave a partial assignment.
#include "structure/assignment.h"

#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/library.h"
#include "structure/subgroup_patterns.h"

namespace solvexa::structure {
namespace {

// Where the assignment differs from the databank's groups, and why.
struct Difference {
  const char* compound;
  const char* assigned;  // the group text, or "!" for a refusal
  const char* reason;
};
constexpr Difference kDifferences[] = {
    {"Trichloroacetaldehyde", "21,1;52,1;",
     "the databank gives the aldehyde group as CH-O (27); the published assignment is CHO (21)"},
    {"Dichloroacetaldehyde", "21,1;49,1;",
     "the databank gives the aldehyde group as CH-O (27); the published assignment is CHO (21)"},
    {"1,4-dioxane", "2,2;28,2;",
     "the databank gives the ring ether as CH2O (26); the published assignment is FCH2O (28)"},
    {"Acetylene", "66,1;", "no subgroup is HC#CH; the pattern of CH=-C (66) takes both carbons"},
    {"Ethylene", "7,1;", "no subgroup is H2C=CH2; the pattern of CH2=C (7) takes both carbons"},
    {"Formaldehyde", "!", "H2C=O: no subgroup covers the carbon and the oxygen"},
    {"Propadiene", "!", "H2C=C=CH2: CH2=C takes one end, no subgroup covers the other"},
    {"1,2-butadiene", "!", "H2C=C=CH-CH3: no subgroup covers the cumulated carbons"},
};

TEST(Assignment, DatabankMoleculesGetTheDatabanksGroups) {
  std::map<std::string, const Difference*> differences;
  for (const Difference& d : kDifferences) differences[d.compound] = &d;
  int compared = 0;
  int equal = 0;
  for (const LibraryCompound& c : LibraryCompounds()) {
    if (c.groups.empty() || c.smiles.empty()) continue;
    ++compared;
    const Assignment a = AssignGroups(c.smiles);
    const std::string name(c.name);
    // Never half an assignment: groups and problem exclude each other.
    EXPECT_NE(a.groupText.empty(), a.problem.empty()) << name;
    EXPECT_EQ(a.groups.empty(), a.groupText.empty()) << name;
    const auto listed = differences.find(name);
    if (listed == differences.end()) {
      EXPECT_EQ(a.groupText, c.groups) << name << " " << c.smiles << ": " << a.problem;
      if (a.groupText == c.groups) ++equal;
      continue;
    }
    const Difference& d = *listed->second;
    if (std::string(d.assigned) == "!") {
      EXPECT_FALSE(a.ok()) << name << " (" << d.reason << ") gets " << a.groupText;
    } else {
      EXPECT_EQ(a.groupText, d.assigned) << name << " (" << d.reason << ")";
    }
    EXPECT_NE(a.groupText, c.groups) << name << " is listed as a difference but agrees";
  }
  EXPECT_EQ(compared, 353);
  EXPECT_EQ(equal, 345);
}

TEST(Assignment, GroupsDoNotDependOnHowTheSmilesIsWritten) {
  int variants = 0;
  for (const LibraryCompound& c : LibraryCompounds()) {
    if (c.smiles.empty()) continue;
    const Assignment reference = AssignGroups(c.smiles);
    if (!reference.ok() && reference.problem.find("valence") != std::string::npos) continue;
    const std::unique_ptr<RDKit::ROMol> mol(RDKit::SmilesToMol(std::string(c.smiles)));
    ASSERT_NE(mol, nullptr) << c.smiles;
    std::vector<std::string> forms = RDKit::MolToRandomSmilesVect(*mol, 3, 20261220);
    forms.push_back(RDKit::MolToSmiles(*mol));                                 // canonical
    forms.push_back(RDKit::MolToSmiles(*mol, false, true));                    // Kekulé form
    forms.push_back(RDKit::MolToSmiles(*mol, false, false, -1, false, true));  // explicit bonds
    for (const std::string& form : forms) {
      const Assignment a = AssignGroups(form);
      EXPECT_EQ(a.groupText, reference.groupText) << c.name << ": " << c.smiles << " vs " << form;
      EXPECT_EQ(a.problem, reference.problem) << c.name << ": " << c.smiles << " vs " << form;
      ++variants;
    }
  }
  EXPECT_GT(variants, 2000);
}

TEST(Assignment, SearchesForTheCoverTheFirstChoiceMisses) {
  // COO takes the carbonyl and one of the two ester oxygens; taking the
  // phenoxy oxygen first leaves the methoxy group to CH3O, taking the other
  // leaves the phenoxy oxygen to no subgroup at all.
  struct Case {
    const char* smiles;
    const char* groups;
  };
  const Case cases[] = {
      {"COC(=O)Oc1ccccc1", "10,5;11,1;25,1;77,1;"},       // methyl phenyl carbonate
      {"c1ccccc1OC(=O)OC", "10,5;11,1;25,1;77,1;"},       // the same, written the other way
      {"CCOC(=O)Oc1ccccc1", "1,1;10,5;11,1;26,1;77,1;"},  // ethyl phenyl carbonate
  };
  for (const Case& c : cases) EXPECT_EQ(AssignGroups(c.smiles).groupText, c.groups) << c.smiles;
}

TEST(Assignment, RefusalsSayWhy) {
  const std::string kChain3000(3000, 'C');
  struct Case {
    const char* smiles;
    const char* problem;  // the whole text, or its start when `prefix`
    bool prefix;
  };
  const Case cases[] = {
      // Atoms no subgroup covers, named in words.
      {"C=O", "the carbon and the oxygen of the aldehyde group are not covered by any subgroup",
       false},
      {"C=C=C", "the carbon of the carbon-carbon double bond is not covered by any subgroup",
       false},
      {"CC[Xe]", "the Xe atom is not covered by any subgroup", false},
      {"CP(C)C", "the phosphorus is not covered by any subgroup", false},
      // No exact cover exists: one phenoxy oxygen is always left.
      {"O=C(Oc1ccccc1)Oc1ccccc1", "the oxygen of the ester group is not covered by any subgroup",
       false},
      {"O=C=C=C=O",
       "the two oxygens of the carbonyl groups and the carbon of the carbon-carbon "
       "double bond are not covered by any subgroup",
       false},
      // What is not one molecule.
      {"", "the SMILES holds no atoms", false},
      {"[H][H]", "the molecule has no atoms other than hydrogen", false},
      {"[H][H].CC",
       "a part of the SMILES (parts are separated by \".\") has no atoms other than hydrogen",
       false},
      {"[Na+].[Cl-]", "the Na atom and the chlorine are not covered by any subgroup", false},
      // Text that is not a SMILES: nothing of what was typed is dropped.
      {"CC x", "text follows the SMILES: 'x' (nothing but white space may follow it)", false},
      {"CCO\tCC", "text follows the SMILES: 'CC' (nothing but white space may follow it)", false},
      {"CC |$;;$|", "text follows the SMILES: '|$;;$|' (nothing but white space may follow it)",
       false},
      {"CC\xc3\xa9", "the SMILES holds '\xc3\xa9', which is not a character of SMILES", false},
      {"C\x01"
       "C",
       "the SMILES holds the control character 0x01", false},
      // Larger than the assignment takes.
      {kChain3000.c_str(),
       "the molecule has 3000 atoms other than hydrogen, more than the 1000 the assignment "
       "takes",
       false},
      // RDKit's own reasons, from its error log.
      {"C(", "SMILES Parse Error: syntax error while parsing: C(", false},
      {"C1CC", "SMILES Parse Error: unclosed ring", true},
      {"[C+]#[O-]", "Explicit valence for atom # 1 O", true},
      {"O=[N]=O", "Explicit valence for atom # 1 N", true},
      {"c1cccc1", "Can't kekulize mol", true},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    const Assignment a = AssignGroups(c.smiles);
    EXPECT_FALSE(a.ok()) << c.smiles;
    EXPECT_TRUE(a.groups.empty()) << c.smiles;
    EXPECT_EQ(a.groupText, "") << c.smiles;
    if (c.prefix) {
      EXPECT_EQ(a.problem.substr(0, std::string(c.problem).size()), c.problem) << c.smiles;
    } else {
      EXPECT_EQ(a.problem, c.problem) << c.smiles;
    }
  }
  // RDKit's messages are taken, not printed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Assignment, FollowsThePublishedConventions) {
  struct Case {
    const char* smiles;
    const char* groups;
    int parts;
  };
  const Case cases[] = {
      // Several parts (a hydrate, a salt of covered ions, an adduct): one
      // component with the groups of all of them.
      {"CCO.O", "1,1;2,1;15,1;17,1;", 2},
      {"CC(=O)O.CC(=O)O.O", "1,2;17,1;43,2;", 3},
      {"O.O.c1ccccc1", "10,6;17,2;", 3},
      // The oxygen on a silicon belongs to the silicon group.
      {"C[Si](C)(C)OC", "1,4;84,1;", 1},  // methoxytrimethylsilane: CH3 + SiO, not CH3O + Si
      {"CO[SiH3]", "1,1;84,1;", 1},
      {"C[SiH2]OC", "1,2;82,1;", 1},
      {"C[Si](C)(C)O[Si](C)(C)C", "1,6;81,1;84,1;", 1},  // hexamethyldisiloxane
      // Only benzene-like and pyridine-like rings are aromatic: the lactone
      // ring of coumarin and 2-pyranone keeps CH=CH and the ester group, the
      // five- and seven-membered rings of azulene their double bonds.
      {"O=c1ccc2ccccc2o1", "6,1;10,4;11,2;77,1;", 1},  // coumarin
      {"O=C1OC=CC=C1", "6,2;77,1;", 1},                // 2-pyranone, written in Kekulé form
      {"c1ccc2cccc2cc1", "6,3;8,2;", 1},               // azulene
      {"c1ccc2ccccc2c1", "10,8;11,2;", 1},             // naphthalene stays aromatic
      {"c1ccncc1C", "1,1;39,1;", 1},                   // a pyridine ring stays aromatic
      {"O=CC1=CC=CO1", "62,1;", 1},                    // furfural, though furan is not aromatic
      // A benzylic carbon goes to the aromatic-carbon group, the heteroatom
      // to the other neighbour.
      {"CC(C)COCc1ccccc1", "1,2;3,1;10,5;13,1;26,1;", 1},  // isobutyl benzyl ether
      {"CC(C)OCc1ccccc1", "1,2;10,5;13,1;27,1;", 1},       // isopropyl benzyl ether
      {"CC(C)C(C)OCc1ccccc1", "1,3;3,1;10,5;13,1;27,1;", 1},
      {"NCc1ccccc1", "10,5;11,1;30,1;", 1},  // benzylamine: no other neighbour to take the NH2
      // The acetal carbon of a 1,3-dioxolane or 1,3-dioxane ring takes one of
      // its ring oxygens.
      {"CC1OCCO1", "1,1;2,1;27,1;28,1;", 1},   // 2-methyl-1,3-dioxolane
      {"CC1OCCCO1", "1,1;2,2;27,1;28,1;", 1},  // 2-methyl-1,3-dioxane
      {"C1OCCO1", "2,1;28,2;", 1},             // 1,3-dioxolane
  };
  for (const Case& c : cases) {
    const Assignment a = AssignGroups(c.smiles);
    EXPECT_EQ(a.groupText, c.groups) << c.smiles << ": " << a.problem;
    EXPECT_EQ(a.parts, c.parts) << c.smiles;
    // However the SMILES is written.
    const std::unique_ptr<RDKit::ROMol> mol(RDKit::SmilesToMol(c.smiles));
    ASSERT_NE(mol, nullptr) << c.smiles;
    for (const std::string& form : RDKit::MolToRandomSmilesVect(*mol, 8, 20270102)) {
      EXPECT_EQ(AssignGroups(form).groupText, c.groups) << c.smiles << " as " << form;
    }
  }
}

TEST(Assignment, TakesMoleculesUpToItsSizeAndSurroundingWhiteSpace) {
  const std::string chain1000(1000, 'C');
  EXPECT_EQ(AssignGroups(chain1000).groupText, "1,2;2,998;");
  EXPECT_FALSE(AssignGroups(chain1000 + "C").ok());
  // Atoms other than hydrogen are what counts: explicit hydrogens are free.
  std::string methanes;
  for (int k = 0; k < 1000; ++k) methanes += k == 0 ? "[H]C([H])([H])" : "C";
  EXPECT_EQ(AssignGroups(methanes).groupText, "1,2;2,998;");
  EXPECT_EQ(AssignGroups(" \t CCO \r\n").groupText, "1,1;2,1;15,1;");
}

TEST(Assignment, PatternsTakeEveryPriorityOnce) {
  std::set<int> priorities;
  for (std::size_t k = 0; k < kSubgroupPatterns.size(); ++k) {
    EXPECT_EQ(kSubgroupPatterns[k].subgroup, static_cast<int>(k) + 1);
    priorities.insert(kSubgroupPatterns[k].priority);
  }
  EXPECT_EQ(priorities.size(), kSubgroupPatterns.size());
  EXPECT_EQ(*priorities.begin(), 1);
  EXPECT_EQ(*priorities.rbegin(), kPatternSubgroups);
}

TEST(Assignment, ConcurrentCallsGiveTheSameAnswers) {
  const std::vector<std::string> smiles = {"CCO",       "C=O",       "C(",
                                           "c1ccccc1C", "[C+]#[O-]", "CC(=O)OCC"};
  std::vector<Assignment> expected;
  expected.reserve(smiles.size());
  for (const std::string& s : smiles) expected.push_back(AssignGroups(s));
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  threads.reserve(mismatches.size());
  for (int& count : mismatches) {
    threads.emplace_back([&smiles, &expected, &count] {
      for (int round = 0; round < 20; ++round) {
        for (std::size_t k = 0; k < smiles.size(); ++k) {
          const Assignment a = AssignGroups(smiles[k]);
          if (a.groupText != expected[k].groupText || a.problem != expected[k].problem) ++count;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int m : mismatches) EXPECT_EQ(m, 0);
}

}  // namespace
}  // namespace solvexa::structure
