// The build's generator of the parameter-set data refuses files that are
// not whole, naming the file and line, and turns the checked-in files into
// source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/shell_run.h"
#include "tests/support/test_folder.h"

namespace {

using solvexa::testsupport::ReadAll;
using solvexa::testsupport::RunShell;
using solvexa::testsupport::TestFolder;
using solvexa::testsupport::WriteAll;

namespace fs = std::filesystem;

const fs::path kCopy = SOLVEXA_PARAMETER_COPY;
constexpr const char* kFiles[] = {"revised-subgroups.tsv", "revised-interaction-table.tsv",
                                  "unifac2-interaction-table.tsv"};

// Runs the generator on the three files of `folder`; its status and what it
// said on standard error.
solvexa::testsupport::ShellRun Generate(const fs::path& folder) {
  std::string command = SOLVEXA_EMBED_PARAMETERS;
  for (const char* file : kFiles) command += " '" + (folder / file).string() + "'";
  command += " '" + (folder / "out.cpp").string() + "' 2>&1";
  return RunShell(command);
}

// `text` with the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(EmbedParameters, RefusesFilesThatAreNotWhole) {
  struct Case {
    const char* name;
    int file;  // index into kFiles
    std::string from;
    std::string to;
    const char* message;
  };
  const Case cases[] = {
      {"a subgroup row left out", 0, "3\tCH\t1\t0.4469\t0.228\n", "", "holds 83 subgroups, not 84"},
      {"subgroups out of order", 0, "3\tCH\t1", "5\tCH\t1", "is not subgroup 3"},
      {"a main group falling", 0, "10\tACH\t3", "10\tACH\t1", "has a main group out of order"},
      {"R not positive", 0, "0.4469\t0.228", "-0.4469\t0.228", "has no R > 0"},
      {"a field not a number", 1, "-35.36", "-35.36x", "field 2 is not a number"},
      {"a short row", 1, "\t-35.36", "", "has 42 fields, not 43"},
      {"a diagonal not 0", 1, "\n0\t-35.36", "\n1\t-35.36", "has no 0 on the diagonal"},
      {"a missing pair in UNIFAC 2.0", 2, "16.999664", "9000",
       "marks a missing pair in a complete table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder("solvexa-embed-parameters");
    for (int k = 0; k < 3; ++k) {
      std::string text = ReadAll(kCopy / kFiles[k]);
      if (k == c.file) text = Replaced(text, c.from, c.to);
      WriteAll(folder.Path() / kFiles[k], text);
    }
    const auto run = Generate(folder.Path());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(kFiles[c.file]), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(folder.Path() / "out.cpp"));
  }
}

TEST(EmbedParameters, TurnsTheCheckedInFilesIntoSource) {
  TestFolder folder("solvexa-embed-parameters");
  for (const char* file : kFiles) fs::copy_file(kCopy / file, folder.Path() / file);
  const auto run = Generate(folder.Path());
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string source = ReadAll(folder.Path() / "out.cpp");
  // The published decimals as written, whole numbers as floating literals.
  EXPECT_NE(source.find("{47, \"CCl\", 21, 1.0106, 0.724}"), std::string::npos);
  EXPECT_NE(source.find("{0.0, 0.0, 16.999664, 37.195618"), std::string::npos);
  EXPECT_NE(source.find(", 9000.0"), std::string::npos);
}

}  // namespace
