// The compound library in the calculator: library compounds as components
// (after the database's names), --library, and --assign and smiles: through
// the program itself, which loads the structure module from its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "database/library.h"
#include "tests/support/calculator_run.h"
#include "tests/support/shell_run.h"

namespace fs = std::filesystem;

namespace {

using Result = solvexa::testsupport::CalcResult;

// A program folder of its own, empty unless a test writes DATABASE.SVX.
class LibraryCalculatorTest : public solvexa::testsupport::CalculatorRunTest {
 protected:
  LibraryCalculatorTest() : CalculatorRunTest("solvexa-library-test") {}
};

// The second column of every output line.
std::vector<std::string> Column(const std::string& text, std::size_t column) {
  // The index counts from 0, so 2 picks the third cell, which holds the activity coefficient in a
  // mixture row. Empty text gives an empty vector.
  std::vector<std::string> cells;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string cell;
    // Each getline overwrites `cell`, so the loop needs no body: for column 2 it reads three times
    // and leaves the third cell behind. A line that ends sooner keeps the last cell read, so the
    // line "a" gives "a" for column 2 as well.
    for (std::size_t k = 0; k <= column && std::getline(fields, cell, '\t'); ++k) {
    }
    cells.push_back(cell);
  }
  return cells;
}

TEST_F(LibraryCalculatorTest, LibraryCompoundsByNameOrCasAfterTheDatabase) {
  // Toluene and n-octane by any case and by CAS number give what their group texts give.
  const Result byText = Calc({"298.15", "10,5;12,1;", "0.5", "1,2;2,6;", "0.5"});
  // A refused run prints no rows, and two empty columns would compare equal below, so the
  // reference run has to succeed before anything is measured against it.
  ASSERT_EQ(byText.status, 0) << byText.err;
  // The braced list needs one element type. std::pair deduces const char* for both members,
  // whatever the length of the literals. The last pair also has blanks around the name, which the
  // lookup has to ignore.
  for (const auto& [toluene, octane] :
       {std::pair{"toluene", "N-OCTANE"}, std::pair{"108-88-3", "111-65-9"},
        std::pair{"  Toluene ", "n-octane"}}) {
    const Result r = Calc({"298.15", toluene, "0.5", octane, "0.5"});
    ASSERT_EQ(r.status, 0) << toluene << ": " << r.err;
    EXPECT_EQ(Column(r.out, 2), Column(byText.out, 2)) << toluene;
    // The first cell repeats the argument as typed, with its case and its blanks, and not the
    // library's spelling of the name.
    EXPECT_EQ(Column(r.out, 0), (std::vector<std::string>{toluene, octane}));
  }
  // A database name comes first, matched as stored (case-sensitive).
  WriteDatabase({{"Toluene", "17,1;"}});
  // The stored entry gives "Toluene" the groups of water, so the two runs differ only in the case
  // of one letter: the exact spelling finds the database entry, the other falls through to the
  // library.
  const Result water = Calc({"298.15", "Toluene", "0.5", "1,2;2,6;", "0.5"});
  const Result library = Calc({"298.15", "toluene", "0.5", "1,2;2,6;", "0.5"});
  EXPECT_EQ(Column(water.out, 2),
            Column(Calc({"298.15", "17,1;", "0.5", "1,2;2,6;", "0.5"}).out, 2));
  EXPECT_EQ(Column(library.out, 2), Column(byText.out, 2));
}

TEST_F(LibraryCalculatorTest, SynonymsAndNamesWithoutTheirNormalPrefix) {
  struct Case {
    const char* typed;
    const char* compound;  // its library name
  };
  // The first case lacks the "N-" of the library name. The others are different names altogether,
  // so no trimming of a prefix could find them.
  const Case cases[] = {{"hexane", "N-hexane"},
                        {"2-butanone", "Methyl ethyl ketone"},
                        {"MEK", "Methyl ethyl ketone"},
                        {"THF", "Tetrahydrofuran"}};
  for (const Case& c : cases) {
    // Benzene at the same fraction is the partner in both runs, so a difference in the third
    // column can come only from how the first name was resolved.
    const Result library = Calc({"298.15", c.compound, "0.5", "benzene", "0.5"});
    const Result typed = Calc({"298.15", c.typed, "0.5", "benzene", "0.5"});
    ASSERT_EQ(typed.status, 0) << c.typed << ": " << typed.err;
    EXPECT_EQ(Column(typed.out, 2), Column(library.out, 2)) << c.typed;
    EXPECT_EQ(Column(typed.out, 0), (std::vector<std::string>{c.typed, "benzene"}));
  }
  // A database name still comes first.
  WriteDatabase({{"MEK", "17,1;"}});
  EXPECT_EQ(Column(Calc({"298.15", "MEK", "0.5", "benzene", "0.5"}).out, 2),
            Column(Calc({"298.15", "17,1;", "0.5", "benzene", "0.5"}).out, 2));
  // An unknown name gets the closest library names.
  const Result unknown = Calc({"298.15", "hexan", "0.5", "benzene", "0.5"});
  EXPECT_EQ(unknown.status, 2);
  // The whole message is compared, which fixes the number of suggestions and their order. A new
  // library compound with a name close to "hexan" can therefore change the expected text.
  EXPECT_EQ(unknown.err,
            "solvexa-calc: unknown component name 'hexan'; did you mean N-hexane, Hexanal, "
            "1-hexanol?\n");
}

