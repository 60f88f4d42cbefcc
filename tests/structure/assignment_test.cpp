// Structure to groups: the databank's molecules against the databank's own
// groups (with the differences and their reasons), the independence from how
// a SMILES is written, and the refusals, which name RDKit's reason or the
// atoms no subgroup covers and never leave a partial assignment.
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
      {"CCO.O",
       "the SMILES holds 2 molecules (parts separated by \".\"); a component is one "
       "molecule",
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
