// --parameters: the choice of the parameter set for every command, and the
// warnings of a result that rests on a pair of main groups without a
// published parameter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parameter_sets.h"
#include "reference/mixtures.h"
#include "tests/support/calculator_run.h"

namespace {

using Result = solvexa::testsupport::CalcResult;

class ParametersTest : public solvexa::testsupport::CalculatorRunTest {
 protected:
  ParametersTest() : CalculatorRunTest("solvexa-calc-parameters") {}
};

// Acrylonitrile (one ACRY, main group 36) and benzene (six ACH, main group
// 3): no published parameter in the program's own table, one in UNIFAC 2.0.
const std::string kAcrylonitrile = "69,1;";
const std::string kBenzene = "10,6;";
const std::string kWarning =
    "solvexa-calc: warning: no published parameter for the main groups ACH and ACRY (3 and 36): "
    "the result is not reliable\n";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ParametersTest, SetIsChosenByName) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--parameters", "standard"}, 0, ""},
      {{"--parameters", "revised"}, 0, ""},
      {{"--parameters=unifac2"}, 0, ""},
      {{"--parameters", "Unifac2"},
       2,
       "solvexa-calc: unknown parameter set 'Unifac2' (use standard, revised or unifac2)\n"},
      {{"--parameters="},
       2,
       "solvexa-calc: unknown parameter set '' (use standard, revised or unifac2)\n"},
      {{"--parameters"}, 2, "solvexa-calc: option --parameters needs a value\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    if (c.options.size() != 1 || c.options[0] != "--parameters") {
      for (const char* a : {"298.15", "1,2;2,6;", "0.5", "10,5;12,1;", "0.5"}) args.emplace_back(a);
    }
    const Result r = Calc(args);
    SCOPED_TRACE(c.options.front());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// The set reaches the model: the printed gamma is that of the set's own
// calculation, and the three sets give three results.
TEST_F(ParametersTest, MixtureIsComputedWithTheChosenSet) {
  const solvexa::GroupCountMatrix groups =
      solvexa::reference::MatrixOf({{{69, 1}}, solvexa::reference::kBenzene});
  std::vector<std::string> seen;
  for (const solvexa::ParameterSet* set : solvexa::ParameterSets()) {
    SCOPED_TRACE(set->name);
    std::vector<double> x{0.3, 0.7}, gamma(2);
    ASSERT_TRUE(solvexa::UnifacGamma(*set, groups, x, 310.0, gamma));
    const Result r = Calc({"--parameters", set->name, "--precision", "17", "310", kAcrylonitrile,
                           "0.3", kBenzene, "0.7"});
    ASSERT_EQ(r.status, 0) << r.err;
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "69,1;\t0.29999999999999999\t%.17g\n10,6;\t0.69999999999999996\t%.17g\n",
                  gamma[0], gamma[1]);
    EXPECT_EQ(r.out, expected);
    seen.push_back(r.out);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_NE(seen[1], seen[2]);
}

