// --batch with the point commands: each line gives the single command's
// numbers whatever its neighbours and the number of jobs, a line without a
// solution says so and the batch goes on, a malformed line stops it.
#include "app/calc/batch_equilibrium.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "tests/support/calculator_run.h"

namespace fs = std::filesystem;

namespace {

using Result = solvexa::testsupport::CalcResult;

// The process id in the folder name keeps test processes that run at the same time apart.
Result Calc(const std::vector<std::string>& args, const std::string& input = "") {
  return solvexa::testsupport::RunCalc(
      args,
      fs::temp_directory_path() / ("solvexa-batch-equilibrium-test-" + std::to_string(::getpid())),
      input);
}

// Splits at runs of white space, tabs included, so it reads both the single command's lines and
// batch lines. An empty line gives no fields, on which back() must not be called.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// The single command's numbers as a batch line gives them: the computed
// value, then the last column of each component's line.
std::string SingleLine(const std::string& command, const std::string& arguments) {
  // The precision must be the one the batch runs with, since the results are compared as text and
  // not as numbers.
  std::vector<std::string> args{"--precision", "10", command};
  for (const std::string& f : Fields(arguments)) args.push_back(f);
  const Result r = Calc(args);
  EXPECT_EQ(r.status, solvexa::calc::kExitOk) << arguments << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  // The first line is a label and then the value, so field 1 is taken; at() throws if the line is
  // shorter than that.
  std::string text = Fields(line).at(1);
  while (std::getline(lines, line)) text += "\t" + Fields(line).back();
  return text;
}

// All lines of a command go through one batch, and some commands mix two and three components, so
// anything left over from the line before would show up as a difference from the single command,
// which starts afresh for each line.
TEST(BatchEquilibrium, EachLineGivesTheSingleCommandsNumbers) {
  struct Case {
    const char* command;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"--bubble-t",
       {"101325 Benzene 0.5 Water 0.5", "101325 Ethanol 0.3 Water 0.7",
        "50000 Acetone 0.2 Methanol 0.3 Water 0.5"}},
      {"--bubble-p", {"350 Ethanol 0.3 Water 0.7", "340 Benzene 0.4 Toluene 0.6"}},
      {"--dew-t", {"101325 Toluene 0.95 Water 0.05", "101325 Ethanol 0.3 Water 0.7"}},
      {"--dew-p", {"350 Benzene 0.5 Water 0.5", "330 Acetone 0.2 Methanol 0.3 Water 0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string input;
    for (const std::string& line : c.lines) input += line + "\n";
    const Result batch = Calc({"--precision", "10", "--batch", c.command}, input);
    ASSERT_EQ(batch.status, solvexa::calc::kExitOk) << batch.err;
    std::istringstream out(batch.out);
    for (const std::string& line : c.lines) {
      std::string got;
      ASSERT_TRUE(std::getline(out, got));
      EXPECT_EQ(got, SingleLine(c.command, line)) << line;
    }
  }
}

TEST(BatchEquilibrium, NeighboursAndJobsDoNotChangeALine) {
  // Enough lines for several blocks of input.
  const char* names[] = {"Ethanol", "Water", "Benzene", "Toluene", "Acetone", "Methanol"};
  // The fixed seed repeats the same mixtures on each run of a build, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::string> lines;
  for (int k = 0; k < 4000; ++k) {
    const int a = pick(random);
    // The offset from a is 1 to 5, never a multiple of 6, so the two components always differ: a =
    // 4 with a pick of 3 gives (4 + 1 + 3) % 6 = 2, and with a pick of 5 gives (4 + 1 + 0) % 6 =
    // 5.
    const int b = (a + 1 + pick(random) % 5) % 6;
    const double x = unit(random);
    lines.push_back(std::to_string(330 + 40 * unit(random)) + " " + names[a] + " " +
                    std::to_string(x) + " " + names[b] + " " + std::to_string(1 - x));
  }
  std::string input;
  std::string reversed;
  for (const std::string& line : lines) {
    input += line + "\n";
    // Inserting at the front turns the order round: line i of the input becomes line size - 1 - i
    // here, which is the index the last loop uses for backward.
    reversed.insert(0, line + "\n");
  }
  // The run with one job is the reference for both comparisons below, so its status is checked
  // first.
  const Result one = Calc({"--batch", "--bubble-p", "--jobs", "1"}, input);
  ASSERT_EQ(one.status, solvexa::calc::kExitOk) << one.err;
  EXPECT_EQ(Calc({"--batch", "--bubble-p", "--jobs", "4"}, input).out, one.out);
  // The same lines in the other order give the same lines.
  std::vector<std::string> forward;
  std::istringstream f(one.out);
  for (std::string l; std::getline(f, l);) forward.push_back(l);
  std::vector<std::string> backward;
  std::istringstream b(Calc({"--batch", "--bubble-p", "--jobs", "3"}, reversed).out);
  for (std::string l; std::getline(b, l);) backward.push_back(l);
  // Both sizes are asserted before the loop, which would otherwise index past the end of a shorter
  // output.
  ASSERT_EQ(forward.size(), lines.size());
  ASSERT_EQ(backward.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(forward[i], backward[lines.size() - 1 - i]) << lines[i];
}

// The single commands' warnings come once a kind (the supercritical one
// once a component) with their first line, across blocks and for any
// number of jobs; standard output is the same for any number of jobs.
TEST(BatchEquilibrium, WarningsComeOnceWithTheirFirstLine) {
  const std::string split = "101325 Benzene 0.5 Water 0.5\n";
  const std::string filler = "101325 Ethanol 0.5 Water 0.5\n";
  std::string input;
  for (int line = 1; line <= 2500; ++line) {
    const std::string text = line == 5 || line == 2450 ? split
                             : line == 2300            ? "1e7 Methanol 0.5 Water 0.5\n"
                             : line == 2400            ? "2e7 Methanol 0.5 Water 0.5\n"
                                                       : filler;
    input += text;
  }
  // The messages stand in the order of their lines, 5 before 2300, also when several threads find
  // them.
  const std::string expected =
      "solvexa-calc: line 5: the liquid splits into two liquids, x1 = 0.0007 and x1 = 0.9953, "
      "which boil together\n"
      "solvexa-calc: line 2300: warning: the temperature 538.456 K is above the critical "
      "temperature 512.64 K of Methanol: its vapour pressure is extrapolated\n";
  std::string out;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const Result r = Calc({"--batch", "--bubble-t", "--jobs", jobs}, input);
    ASSERT_EQ(r.status, solvexa::calc::kExitOk) << r.err;
    EXPECT_EQ(r.err.substr(0, expected.size()), expected);
    EXPECT_EQ(r.err.find("line 2400"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 2450"), std::string::npos) << r.err;
    // The first pass, with one job, fills out; the second, with four, is compared with it.
    if (out.empty()) out = r.out;
    EXPECT_EQ(r.out, out);
    // A line with a warning still gives its result, so there are as many output lines as input
    // lines.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2500);
  }
  // The two vapours lie close together on either side of a change of liquid. At 0.7 benzene the
  // first liquid is nearly all water (x1 = 0.000646316) and nothing is reported; at 0.701827069527
  // two liquids form together, the message names both, and the printed x1 = 0.995324 is that of
  // the benzene-rich one.
  const Result dew = Calc({"--batch", "--dew-t"},
                          "101325 Benzene 0.7 Water 0.3\n"
                          "101325 Benzene 0.701827069527 Water 0.298172930473\n");
  ASSERT_EQ(dew.status, solvexa::calc::kExitOk) << dew.err;
  EXPECT_EQ(dew.out, "342.542\t0.000646316\t0.999354\n342.402\t0.995324\t0.00467605\n");
  EXPECT_EQ(dew.err,
            "solvexa-calc: line 2: the vapour first meets two liquids, x1 = 0.0007 and x1 = "
            "0.9953, at their three-phase point\n");
}

TEST(BatchEquilibrium, UnsolvedLinesSaySoAndMalformedLinesStop) {
  // The comment gives no output line but counts as a line of input: three lines come out, while
  // the message speaks of 1 of 4.
  const std::string input =
      "101325 Ethanol 0.5 Water 0.5\n1e9 Ethanol 0.5 Water 0.5\n# a comment\n"
      "101325 Benzene 1\n";
  const Result r = Calc({"--batch", "--bubble-t"}, input);
  // One unsolved line is enough for this status, although the batch goes on and the last line
  // still has its result.
  EXPECT_EQ(r.status, solvexa::calc::kExitCannotCompute);
  EXPECT_EQ(r.out, "353.233\t0.651238\t0.348762\n!\tno bubble point below 970.71 K\n353.317\t1\n");
  EXPECT_EQ(r.err, "solvexa-calc: 1 of 4 lines have no solution (shown as \"!\" and the reason)\n");
  const Result csv = Calc({"--batch", "--dew-p", "--format", "csv"}, "350 Ethanol 0.5 Water 0.5\n");
  EXPECT_EQ(csv.status, solvexa::calc::kExitOk) << csv.err;
  // The 21 characters are the whole header with its line end: 1 for P, 6 * 3 for the x columns and
  // 2 for \r\n. All six columns are named though the mixture has two components.
  EXPECT_EQ(csv.out.substr(0, 21), "P,x1,x2,x3,x4,x5,x6\r\n");

  struct Bad {
    const char* line;
    const char* message;
  };
  const Bad bad[] = {
      {"101325 Ethanol",
       "solvexa-calc: line 2: --bubble-t takes P C1 x1 C2 x2 ... (one to six "
       "components)\n"},
      {"101325 Ethanol x Water 1", "solvexa-calc: line 2: "},
      {"101325 Nothing 1", "solvexa-calc: line 2: unknown component name 'Nothing'"},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.line);
    const Result stopped =
        Calc({"--batch", "--bubble-t"},
             "101325 Ethanol 0.5 Water 0.5\n" + std::string(c.line) + "\n101325 Water 1\n");
    EXPECT_EQ(stopped.status, solvexa::calc::kExitBadInput);
    EXPECT_EQ(stopped.out, "353.233\t0.651238\t0.348762\n");
    // rfind from position 0 only tests whether err begins with the message, so a case may give
    // just the start of it, as the second does.
    EXPECT_EQ(stopped.err.rfind(c.message, 0), 0u) << stopped.err;
  }
  // The other commands still refuse --batch.
  EXPECT_EQ(Calc({"--batch", "--txy", "4", "1e5", "Ethanol", "Water"}).status,
            solvexa::calc::kExitBadInput);
}

}  // namespace
