// --help and --version of both programs: found before any other argument,
// and answered by the built programs before anything starts (no display, no
// instance socket, no database: their folders stay empty).
#include "app/info/program_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/shell_run.h"

namespace solvexa {
namespace {

namespace fs = std::filesystem;

TEST(InfoOption, FirstOfHelpAndVersionBeforeTheEndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    InfoOption expected;
  };
  const Case cases[] = {
      {{}, InfoOption::kNone},
      {{"-platform", "xcb"}, InfoOption::kNone},
      {{"--help"}, InfoOption::kHelp},
      {{"--version"}, InfoOption::kVersion},
      {{"298.15", "--version", "--help"}, InfoOption::kVersion},
      {{"--help", "--version"}, InfoOption::kHelp},
      {{"--", "--help"}, InfoOption::kNone},
      {{"-help", "--helpme", "-version"}, InfoOption::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(FindInfoOption(c.args), c.expected);
  }
}

using ProgramRun = testsupport::ShellRun;

// Runs `command` with an empty environment but for a fresh HOME, runtime
// folder and data folder under `folder`, and a display that does not exist.
ProgramRun RunIn(const fs::path& folder, const std::string& command) {
  const std::string env = "env -i HOME='" + folder.string() + "' XDG_RUNTIME_DIR='" +
                          folder.string() + "' XDG_DATA_HOME='" + folder.string() +
                          "' DISPLAY=:999 QT_QPA_PLATFORM=xcb ";
  return testsupport::RunShell(env + command + " 2>&1");
}

TEST(InfoOption, BothProgramsAnswerBeforeAnythingStarts) {
  const fs::path folder =
      fs::temp_directory_path() / ("solvexa-info-test-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<std::pair<std::string, std::string>> programs = {
      {"solvexa-calc", SOLVEXA_CALC_PROGRAM}};
#ifdef SOLVEXA_WINDOW_PROGRAM
  programs.emplace_back("solvexa", SOLVEXA_WINDOW_PROGRAM);
#endif
  for (const auto& [name, path] : programs) {
    SCOPED_TRACE(name);
    const ProgramRun help = RunIn(folder, "'" + path + "' --help");
    EXPECT_EQ(help.status, 0) << help.out;
    EXPECT_EQ(help.out.rfind("Usage:", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const ProgramRun version = RunIn(folder, "'" + path + "' --version");
    EXPECT_EQ(version.status, 0) << version.out;
    EXPECT_EQ(version.out, VersionText(name));
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing may be made before the answer";
  }
  fs::remove_all(folder);
}

TEST(InfoOption, VersionTextNamesProgramVersionAndLicence) {
  const std::string text = VersionText("solvexa");
  EXPECT_EQ(text.rfind("solvexa ", 0), 0u);
  EXPECT_NE(text.find("\nCopyright (C) "), std::string::npos);
  EXPECT_NE(text.find("MIT licence"), std::string::npos);
}

}  // namespace
}  // namespace solvexa
