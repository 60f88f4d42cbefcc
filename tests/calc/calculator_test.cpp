// solvexa-calc through RunCalculator: the published worked examples, units,
// normalisation, the group count matrix, names from a database file, bad
// input and batch mode.
#include "app/calc/calculator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "database/file_io.h"
#include "tests/support/calculator_run.h"

namespace fs = std::filesystem;

namespace {

using solvexa::testsupport::DatabaseBytes;
using solvexa::testsupport::DatabaseRecords;
using solvexa::testsupport::ReadAll;
using solvexa::testsupport::Table;
using solvexa::testsupport::WriteAll;
using Result = solvexa::testsupport::CalcResult;

// Fixture for the tests below. Each test hands Calc an argument list, and for batch mode the input
// text as well, then checks the exit status, standard output and standard error it returns. Files
// go into dir_, where DATABASE.SVX serves as the default database when --database is not given.
class CalculatorTest : public solvexa::testsupport::CalculatorRunTest {
 protected:
  CalculatorTest() : CalculatorRunTest("solvexa-calc-test") {}

  // A database file at `path` (DatabaseBytes).
  static void WriteDatabase(const fs::path& path, const DatabaseRecords& records, int count = -1,
                            const std::string& tail = "") {
    // The count is passed separately from the records so that a test can make the file disagree
    // with itself: one record written with a count of 2 gives a file that ends too early. Tests
    // that leave it at -1 get a file that reads normally.
    WriteAll(path, DatabaseBytes(records, count, tail));
  }
};

TEST_F(CalculatorTest, WorkedExamplesAtSixDigits) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // Precision counts significant digits, not decimals: 1.10371 and 2321.24 both carry six. Each
  // output row is the component as typed, its normalised fraction and its gamma, separated by
  // tabs.
  const Case cases[] = {
      {{"298.15", "1,2;2,6;", "0.5", "10,5;12,1;", "0.5"},
       "1,2;2,6;\t0.5\t1.10371\n10,5;12,1;\t0.5\t1.12461\n"},
      {{"298.15", "10,6;", "0.5", "17,1;", "0.5"}, "10,6;\t0.5\t3.08764\n17,1;\t0.5\t4.60908\n"},
      {{"298.15", "17,1;", "0.999", "10,6;", "0.001"},
       "17,1;\t0.999\t1.00002\n10,6;\t0.001\t2321.24\n"},
      {{"298.15", "1,2;2,6;", "0.5", "17,1;", "0.5"},
       "1,2;2,6;\t0.5\t3.02925\n17,1;\t0.5\t5.93978\n"},
      // The same with an explicit precision and unnormalised fractions.
      {{"--precision", "6", "298.15", "1,2;2,6;", "3", "10,5;12,1;", "3"},
       "1,2;2,6;\t0.5\t1.10371\n10,5;12,1;\t0.5\t1.12461\n"},
  };
  for (const Case& c : cases) {
    const Result r = Calc(c.args);
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CalculatorTest, UnitsConvertToKelvin) {
  // The four temperatures are the same 298.15 K: 25 + 273.15, (77 - 32) / 1.8 + 273.15 and 536.67
  // / 1.8. Comparing at twelve digits exposes a slightly wrong conversion constant that six digits
  // could hide, while leaving room for rounding in the last bits of a double.
  const std::string reference =
      Calc({"--precision", "12", "298.15", "10,6;", "0.5", "17,1;", "0.5"}).out;
  // An empty reference would make the comparisons of output below hold between two failed runs.
  ASSERT_FALSE(reference.empty());
  for (const auto& [unit, t] : std::vector<std::pair<std::string, std::string>>{
           {"K", "298.15"}, {"C", "25"}, {"F", "77"}, {"R", "536.67"}}) {
    SCOPED_TRACE(unit);
    const Result r = Calc({"--unit", unit, "--precision", "12", t, "10,6;", "0.5", "17,1;", "0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, reference);
  }
  // The "=" form of an option, and a negative temperature that is not an option.
  EXPECT_EQ(Calc({"--unit=C", "--precision=12", "25", "10,6;", "0.5", "17,1;", "0.5"}).out,
            reference);
  // -10 C is 263.15 K. An argument that starts with a minus sign must be tried as a number before
  // it is refused as an unknown option, as -x is.
  EXPECT_EQ(Calc({"--unit", "C", "-10", "10,6;", "1", "17,1;", "1"}).status, 0);
  // A temperature just above 0 K is not refused as a temperature (-459 F is about 0.37 K).
  EXPECT_NE(Calc({"--unit", "F", "-459", "10,6;", "1", "17,1;", "1"}).status, 2);
}

TEST_F(CalculatorTest, FractionsAreNormalisedInDoublePrecision) {
  // 0.6 + 0.3 + 0.1 is 0.9999999999999999 in double; 1 and 3 give a quarter and three quarters.
  auto rows = Table(Calc({"--precision", "17", "298.15", "10,6;", "1", "17,1;", "3"}).out);
  // Column 1 of a row is the normalised fraction and column 2 the gamma. The ASSERT ends the test
  // before the rows are indexed if the run printed fewer of them.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "0.25");
  EXPECT_EQ(rows[1][1], "0.75");

  rows = Table(
      Calc({"--precision", "17", "298.15", "10,6;", "0.6", "17,1;", "0.3", "1,2;2,6;", "0.1"}).out);
  ASSERT_EQ(rows.size(), 3u);
  // Seventeen digits tell neighbouring doubles apart. Had the sum come out as exactly 1, the
  // fraction would stay the double nearest 0.6 and print as 0.59999999999999998.
  EXPECT_EQ(rows[0][1], "0.60000000000000009");  // 0.6 / 0.9999999999999999
  // Huge fractions whose plain sum overflows still normalise.
  rows = Table(Calc({"298.15", "10,6;", "1e308", "17,1;", "1e308"}).out);
  ASSERT_EQ(rows.size(), 2u);
  // A plain sum of 2e308 is infinite in double, and 1e308 divided by infinity would print 0
  // instead of 0.5.
  EXPECT_EQ(rows[0][1], "0.5");
  EXPECT_EQ(rows[1][1], "0.5");
}

TEST_F(CalculatorTest, ZeroFractionIsInfiniteDilution) {
  const auto zero = Table(Calc({"--precision", "17", "298.15", "17,1;", "1", "10,6;", "0"}).out);
  // 1 + 1e-120 rounds to 1 in double, so the main component keeps the same fraction in both runs.
  // The two results can therefore be compared as text at full precision: a fraction of zero must
  // give the finite limit, not a division by zero or a skipped row.
  const auto tiny =
      Table(Calc({"--precision", "17", "298.15", "17,1;", "1", "10,6;", "1e-120"}).out);
  ASSERT_EQ(zero.size(), 2u);
  ASSERT_EQ(tiny.size(), 2u);
  EXPECT_EQ(zero[1][1], "0");
  EXPECT_EQ(zero[1][2], tiny[1][2]);
  EXPECT_EQ(zero[0][2], tiny[0][2]);
  // "-0" parses to negative zero, which is not below zero and so must pass the check for negative
  // fractions. Comparing the whole output also shows that no minus sign reaches the fraction
  // column.
  EXPECT_EQ(Calc({"298.15", "17,1;", "1", "10,6;", "-0"}).out,
            Calc({"298.15", "17,1;", "1", "10,6;", "0"}).out);
}

TEST_F(CalculatorTest, GroupColumnsAreTheUnionInAscendingOrder) {
  // Collects the gamma column of one run, a value per component. A row with fewer than three
  // columns makes at(2) throw, which fails the test instead of reading past the end.
  auto gammas = [&](const std::vector<std::string>& args) {
    std::vector<std::string> result;
    for (const auto& row : Table(Calc(args).out)) result.push_back(row.at(2));
    return result;
  };
  const auto toluene =
      gammas({"--precision", "17", "298.15", "1,2;2,6;", "0.5", "10,5;12,1;", "0.5"});
  // The comparisons below use this result as their reference, so it must hold two values before
  // anything is measured against it.
  ASSERT_EQ(toluene.size(), 2u);
  // The order of the pairs in a text does not matter.
  EXPECT_EQ(gammas({"--precision", "17", "298.15", "2,6;1,2;", "0.5", "12,1;10,5;", "0.5"}),
            toluene);
  // A later pair for the same subgroup overwrites an earlier one.
  EXPECT_EQ(gammas({"--precision", "17", "298.15", "1,2;2,9;2,6;", "0.5", "10,5;12,1;", "0.5"}),
            toluene);
  // Listing the components the other way round swaps the results.
  const auto swapped =
      gammas({"--precision", "17", "298.15", "10,5;12,1;", "0.5", "1,2;2,6;", "0.5"});
  // The swapped values must match to all seventeen digits. If the group columns followed the order
  // in which groups first appear, the sums over groups could be added up in another order and
  // differ in the last digit.
  ASSERT_EQ(swapped.size(), 2u);
  EXPECT_EQ(swapped[0], toluene[1]);
  EXPECT_EQ(swapped[1], toluene[0]);
}

TEST_F(CalculatorTest, PrecisionAndHelp) {
  const auto p1 = Table(Calc({"--precision", "1", "298.15", "10,6;", "0.5", "17,1;", "0.5"}).out);
  ASSERT_EQ(p1.size(), 2u);
  // One significant digit rounds 3.08764 to 3 and 4.60908 to 5.
  EXPECT_EQ(p1[0][2], "3");
  EXPECT_EQ(p1[1][2], "5");
  const auto p17 = Table(Calc({"--precision", "17", "298.15", "10,6;", "0.5", "17,1;", "0.5"}).out);
  ASSERT_EQ(p17.size(), 2u);
  EXPECT_EQ(p17[0][2].substr(0, 7), "3.08764");
  // Seventeen digits and the decimal point make eighteen characters. Trailing zeros are dropped,
  // as 0.5 shows elsewhere, so the bound allows for one digit fewer.
  EXPECT_GE(p17[0][2].size(), 17u);

  // The second list puts --help after a temperature that has no components and before an unknown
  // option. Help must win over both complaints, with status 0 and nothing on standard error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"},
        std::vector<std::string>{"298.15", "--help", "--bogus"}}) {
    const Result help = Calc(args);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(
        help.out.find(
            "solvexa-calc [--unit K|C|F|R] [--database FILE] [--precision N] TEMPERATURE COMPONENT "
            "FRACTION [COMPONENT FRACTION ...]"),
        std::string::npos);
    EXPECT_NE(
        help.out.find(
            "solvexa-calc [--unit K|C|F|R] [--database FILE] [--precision N] --batch  < mixtures"),
        std::string::npos);
  }
}

TEST_F(CalculatorTest, NamesFromTheDatabase) {
  // The order of the records matters: the first benzene is the one that must be found. It gives
  // 3.08764 beside water, whereas the later record with 1,2;2,6; would give 3.02925.
  const std::vector<std::pair<std::string, std::string>> records = {
      {"benzene", "10,6;"},        {"water", "17,1;"},
      {"Water", "1,2;2,6;"},        // names are case-sensitive
      {"benzene", "1,2;2,6;"},      // a later record of the same name is not used
      {"\xC4thylacetat", "17,1;"},  // Windows-1252 in the file, UTF-8 on the command line
  };
  // Bytes after the last counted record must not make the file unreadable.
  WriteDatabase(dir_ / "DATABASE.SVX", records, -1, "trailing bytes");
  // The blanks around " water " are ignored in the lookup but kept in the output, which repeats
  // the component as it was typed.
  const Result r = Calc({"298.15", "benzene", "0.5", " water ", "0.5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "benzene\t0.5\t3.08764\n water \t0.5\t4.60908\n");

  EXPECT_EQ(Calc({"298.15", "benzene", "0.5", "\u00C4thylacetat", "0.5"}).out,
            "benzene\t0.5\t3.08764\n\u00C4thylacetat\t0.5\t4.60908\n");
  // 3.02925 belongs to 1,2;2,6; beside 17,1;. Had the lookup ignored case and taken the earlier
  // "water", both components would be the same 17,1;.
  EXPECT_EQ(Table(Calc({"298.15", "Water", "0.5", "17,1;", "0.5"}).out).at(0).at(2), "3.02925");

  // --database names another file; the default one is then not read.
  WriteDatabase(dir_ / "other.svx", {{"octane", "1,2;2,6;"}});
  // The second name exists in DATABASE.SVX but not in other.svx, so the error about it proves that
  // the default file was not consulted. The run after it replaces that name with a group text and
  // succeeds, which shows that other.svx itself is readable.
  const Result other = Calc({"--database", (dir_ / "other.svx").string(), "298.15", "octane", "1",
                             "\u00C4thylacetat", "1"});
  EXPECT_EQ(other.status, 2);
  // Valid UTF-8 comes back unescaped in a message, unlike a lone byte such as \xE9, which is shown
  // as an escape.
  EXPECT_NE(other.err.find("'\u00C4thylacetat'"), std::string::npos);
  EXPECT_EQ(
      Calc({"--database", (dir_ / "other.svx").string(), "298.15", "octane", "1", "17,1;", "1"})
          .status,
      0);
}

TEST_F(CalculatorTest, NeverWritesTheDatabaseFile) {
  // No default database: group texts work, names are unknown, no file appears.
  EXPECT_EQ(Calc({"298.15", "10,6;", "1", "17,1;", "1"}).status, 0);
  const Result unknown = Calc({"298.15", "no-such-name", "1", "17,1;", "1"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown component name 'no-such-name'"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "DATABASE.SVX"));

  // An unreadable file is reported and left exactly as it was, with no copy beside it.
  WriteDatabase(dir_ / "DATABASE.SVX", {{"benzene", "10,6;"}}, 0xFFFF);
  const std::string before = ReadAll(dir_ / "DATABASE.SVX");
  // Both components are group texts and need no name, yet the default database is still read when
  // it exists, and a failure to read it fails the command.
  const Result bad = Calc({"298.15", "10,6;", "1", "17,1;", "1"});
  EXPECT_EQ(bad.status, 2);
  // The count 0xFFFF has the bit pattern of -1 in sixteen signed bits, hence the word in the
  // message.
  EXPECT_NE(bad.err.find("negative"), std::string::npos);
  EXPECT_EQ(ReadAll(dir_ / "DATABASE.SVX"), before);
  EXPECT_FALSE(fs::exists(dir_ / "DATABASE.BAK"));
  // Exactly one directory entry may remain. This catches a leftover temporary or backup file under
  // any name, not just DATABASE.BAK.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(CalculatorTest, UnreadableDatabaseFiles) {
  struct Case {
    const char* label;
    std::string file;  // written into dir_ unless empty
    std::string expect;
  };
  // The count says 2 but one record follows. "missing.svx" is the one name in the table that is
  // not created: a file named with --database must exist, whereas an absent default file is
  // skipped.
  WriteDatabase(dir_ / "short.svx", {{"benzene", "10,6;"}}, 2);
  // The temporary stream is destroyed at the end of the statement, so the byte is flushed and the
  // file closed before any run reads it.
  std::ofstream(dir_ / "one-byte.svx", std::ios::binary) << 'x';
  fs::create_directories(dir_ / "folder.svx");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
  // reader that opened it like an ordinary file would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.svx").c_str(), 0600), 0);
  // The link points to itself, so resolving it can never reach a file.
  fs::create_symlink("loop.svx", dir_ / "loop.svx");
  const Case cases[] = {
      {"missing", "missing.svx", "no such file"},
      {"short", "short.svx", "ends after 1 of its 2 records"},
      {"one byte", "one-byte.svx", "too short"},
      {"folder", "folder.svx", "not an ordinary file"},
      {"fifo", "fifo.svx", "not an ordinary file but a FIFO"},
      {"link loop", "loop.svx", "a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result r =
        Calc({"--database", (dir_ / c.file).string(), "298.15", "10,6;", "1", "17,1;", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
}

// The reason the system gives is the one reported, for the default file too
// (which is only skipped when it does not exist).
TEST_F(CalculatorTest, DatabaseErrorsAreNamedForWhatTheyAre) {
  WriteDatabase(dir_ / "DATABASE.SVX", {{"benzene", "10,6;"}});
  // The injector returns an errno value for the step of reading the file and 0, meaning no fault,
  // for the others. The database on disk is well formed, so the refusal can come from the injected
  // EACCES alone.
  solvexa::file_io::SetFaultInjector([](solvexa::file_io::Step step) {
    return step == solvexa::file_io::Step::kReadFile ? EACCES : 0;
  });
  const Result denied = Calc({"298.15", "10,6;", "1", "17,1;", "1"});
  // Cleared before the checks, because the injector is not tied to this test and would otherwise
  // still be set in later runs within the same process.
  solvexa::file_io::SetFaultInjector({});
  EXPECT_EQ(denied.status, 2);
  EXPECT_NE(denied.err.find(": permission denied"), std::string::npos) << denied.err;
}

TEST_F(CalculatorTest, BadInputIsRefusedWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string expect;  // part of the message
  };
  const std::string b = "10,6;";
  const std::string w = "17,1;";
  // Status 2 means the input was refused, and 1 that it was well formed but the model could not
  // compute it. Many cases sit just past a limit: precisions 0 and 18 around 1 to 17, -273.15 C at
  // exactly 0 K, -460 F slightly below it, and subgroup 85 after the last, 84. Subgroups 0 and
  // 40000 already fail as text that does not parse, while 85 parses and gets the message about the
  // range.
  const Case cases[] = {
      {{}, 2, "missing TEMPERATURE"},
      {{"--bogus", "298.15", b, "1"}, 2, "unknown option '--bogus'"},
      {{"-x", "298.15", b, "1"}, 2, "unknown option '-x'"},
      {{"--unit", "X", "298.15", b, "1"}, 2, "unknown unit 'X'"},
      {{"--unit"}, 2, "--unit needs a value"},
      {{"--precision", "0", "298.15", b, "1"}, 2, "precision '0'"},
      {{"--precision", "18", "298.15", b, "1"}, 2, "precision '18'"},
      {{"--precision", "6x", "298.15", b, "1"}, 2, "precision '6x'"},
      {{"--database", "", "298.15", b, "1"}, 2, "--database"},
      {{"--batch", "298.15", b, "1"}, 2, "--batch"},
      {{"abc", b, "1"}, 2, "temperature 'abc' is not a number"},
      {{"298.15K", b, "1"}, 2, "temperature '298.15K' has characters after the number"},
      {{"1e999", b, "1"}, 2, "temperature '1e999' is outside the range"},
      {{"0", b, "1"}, 2, "at or below 0 K"},
      {{"--unit", "C", "-273.15", b, "1"}, 2, "at or below 0 K"},
      {{"--unit", "F", "-460", b, "1"}, 2, "at or below 0 K"},
      {{"298.15"}, 2, "missing COMPONENT FRACTION"},
      {{"298.15", b, "0.5", w}, 2, "component '17,1;' has no FRACTION"},
      {{"298.15", b}, 2, "component '10,6;' has no FRACTION"},
      {{"298.15", b, "x", w, "1"}, 2, "fraction 'x' is not a number"},
      {{"298.15", b, "0.5.", w, "1"}, 2, "fraction '0.5.' has characters after the number"},
      {{"298.15", b, "1e400", w, "1"}, 2, "fraction '1e400' is outside the range"},
      {{"298.15", b, "-0.1", w, "1"}, 2, "fraction '-0.1' of component '10,6;' is negative"},
      {{"298.15", b, "0", w, "0"}, 2, "sum to 0"},
      {{"298.15", "no-such-name", "1", w, "1"}, 2, "unknown component name 'no-such-name'"},
      {{"298.15", "10,6", "1", w, "1"}, 2, "group text '10,6' does not parse"},
      {{"298.15", "10,6;;", "1", w, "1"}, 2, "group text '10,6;;' does not parse"},
      {{"298.15", "10,6;3", "1", w, "1"}, 2, "group text '10,6;3' does not parse"},
      {{"298.15", ";", "1", w, "1"}, 2, "group text ';' does not parse"},
      {{"298.15", "40000,1;", "1", w, "1"}, 2, "group text '40000,1;' does not parse"},
      {{"298.15", "0,5;", "1", w, "1"}, 2, "group text '0,5;' does not parse"},
      {{"298.15", "10,6;85,1;", "1", w, "1"}, 2, "names subgroup 85, outside 1..84"},
      {{"298.15", "10,0;", "1", w, "1"}, 2, "the count 0, below 1"},
      // Only subgroup 4 "C" has no surface: the model cannot compute it.
      {{"298.15", "4,1;", "1", w, "1"}, 1, "cannot compute"},
      {{"0.5", b, "1", w, "1"}, 1, "cannot compute"},
  };
  for (const Case& c : cases) {
    std::string label;
    // The brackets keep an empty argument visible in the trace: --database followed by "" appears
    // as [--database][].
    for (const auto& a : c.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    const Result r = Calc(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(r.err.rfind("solvexa-calc: ", 0), 0u) << r.err;
    // The first newline must also be the last character, which makes the message exactly one line.
    // An empty message would satisfy this too, since both sides become npos, so the check relies
    // on the ones above it.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

// What the user typed comes back in a message escaped and cut, so the
// message stays one line of printable text however odd or long the input.
TEST_F(CalculatorTest, EchoedInputIsEscapedAndCut) {
  const std::string w = "17,1;";
  struct Case {
    std::vector<std::string> args;
    std::string expect;
  } const cases[] = {
      {{"298.15", "ben\nzene", "1", w, "1"}, "unknown component name 'ben\\nzene'"},
      {{"298.15", "\x1B]0;title\x07", "1", w, "1"}, "'\\x1B]0;title\\x07'"},
      {{"298.15", "caf\xE9", "1", w, "1"}, "'caf\\xE9'"},
      {{"298.15\r", "10,6;", "1", w, "1"}, "temperature '298.15\\r'"},
      {{"298.15", std::string(1 << 20, 'x'), "1", w, "1"},
       "'" + std::string(80, 'x') + "...' (1048576 bytes)"},
  };
  // The longest case types 1 << 20 = 1048576 characters. The message must keep the first 80, add
  // dots after them and state the full length in bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect);
    const Result r = Calc(c.args);
    EXPECT_EQ(r.status, 2);
    // The failure text is cut to 300 characters, so that a message which was not shortened does
    // not flood the log with a megabyte.
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_LT(r.err.size(), 400u);
    for (const char ch : r.err.substr(0, r.err.size() - 1)) {
      // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
      // comparison, although UTF-8 text may contain them. Control characters and DEL are what must
      // not appear; the final newline is left out by the loop.
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) << int(ch);
    }
  }
  // A batch line is echoed the same way.
  const Result batch = Calc({"--batch"}, "298.15 bad\x1Bname 1 17,1; 1\n");
  EXPECT_NE(batch.err.find("'bad\\x1Bname'"), std::string::npos) << batch.err;
}

TEST_F(CalculatorTest, StoredGroupTextsAreChecked) {
  WriteDatabase(dir_ / "DATABASE.SVX", {{"ok", "  10,6;  "},
                                        {"stray", "10,6;;"},
                                        {"broken", "x"},
                                        {"far", "90,1;"},
                                        {"negative", "10,-2;"}});
  // The same file also holds records with unusable texts, so this success shows that a stored text
  // is judged when its name is used, not when the file is loaded. The blanks around the stored "
  // 10,6;  " are ignored.
  EXPECT_EQ(Calc({"298.15", "ok", "1", "17,1;", "1"}).status, 0);
  // Stored texts are read as the window program reads them: a trailing ";" is harmless.
  EXPECT_EQ(Calc({"298.15", "stray", "1", "17,1;", "1"}).status, 0);
  for (const auto& [name, expect] : std::vector<std::pair<std::string, std::string>>{
           {"broken", "does not parse"}, {"far", "subgroup 90"}, {"negative", "the count -2"}}) {
    SCOPED_TRACE(name);
    const Result r = Calc({"298.15", name, "1", "17,1;", "1"});
    EXPECT_EQ(r.status, 2);
    // The message names the component as well as the problem, since the user typed the name and
    // not the stored text.
    EXPECT_NE(r.err.find("component '" + name + "'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(expect), std::string::npos) << r.err;
  }
}

TEST_F(CalculatorTest, BatchPrintsOneLinePerMixture) {
  WriteDatabase(dir_ / "DATABASE.SVX", {{"benzene", "10,6;"}, {"water", "17,1;"}});
  // Blank lines and comments, indented ones included, produce no output. Fields may be separated
  // by spaces or tabs, lines may end in CRLF, and the last line counts without a newline, so seven
  // input lines give three lines of gammas.
  const std::string input =
      "# n-octane / toluene\n"
      "\n"
      "298.15 1,2;2,6; 0.5\t10,5;12,1; 0.5\r\n"
      "   \t \n"
      "  # indented comment\n"
      "298.15\tbenzene 1 water 1\n"
      "298.15 17,1; 0.999 10,6; 0.001";  // no final newline
  const Result r = Calc({"--batch"}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "1.10371\t1.12461\n3.08764\t4.60908\n1.00002\t2321.24\n");  // the last line at 25 K? no: K
  EXPECT_EQ(r.err, "");

  // Units and precision apply to every line.
  EXPECT_EQ(Calc({"--batch", "--unit", "C", "--precision", "3"}, "25 10,6; 1 17,1; 1\n").out,
            "3.09\t4.61\n");
  // An empty batch prints nothing and succeeds.
  EXPECT_EQ(Calc({"--batch"}, "").status, 0);
}

TEST_F(CalculatorTest, BatchStopsAtTheFirstBadLine) {
  struct Case {
    std::string input;
    int status;
    std::string out;
    std::string expect;
  };
  const Case cases[] = {
      {"298.15 10,6; 1 17,1; 1\n# x\n\n298.15 10,6; -1 17,1; 1\n298.15 10,6; 1 17,1; 1\n", 2,
       "3.08764\t4.60908\n", "line 4: fraction '-1'"},
      {"298.15 10,6; 1 17,1;\n", 2, "", "line 1: component '17,1;' has no FRACTION"},
      {"\n0 10,6; 1\n", 2, "", "line 2: "},
      {"298.15 10,6; 1 17,1; 1\n298.15 4,1; 1 17,1; 1\n", 1, "3.08764\t4.60908\n",
       "line 2: the UNIFAC model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Result r = Calc({"--batch"}, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST_F(CalculatorTest, BatchKeepsUpOverManyLines) {
  // Mixtures of changing shape reuse the same buffers, and the output goes
  // out in blocks; every line still gets its own results.
  std::string input;
  std::string expected;
  // The three mixtures take turns, so values left over from the line before would show at once.
  // Each result line is 16 bytes, which makes 96000 bytes of output in all.
  for (int i = 0; i < 6000; ++i) {
    if (i % 3 == 0) {
      input += "298.15 1,2;2,6; 0.5 10,5;12,1; 0.5\n";
      expected += "1.10371\t1.12461\n";
    } else if (i % 3 == 1) {
      input += "298.15 10,6; 1 17,1; 1\n";
      expected += "3.08764\t4.60908\n";
    } else {
      input += "298.15 17,1; 0.999 10,6; 0.001\n";
      expected += "1.00002\t2321.24\n";
    }
  }
  const Result r = Calc({"--batch"}, input);
  EXPECT_EQ(r.status, 0);
  // Compared with == inside EXPECT_TRUE, so a failure does not print and diff two very long
  // strings.
  EXPECT_TRUE(r.out == expected);
}

}  // namespace

namespace {

using solvexa::testsupport::CsvRecords;
using Records = std::vector<std::vector<std::string>>;

TEST_F(CalculatorTest, CsvOfAMixtureABatchAndTheLibraryIsOneTableUnderAHeader) {
  // The group texts contain commas, so they must be quoted in the CSV to stay one field. The x
  // column holds the normalised fraction: 1 and 1 become 0.5 each.
  const Result one = Calc({"--format", "csv", "298.15", "1,2;2,6;", "1", "10,5;12,1;", "1"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(CsvRecords(one.out), (Records{{"component", "x", "gamma"},
                                          {"1,2;2,6;", "0.5", "1.10371"},
                                          {"10,5;12,1;", "0.5", "1.12461"}}));

  // A batch: six gamma columns whatever a line uses; threads change nothing.
  const std::string input =
      "298.15 1,2;2,6; 0.5 10,5;12,1; 0.5\n"
      "# a comment\n"
      "298.15 17,1; 0.999 10,6; 0.001 1,2;2,6; 0\n";
  for (const char* jobs : {"1", "4"}) {
    const Result batch = Calc({"--batch", "--format=csv", "--jobs", jobs}, input);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const Records rows = CsvRecords(batch.out);
    // The header and two mixtures; the comment line leaves no empty row behind.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"gamma1", "gamma2", "gamma3", "gamma4", "gamma5",
                                                 "gamma6"}));
    // Two components fill two columns and the other four stay empty, so that every row is as wide
    // as the header.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1.10371", "1.12461", "", "", "", ""}));
    EXPECT_EQ(rows[2].size(), 6u);
    // The third mixture has three components, and the one with fraction 0 still takes its column.
    // The first empty field is therefore the one at index 3.
    EXPECT_EQ(rows[2][3], "");
  }
  // A line of seven components has no place in six columns.
  std::string seven = "300";
  for (int i = 0; i < 7; ++i) seven += " 10,6; 1";
  const Result wide = Calc({"--batch", "--format", "csv"}, "300 10,6; 1\n" + seven + "\n");
  EXPECT_EQ(wide.status, solvexa::calc::kExitBadInput);
  EXPECT_EQ(wide.err,
            "solvexa-calc: line 2: more than six components (--format csv has the columns gamma1 "
            "to gamma6)\n");
  // The tab-separated form takes it.
  EXPECT_EQ(Calc({"--batch"}, seven + "\n").status, 0);

  // The library is searched here by CAS number, and neither a temperature nor a mixture is needed.
  const Result library = Calc({"--format", "csv", "--library", "108-88-3"});
  ASSERT_EQ(library.status, 0) << library.err;
  EXPECT_EQ(CsvRecords(library.out), (Records{{"name", "CAS", "formula", "groups"},
                                              {"Toluene", "108-88-3", "C7H8", "10,5;12,1;"}}));
}

TEST_F(CalculatorTest, ConventionsOfOtherCommandLineProgramsAreKept) {
  EXPECT_EQ(Calc({"-h"}).out, Calc({"--help"}).out);
  EXPECT_EQ(Calc({"-h"}).status, 0);
  // Unit letters in either case.
  const Result upper = Calc({"--unit", "C", "25", "10,6;", "1", "17,1;", "1"});
  ASSERT_EQ(upper.status, 0) << upper.err;
  for (const char* unit : {"c", "--unit=c"}) {
    // "--unit=c" is a single argument, whereas "c" needs --unit in front of it. The conversion to
    // std::string makes this compare the text; two char pointers would compare by address.
    const std::vector<std::string> args =
        std::string(unit) == "c"
            ? std::vector<std::string>{"--unit", unit, "25", "10,6;", "1", "17,1;", "1"}
            : std::vector<std::string>{unit, "25", "10,6;", "1", "17,1;", "1"};
    EXPECT_EQ(Calc(args).out, upper.out) << unit;
  }
  EXPECT_EQ(Calc({"--unit", "x", "25", "10,6;", "1"}).err,
            "solvexa-calc: unknown unit 'x' (use K, C, F or R)\n");

  // A name with spaces in double quotes in a batch line, as on the command line.
  const Result quoted = Calc({"--batch"}, "333.15 \"methyl ethyl ketone\" 0.5 \"N-hexane\" 0.5\n");
  ASSERT_EQ(quoted.status, 0) << quoted.err;
  const Result args = Calc({"333.15", "methyl ethyl ketone", "0.5", "N-hexane", "0.5"});
  // A batch line holds just the gammas, so the expected text joins column 2 of the two rows from
  // the command line. No database file is written in this test, so both names must resolve without
  // one.
  EXPECT_EQ(quoted.out, Table(args.out)[0][2] + "\t" + Table(args.out)[1][2] + "\n");
  const Result open = Calc({"--batch"}, "300 10,6; 1\n300 \"water 1\n");
  EXPECT_EQ(open.status, solvexa::calc::kExitBadInput);
  EXPECT_EQ(open.err, "solvexa-calc: line 2: a double quote is not closed\n");
}

TEST_F(CalculatorTest, TemperaturesOutsideTheFittedRangeAreWarnedOnce) {
  const std::string warning1000 =
      "solvexa-calc: warning: the temperature 1000 K lies outside 250\u2013450 K, the range the "
      "UNIFAC group interactions were fitted in: the results are extrapolated\n";
  // This looks at the expected text itself. Since the messages below must equal it exactly, the
  // word is kept out of the program's warning too.
  EXPECT_EQ(warning1000.find("parameter"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {{"298.15", "10,6;", "1", "17,1;", "1"}, "", ""},
      {{"250", "10,6;", "1", "17,1;", "1"}, "", ""},  // the ends belong to the range
      {{"450", "10,6;", "1", "17,1;", "1"}, "", ""},
      {{"1000", "10,6;", "1", "17,1;", "1"}, "", warning1000},
      {{"--unit", "C", "726.85", "10,6;", "1", "17,1;", "1"}, "", warning1000},
      {{"--sweep", "4", "1000", "10,6;", "17,1;"}, "", warning1000},
      {{"--tsweep", "4", "300", "1000", "10,6;", "17,1;"}, "", warning1000},
      {{"--tsweep", "4", "300", "400", "10,6;", "17,1;"}, "", ""},
      // Once per batch, at its first line outside, whatever the threads.
      {{"--batch", "--jobs", "1"},
       "300 10,6; 1 17,1; 1\n#\n25 10,6; 1 17,1; 1\n1000 10,6; 1 17,1; 1\n",
       "solvexa-calc: warning: line 3: the temperature 25 K lies outside 250\u2013450 K, the range "
       "the UNIFAC group interactions were fitted in: the results are extrapolated\n"},
      {{"--batch", "--jobs", "3"},
       "300 10,6; 1 17,1; 1\n1000 10,6; 1 17,1; 1\n",
       "solvexa-calc: warning: line 2: the temperature 1000 K lies outside 250\u2013450 K, the "
       "range the UNIFAC group interactions were fitted in: the results are extrapolated\n"},
      // A command that fails says only why.
      {{"1000", "10,6;", "1", "99,1;", "1"},
       "",
       "solvexa-calc: group text '99,1;' names subgroup 99, outside 1..84\n"},
      {{"--batch"},
       "1000 10,6; 1 17,1; 1\n300 10,6;\n",
       "solvexa-calc: line 2: component '10,6;' has no FRACTION\n"},
  };
  for (const Case& c : cases) {
    // The input matters to the batch cases and is empty for the rest. The whole of standard error
    // is compared, so an empty expectation means that no warning appears at all.
    const Result r = Calc(c.args, c.input);
    EXPECT_EQ(r.err, c.err) << c.args[0] << ' ' << c.args[1];
  }
}

}  // namespace
