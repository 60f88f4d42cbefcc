// The settings file beside the database: its text read leniently, a save
// by round trip, the new file the owner's alone, and a link at its name
// neither followed when read nor written through.
#include "database/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/test_folder.h"

namespace solvexa {
namespace {

using testsupport::ReadAll;
using testsupport::TestFolder;
using testsupport::WriteAll;

TEST(SettingsFile, TextGivesTheChosenSetOrTheDefault) {
  struct Case {
    const char* bytes;
    const char* parameters;
  };
  const Case cases[] = {
      {"Solvexa settings 1\nparameters=unifac2\n", "unifac2"},
      {"Solvexa settings 1\r\n# a comment\r\n\r\nparameters=revised\r\n", "revised"},
      {"Solvexa settings 1\nparameters=unifac2", "unifac2"},     // no final line end
      {"Solvexa settings 1\nparameters=Unifac2\n", "standard"},  // not a set's name
      {"Solvexa settings 1\nparameters=\n", "standard"},
      {"Solvexa settings 2\nparameters=unifac2\n", "standard"},  // another format
      {"parameters=unifac2\n", "standard"},                      // no header
      {"", "standard"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSettings(c.bytes).parameters, c.parameters) << c.bytes;
  }
}

TEST(SettingsFile, SaveAndLoadGiveTheSameSettings) {
  TestFolder folder("solvexa-settings");
  EXPECT_EQ(ReadSettings(folder.Path()), ProgramSettings{});  // no file yet
  ProgramSettings settings;
  settings.parameters = "revised";
  settings.otherFields = {{"window", "12 34"}, {"later", "a=b"}};
  ASSERT_TRUE(WriteSettings(folder.Path(), settings).ok());
  EXPECT_EQ(ReadAll(folder.Path() / "SOLVEXA.INI"),
            "Solvexa settings 1\nparameters=revised\nwindow=12 34\nlater=a=b\n");
  EXPECT_EQ(ReadSettings(folder.Path()), settings);
  struct stat info {};
  ASSERT_EQ(::stat((folder.Path() / "SOLVEXA.INI").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A second save replaces the first.
  settings.parameters = "standard";
  ASSERT_TRUE(WriteSettings(folder.Path(), settings).ok());
  EXPECT_EQ(ReadSettings(folder.Path()).parameters, "standard");
}

TEST(SettingsFile, ALinkAtTheNameIsNeitherReadNorWrittenThrough) {
  TestFolder folder("solvexa-settings");
  const std::filesystem::path target = folder.Path() / "elsewhere";
  WriteAll(target, "Solvexa settings 1\nparameters=unifac2\n");
  std::filesystem::create_symlink(target, folder.Path() / "SOLVEXA.INI");
  EXPECT_EQ(ReadSettings(folder.Path()).parameters, "standard");
  ProgramSettings settings;
  settings.parameters = "revised";
  ASSERT_TRUE(WriteSettings(folder.Path(), settings).ok());
  EXPECT_FALSE(std::filesystem::is_symlink(folder.Path() / "SOLVEXA.INI"));
  EXPECT_EQ(ReadSettings(folder.Path()).parameters, "revised");
  EXPECT_EQ(ReadAll(target), "Solvexa settings 1\nparameters=unifac2\n");
}

}  // namespace
}  // namespace solvexa