TEST_F(LibraryCalculatorTest, CompoundsOutsideTheTableAreRefused) {
  // The second component is valid, so the refusal is due to the first alone, and it comes before
  // any row is printed. The message quotes the library's capitalised name, not the lower-case one
  // typed.
  const Result r = Calc({"298.15", "carbon monoxide", "0.5", "17,1;", "0.5"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "solvexa-calc: library compound 'Carbon monoxide' lies outside the parameter table "
            "(it has no groups of subgroups 1..84)\n");
}

TEST_F(LibraryCalculatorTest, ListsTheWholeLibrary) {
  const Result r = Calc({"--library"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::size_t k = 0;
  const auto compounds = solvexa::LibraryCompounds();
  for (std::string line; std::getline(lines, line); ++k) {
    // Guards the index on the next line if the program prints more lines than the library has
    // compounds. Too few lines are caught by the count after the loop.
    ASSERT_LT(k, compounds.size());
    const solvexa::LibraryCompound& c = compounds[k];
    std::string expected(c.name);
    expected += '\t';
    expected += c.cas;
    expected += '\t';
    // A compound without a molecular formula is listed with its structural formula, so the third
    // field falls back in the same way as the program does.
    expected += c.formula.empty() ? c.structuralFormula : c.formula;
    expected += '\t';
    expected += c.groups.empty() ? std::string_view("-") : c.groups;
    EXPECT_EQ(line, expected);
  }
  // A fixed number, so that compounds lost from the library itself are noticed too: the loop only
  // compares the listing with that same library. Adding a compound means changing it.
  EXPECT_EQ(k, 431U);
}

TEST_F(LibraryCalculatorTest, ListsTheCompoundsAQueryFinds) {
  struct Case {
    const char* query;
    std::vector<std::string> names;  // the first ones listed
    std::size_t count;
  };
  const Case cases[] = {
      {"TOLU", {"Toluene", "O-ethyltoluene"}, 15},  // a part of the name, any case
      {"7732-18-5", {"Water"}, 1},                  // the CAS number, whole
      {"h2o", {"Water"}, 1},                        // the molecular formula
      {"HOH", {"Water"}, 1},                        // the databank's formula
      {"C7H8", {"Toluene"}, 1},
      {"7732-18", {}, 0},  // CAS numbers and formulas are not matched in part
  };
  for (const Case& c : cases) {
    const Result r = Calc({"--library", c.query});
    const std::vector<std::string> names = Column(r.out, 0);
    EXPECT_EQ(names.size(), c.count) << c.query << "\n" << r.out;
    // Bounded by both lengths, so a listing that is too short is reported by the size check above
    // instead of being read past its end.
    for (std::size_t k = 0; k < c.names.size() && k < names.size(); ++k)
      EXPECT_EQ(names[k], c.names[k]) << c.query;
    // Finding nothing is status 1, which keeps it apart from the status 2 of wrong arguments
    // tested below.
    EXPECT_EQ(r.status, c.count == 0 ? 1 : 0) << c.query;
  }
  EXPECT_EQ(Calc({"--library", "xyzzy"}).err,
            "solvexa-calc: no library compound matches 'xyzzy'\n");
  EXPECT_EQ(Calc({"--library", "a", "b"}).status, 2);
  EXPECT_EQ(Calc({"--library", "--batch"}).status, 2);
}

// The program, run through the shell with `input` on its standard input.
Result Program(const std::string& arguments, const std::string& input = "") {
  // The process number keeps test programs that run at the same time from sharing these files.
  // Calls within one process reuse the names, which works because each call removes its files
  // before it returns.
  const fs::path in =
      fs::temp_directory_path() / ("solvexa-assign-in-" + std::to_string(::getpid()));
  const fs::path err =
      fs::temp_directory_path() / ("solvexa-assign-err-" + std::to_string(::getpid()));
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the shell opens it. With no input the file is empty, so the program meets the end
  // of its input at once and cannot wait for a terminal.
  std::ofstream(in, std::ios::binary) << input;
  // Only the program and the two paths are quoted here. The arguments go to the shell as they are,
  // so a caller must quote blanks, parentheses and the like itself.
  const std::string command = std::string("'") + SOLVEXA_CALC_PROGRAM + "' " + arguments + " <'" +
                              in.string() + "' 2>'" + err.string() + "'";
  const solvexa::testsupport::ShellRun run = solvexa::testsupport::RunShell(command);
  Result r{run.status, run.out, {}};
  std::ifstream errFile(err, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>());
  fs::remove(in);
  fs::remove(err);
  return r;
}

TEST(LibraryCalculatorProgram, AssignsTheDatabanksMolecules) {
  // Every databank molecule with groups of the table, one a line on standard input.
  std::string input;
  std::vector<std::string> expected;
  for (const solvexa::LibraryCompound& c : solvexa::LibraryCompounds()) {
    // Without groups there is no answer to compare with, and without a SMILES there is nothing to
    // send. `input` and `expected` grow together, so output line k belongs to entry k.
    if (c.groups.empty() || c.smiles.empty()) continue;
    input += std::string(c.smiles) + '\n';
    expected.push_back(std::string(c.smiles) + '\t' + std::string(c.groups));
  }
  const Result r = Program("--assign", input);
  EXPECT_EQ(r.status, 1);  // some are refused
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  std::size_t k = 0;
  int equal = 0;
  for (std::string line; std::getline(lines, line); ++k) {
    ASSERT_LT(k, expected.size());
    // Checked for refused molecules too, since their line also starts with the SMILES. A dropped
    // or reordered line would otherwise shift the comparisons that follow.
    EXPECT_EQ(line.substr(0, line.find('\t')), expected[k].substr(0, expected[k].find('\t')));
    if (line == expected[k]) ++equal;
  }
  EXPECT_EQ(k, expected.size());
  // A lower bound, because the assignment need not give the databank's groups for each molecule.
  // Better agreement passes, while a change that loses matches below 345 fails.
  EXPECT_GE(equal, 345);
}

TEST(LibraryCalculatorProgram, AssignPrintsEachSmilesAsGiven) {
  const Result all = Program("--assign 'OCC' 'c1ccccc1C'");
  EXPECT_EQ(all.status, 0) << all.err;
  // "OCC" gives the same groups as "CCO" does below, but the text before the tab stays as it was
  // typed.
  EXPECT_EQ(all.out, "OCC\t1,1;2,1;15,1;\nc1ccccc1C\t10,5;12,1;\n");

  const Result some = Program("--assign", "CCO\r\n\nC=O\n  C(  \n");
  EXPECT_EQ(some.status, 1);
  // Four input lines give three output lines: the carriage return is dropped and the empty line is
  // skipped. "  C(  " keeps its blanks in the first field, while the parser's message quotes it
  // trimmed.
  EXPECT_EQ(some.out,
            "CCO\t1,1;2,1;15,1;\n"
            "C=O\t! the carbon and the oxygen of the aldehyde group are not covered by any "
            "subgroup\n"
            "  C(  \t! SMILES Parse Error: syntax error while parsing: C(\n");
  EXPECT_EQ(some.err, "");

  // Several molecules are summed, and standard error says so; text after a
  // SMILES is refused, never dropped.
  const Result parts = Program("--assign 'CCO.O' 'CC x' 'CC\xc3\xa9'");
  EXPECT_EQ(parts.status, 1);
  // The sum is the three groups of ethanol followed by 17,1; for water. In the last line the two
  // bytes \xc3\xa9 are one UTF-8 character and must be quoted whole.
  EXPECT_EQ(parts.out,
            "CCO.O\t1,1;2,1;15,1;17,1;\n"
            "CC x\t! text follows the SMILES: 'x' (nothing but white space may follow it)\n"
            "CC\xc3\xa9\t! the SMILES holds '\xc3\xa9', which is not a character of SMILES\n");
  EXPECT_EQ(parts.err,
            "solvexa-calc: SMILES 'CCO.O': the groups of its 2 molecules (parts separated by "
            "\".\") are summed as one component\n");
}

TEST(LibraryCalculatorProgram, SmilesComponents) {
  const Result bySmiles = Program("298.15 smiles:Cc1ccccc1 0.5 smiles:CCCCCCCC 0.5");
  EXPECT_EQ(bySmiles.status, 0) << bySmiles.err;
  // The numbers are pinned at the default precision of six significant digits, so a change in the
  // model or in the assigned groups shows here.
  EXPECT_EQ(bySmiles.out, "smiles:Cc1ccccc1\t0.5\t1.12461\nsmiles:CCCCCCCC\t0.5\t1.10371\n");
  const Result refused = Program("298.15 smiles:C=O 0.5 toluene 0.5");
  // A component that cannot be assigned stops the whole mixture with status 2, whereas --assign
  // carries on with the next molecule and ends with 1.
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "solvexa-calc: SMILES 'C=O': the carbon and the oxygen of the aldehyde group are not "
            "covered by any subgroup\n");
}

}  // namespace