// Every command that computes with the model warns once, after a result,
// with the program's own table, and not with UNIFAC 2.0, whose results
// differ. (The bubble points of this pair look for two liquids, whose
// equations the program's own table leaves beyond the double range.)
TEST_F(ParametersTest, EveryCommandWarnsOfAMissingPairOnce) {
  const std::vector<std::vector<std::string>> commands = {
      {"298.15", kAcrylonitrile, "0.5", kBenzene, "0.5"},
      {"--sweep", "4", "298.15", kAcrylonitrile, kBenzene},
      {"--sweep", "3", "298.15", kAcrylonitrile, kBenzene, "1,2;2,6;"},
      {"--tsweep", "3", "290", "330", kAcrylonitrile, kBenzene},
      {"--dew-p", "350", "Acrylonitrile", "0.4", "Benzene", "0.6"},
      {"--dew-t", "101325", "Acrylonitrile", "0.4", "Benzene", "0.6"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command.front());
    const Result withStandard = Calc(command);
    std::vector<std::string> unifac2 = {"--parameters", "unifac2"};
    unifac2.insert(unifac2.end(), command.begin(), command.end());
    const Result withUnifac2 = Calc(unifac2);
    EXPECT_EQ(withStandard.status, 0) << withStandard.err;
    EXPECT_EQ(withUnifac2.status, 0) << withUnifac2.err;
    EXPECT_EQ(Count(withStandard.err, kWarning), 1) << withStandard.err;
    EXPECT_EQ(withUnifac2.err.find("no published parameter"), std::string::npos) << withUnifac2.err;
    EXPECT_NE(withStandard.out, withUnifac2.out);
  }
  // The liquid splits too: water and methyl formate (H2O and HCOO).
  for (const char* command : {"--lle", "--lle-curve"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command};
    if (std::string(command) == "--lle-curve")
      args.insert(args.end(), {"2", "290", "310"});
    else
      args.emplace_back("298.15");
    args.insert(args.end(), {"17,1;", "24,1;"});
    const Result withStandard = Calc(args);
    args.insert(args.begin(), {"--parameters", "unifac2"});
    const Result withUnifac2 = Calc(args);
    EXPECT_EQ(Count(withStandard.err,
                    "warning: no published parameter for the main groups H2O and "
                    "HCOO (7 and 12): the result is not reliable\n"),
              1)
        << withStandard.err;
    EXPECT_EQ(withUnifac2.err.find("no published parameter"), std::string::npos);
    EXPECT_NE(withStandard.out, withUnifac2.out);
  }
  // A mixture whose pairs are all published warns of nothing.
  EXPECT_EQ(Calc({"298.15", "1,2;2,6;", "0.5", "10,5;12,1;", "0.5"}).err, "");
}

// --batch: one warning per distinct set of missing pairs, naming the first
// line that rests on it (blank and comment lines counted), after the
// results, the same for any number of jobs.
TEST_F(ParametersTest, BatchWarnsOncePerPairSetWithTheFirstLine) {
  std::string input =
      "298.15 1,2;2,6; 0.5 10,5;12,1; 0.5\n"  // 1: all published
      "# a comment\n"                         // 2
      "298.15 69,1; 0.5 10,6; 0.5\n"          // 3: ACH and ACRY
      "\n"                                    // 4
      "300 17,1; 0.5 24,1; 0.5\n"             // 5: H2O and HCOO
      "310 10,6; 0.2 69,1; 0.8\n";            // 6: ACH and ACRY again
  // Many more lines, so that several jobs share the work.
  for (int i = 0; i < 5000; ++i) input += "298.15 1,2;2,6; 0.5 10,5;12,1; 0.5\n";
  input += "320 17,1; 0.1 24,1; 0.9\n";  // 5007: H2O and HCOO again
  const std::string expected =
      "solvexa-calc: line 3: warning: no published parameter for the main groups ACH and ACRY (3 "
      "and 36): the result is not reliable\n"
      "solvexa-calc: line 5: warning: no published parameter for the main groups H2O and HCOO (7 "
      "and 12): the result is not reliable\n";
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const Result r = Calc({"--batch", "--jobs", jobs}, input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(Count(r.out, "\n"), 5005);
  }
  const Result unifac2 = Calc({"--batch", "--parameters", "unifac2"}, input);
  EXPECT_EQ(unifac2.status, 0);
  EXPECT_EQ(unifac2.err, "");
}

// A batch of equilibrium lines warns as a batch of mixtures does.
TEST_F(ParametersTest, EquilibriumBatchWarnsOncePerPairSet) {
  const std::string input =
      "350 Ethanol 0.4 Benzene 0.6\n"
      "350 Acrylonitrile 0.4 Benzene 0.6\n"
      "360 Acrylonitrile 0.3 Benzene 0.7\n";
  const Result r = Calc({"--batch", "--dew-p"}, input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "solvexa-calc: line 2: warning: no published parameter for the main groups ACH and "
            "ACRY (3 and 36): the result is not reliable\n");
  const Result unifac2 = Calc({"--batch", "--dew-p", "--parameters", "unifac2"}, input);
  EXPECT_EQ(unifac2.status, 0) << unifac2.err;
  EXPECT_EQ(unifac2.err, "");
  EXPECT_NE(unifac2.out, r.out);
}

// A batch that stops at a bad line gives its one error, no warning.
TEST_F(ParametersTest, BatchStoppedByABadLineGivesItsErrorOnly) {
  const Result r = Calc({"--batch"}, "298.15 69,1; 0.5 10,6; 0.5\n298.15 nothing 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_EQ(Count(r.err, "line 2: "), 1) << r.err;
}

}  // namespace
