// The solvexa-calc program itself: its exit status and output for the
// n-octane / toluene example, and components saved by the window program's
// save, looked up by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "database/component_store.h"
#include "database/database_file.h"
#include "tests/support/shell_run.h"
#include "tests/support/test_folder.h"

namespace {

// The standard output of a shell command line and its exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
  const solvexa::testsupport::ShellRun run = solvexa::testsupport::RunShell(command);
  return {run.out, run.status};
}

}  // namespace

TEST(CalculatorProgram, PrintsTheFirstWorkedExample) {
  const std::string command =
      std::string("'") + SOLVEXA_CALC_PROGRAM + "' 298.15 '1,2;2,6;' 0.5 '10,5;12,1;' 0.5";
  const auto [out, status] = RunCommand(command);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "1,2;2,6;\t0.5\t1.10371\n10,5;12,1;\t0.5\t1.12461\n");
}

// The calculator reads the file the window program writes: names of every
// length up to the whole field, a character outside ASCII, padding and the
// order of the records all reach it as saved.
TEST(CalculatorProgram, UsesComponentsSavedByTheProgramByName) {
  namespace fs = std::filesystem;
  const solvexa::testsupport::TestFolder folder("solvexa-calc-saved");
  const fs::path& dir = folder.Path();
  solvexa::ComponentStore store;
  ASSERT_EQ(store.AddComponent("water", "17,1;"), solvexa::StoreStatus::kOk);
  ASSERT_EQ(store.AddComponent("n-octane of twenty c", "1,2;2,6;"), solvexa::StoreStatus::kOk);
  ASSERT_EQ(store.AddComponent("tolu\u00e8ne", "10,5;12,1;"), solvexa::StoreStatus::kOk);
  ASSERT_TRUE(solvexa::SaveDatabase(store, dir).ok());

  const std::string calc = std::string("'") + SOLVEXA_CALC_PROGRAM + "' --database '" +
                           (dir / solvexa::kDatabaseFileName).string() + "' 298.15 ";
  const auto [byName, nameStatus] =
      RunCommand(calc + "'n-octane of twenty c' 0.5 'tolu\u00e8ne' 0.5");
  const auto [byText, textStatus] = RunCommand(calc + "'1,2;2,6;' 0.5 '10,5;12,1;' 0.5");
  EXPECT_EQ(nameStatus, 0);
  EXPECT_EQ(textStatus, 0);
  EXPECT_EQ(byName, "n-octane of twenty c\t0.5\t1.10371\ntolu\u00e8ne\t0.5\t1.12461\n");
  EXPECT_EQ(byText, "1,2;2,6;\t0.5\t1.10371\n10,5;12,1;\t0.5\t1.12461\n");
}
