// Where the database lives: the rule over plain facts, and the first start
// of a per-user database in temporary folders (its folders, its starting
// contents copied once and never again).
#include "database/database_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_folder.h"

namespace solvexa {
namespace {

namespace fs = std::filesystem;

// Checks how the database folder is chosen, prepared and found again for reading. A table of
// hand-written facts goes through ChooseDatabaseLocation, while ObserveLocationFacts is tried on
// real folders. The fixture tests build their DatabaseLocation values directly and hand them to
// PrepareDatabaseLocation or DatabaseDirectoryToRead, so they do not depend on the choice rule.
// Each works in its own temporary tree, with a program folder that exists and a user folder that
// does not exist yet.
TEST(DatabaseLocationRule, DecidesByOwnerWritabilityAndSystemFolders) {
  struct Case {
    const char* what;
    const char* program;
    LocationFacts facts;
    const char* directory;  // expected
    bool beside;
  };
  // Beside the program needs both ownership and writability: {true, false, ...} and {false, true,
  // ...} each go to the user's data folder. The third flag is set in the root rows, where /usr and
  // /opt are turned down although owned and writable. /usrdata/solvexa stays beside the program,
  // so a plain text prefix test for "/usr" would fail here. With neither XDG_DATA_HOME nor a home,
  // the program folder is the last resort even when it is not writable.
  const Case cases[] = {
      {"per-user install",
       "/home/ann/.local/lib/solvexa",
       {true, true, false, "", "/home/ann"},
       "/home/ann/.local/lib/solvexa",
       true},
      {"own folder made read-only",
       "/home/ann/prog",
       {true, false, false, "", "/home/ann"},
       "/home/ann/.local/share/solvexa",
       false},
      {"someone else's writable folder",
       "/srv/shared/solvexa",
       {false, true, false, "", "/home/ann"},
       "/home/ann/.local/share/solvexa",
       false},
      {"system-wide install",
       "/usr/lib/solvexa",
       {false, false, false, "", "/home/ann"},
       "/home/ann/.local/share/solvexa",
       false},
      {"root and the system-wide install",
       "/usr/lib/solvexa",
       {true, true, true, "", "/root"},
       "/root/.local/share/solvexa",
       false},
      {"root and /usr/local",
       "/usr/local/lib/solvexa",
       {true, true, true, "", "/root"},
       "/root/.local/share/solvexa",
       false},
      {"root and /opt",
       "/opt/solvexa",
       {true, true, true, "", "/root"},
       "/root/.local/share/solvexa",
       false},
      {"root and its build folder",
       "/root/src/build/app",
       {true, true, true, "", "/root"},
       "/root/src/build/app",
       true},
      {"root and a folder merely named like /usr",
       "/usrdata/solvexa",
       {true, true, true, "", "/root"},
       "/usrdata/solvexa",
       true},
      {"XDG_DATA_HOME set",
       "/usr/lib/solvexa",
       {false, false, false, "/data/ann", "/home/ann"},
       "/data/ann/solvexa",
       false},
      {"XDG_DATA_HOME relative: ignored",
       "/usr/lib/solvexa",
       {false, false, false, "data", "/home/ann"},
       "/home/ann/.local/share/solvexa",
       false},
      {"XDG_DATA_HOME without a home",
       "/usr/lib/solvexa",
       {false, false, false, "/data/ann", ""},
       "/data/ann/solvexa",
       false},
      {"no home folder at all",
       "/usr/lib/solvexa",
       {false, false, false, "", ""},
       "/usr/lib/solvexa",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DatabaseLocation location = ChooseDatabaseLocation(c.program, c.facts);
    EXPECT_EQ(location.directory, fs::path(c.directory));
    EXPECT_EQ(location.besideProgram, c.beside);
    // A source for the first copy is expected only when the database lives apart from the program;
    // beside it, source and destination would be the same folder.
    EXPECT_EQ(location.startingContentsDirectory, c.beside ? fs::path() : fs::path(c.program));
  }
}

using testsupport::ReadAll;
using testsupport::WriteAll;

class DatabaseLocationFolders : public ::testing::Test {
 protected:
  // Makes only the program folder; user_ stays absent so that a test can see whether it gets
  // created.
  void SetUp() override { fs::create_directories(program_); }

  [[nodiscard]] DatabaseLocation PerUser() const { return {user_, false, program_}; }

  // Must stay the first member: members are initialized in declaration order, and root_, program_
  // and user_ are each derived from the ones before.
  testsupport::TestFolder temp_{"solvexa-location-test"};
  fs::path root_ = temp_.Path();
  fs::path program_ = root_ / "usr" / "lib" / "solvexa";
  fs::path user_ = root_ / "home" / ".local" / "share" / "solvexa";
};

TEST_F(DatabaseLocationFolders, ObservesItsOwnFolderAsOwnedAndWritable) {
  const LocationFacts facts = ObserveLocationFacts(program_);
  EXPECT_TRUE(facts.ownedByUser);
  EXPECT_TRUE(facts.writable);
  // A path that does not exist must yield plain false facts, not an exception.
  const LocationFacts missing = ObserveLocationFacts(root_ / "missing");
  EXPECT_FALSE(missing.ownedByUser);
  EXPECT_FALSE(missing.writable);
}

TEST_F(DatabaseLocationFolders, FirstStartMakesPrivateFoldersAndCopiesTheStartingContentsOnce) {
  // The length is explicit because the text holds a zero byte: 2 + 7 = 9 bytes, where a plain C
  // string would end after the first. The literal is split because "be" are hex digits and would
  // otherwise be read into the \x00 escape.
  const std::string shipped(
      "\x01\x00"
      "benzene",
      9);
  WriteAll(program_ / "DATABASE.SVX", shipped);
  WriteAll(program_ / "DATABASE.PROPS", "props\n");

  ASSERT_TRUE(PrepareDatabaseLocation(PerUser()).ok());
  EXPECT_EQ(ReadAll(user_ / "DATABASE.SVX"), shipped);
  EXPECT_EQ(ReadAll(user_ / "DATABASE.PROPS"), "props\n");
  struct stat info {};
  ASSERT_EQ(::stat(user_.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The two entries are DATABASE.SVX and DATABASE.PROPS; any leftover would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(user_), fs::directory_iterator()), 2)
      << "no temporary file is left behind";

  // The user's own database is never replaced, and the program folder's
  // file is only read.
  WriteAll(user_ / "DATABASE.SVX", "mine");
  // Both files now differ from the first copy and from each other, so a second copy in either
  // direction would show.
  WriteAll(program_ / "DATABASE.SVX", "changed");
  ASSERT_TRUE(PrepareDatabaseLocation(PerUser()).ok());
  EXPECT_EQ(ReadAll(user_ / "DATABASE.SVX"), "mine");
  EXPECT_EQ(ReadAll(program_ / "DATABASE.SVX"), "changed");
}

TEST_F(DatabaseLocationFolders, WithoutStartingContentsTheFolderIsLeftForTheLoadToFill) {
  fs::create_directories(program_ / "DATABASE.SVX");  // not an ordinary file: no contents
  ASSERT_TRUE(PrepareDatabaseLocation(PerUser()).ok());
  EXPECT_TRUE(fs::is_directory(user_));
  EXPECT_TRUE(fs::is_empty(user_));
}

TEST_F(DatabaseLocationFolders, BesideTheProgramNothingIsMade) {
  const DatabaseLocation beside{program_, true, {}};
  ASSERT_TRUE(PrepareDatabaseLocation(beside).ok());
  EXPECT_TRUE(fs::is_empty(program_));
  EXPECT_EQ(DatabaseDirectoryToRead(beside), program_);
}

TEST_F(DatabaseLocationFolders, AFolderThatCannotBeMadeIsReported) {
  // With the parent in place, the file at user_ is the only obstacle.
  fs::create_directories(user_.parent_path());
  WriteAll(user_, "a file where the folder belongs");
  const Status report = PrepareDatabaseLocation(PerUser());
  EXPECT_TRUE(report.IsIOError()) << report.message();
  EXPECT_NE(report.message().find(user_.string()), std::string::npos) << report.message();
}

TEST_F(DatabaseLocationFolders, AReaderTakesTheStartingContentsUntilTheUserHasADatabase) {
  EXPECT_EQ(DatabaseDirectoryToRead(PerUser()), user_) << "nothing anywhere";
  // The count constructor is needed for two zero bytes; the literal "\0\0" would give an empty
  // string.
  WriteAll(program_ / "DATABASE.SVX", std::string(2, '\0'));
  EXPECT_EQ(DatabaseDirectoryToRead(PerUser()), program_);
  fs::create_directories(user_);
  WriteAll(user_ / "DATABASE.SVX", std::string(2, '\0'));
  EXPECT_EQ(DatabaseDirectoryToRead(PerUser()), user_);
  // Choosing where to read must not leave a backup behind.
  EXPECT_FALSE(fs::exists(user_ / "DATABASE.BAK"));
}

}  // namespace
}  // namespace solvexa
