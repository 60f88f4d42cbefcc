// What a save and a load do with things planted in the database folder
// (links and FIFOs at the names they use), with a read-only or linked
// DATABASE.SVX, with a lock another save holds, and with a long tail behind
// the records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database/atomic_file.h"
#include "database/database_file.h"
#include "database/database_lock.h"
#include "database/file_io.h"
#include "tests/support/component_stores.h"
#include "tests/support/test_folder.h"

namespace solvexa {
namespace {

namespace fs = std::filesystem;

using testsupport::Numbered;
using testsupport::ReadAll;
using testsupport::WriteAll;

fs::perms Mode(const fs::path& path) { return fs::symlink_status(path).permissions(); }

class FileSafety : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_ / "other"); }
  void TearDown() override { file_io::SetLockWait(kDatabaseLockWait); }
  fs::path File() const { return folder_ / kDatabaseFileName; }
  fs::path Victim() const { return folder_ / "other" / "victim.txt"; }
  testsupport::TestFolder temp_{"solvexa-safety"};
  fs::path folder_ = temp_.Path();
};

// The names a save once wrote through, and the copy of an unreadable file:
// a link planted there is replaced or left alone, never written through, and
// the file it points at keeps its bytes and its mode.
TEST_F(FileSafety, LinksPlantedAtTheNamesASaveUsesAreNeverWrittenThrough) {
  struct Case {
    const char* name;
    bool hard;
  };
  const Case cases[] = {{"DATABASE.SVX.tmp", false},
                        {"DATABASE.SVX.tmp", true},
                        {"DATABASE.BAK", false},
                        {"DATABASE.BAK", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.hard ? " hard link" : " symbolic link"));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "other");
    WriteAll(Victim(), "the user's own file");
    fs::permissions(Victim(), fs::perms::owner_read | fs::perms::owner_write);
    if (c.hard) {
      fs::create_hard_link(Victim(), folder_ / c.name);
    } else {
      fs::create_symlink(Victim(), folder_ / c.name);
    }

    WriteAll(File(), std::string("\xFF\xFF", 2));  // unreadable: the load makes DATABASE.BAK
    ComponentStore store;
    const LoadReport load = LoadDatabase(store, folder_);
    EXPECT_TRUE(load.backupKept) << load.reason;
    EXPECT_EQ(ReadAll(folder_ / kDatabaseBackupName), std::string("\xFF\xFF", 2));
    EXPECT_TRUE(SaveDatabase(Numbered(3, 'a'), folder_).ok);

    EXPECT_EQ(ReadAll(Victim()), "the user's own file");
    EXPECT_EQ(Mode(Victim()), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / kDatabaseBackupName)));
    ComponentStore loaded;
    EXPECT_EQ(LoadDatabase(loaded, folder_).recordsRead, 3);
  }
}

TEST_F(FileSafety, FifosPlantedAtTheNamesUsedStopNothing) {
  for (const char* name : {"DATABASE.SVX.tmp", "DATABASE.LCK", "DATABASE.SVX"}) {
    SCOPED_TRACE(name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ASSERT_EQ(::mkfifo((folder_ / name).c_str(), 0600), 0);
    // Each of these would wait for ever for a writer on a blocking open; the
    // child is given ten seconds.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(10);
      ComponentStore store;
      (void)LoadDatabase(store, folder_);
      (void)SaveDatabase(Numbered(2, 'a'), folder_);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the load or save hung";
  }
  // A lock file that is a link (here to a FIFO) is refused with a reason.
  ASSERT_EQ(::mkfifo((folder_ / "fifo-lock").c_str(), 0600), 0);
  fs::remove(folder_ / kDatabaseLockName);
  fs::create_symlink(folder_ / "fifo-lock", folder_ / kDatabaseLockName);
  const SaveReport refused = SaveDatabase(Numbered(2, 'a'), folder_);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.reason.find(std::string(kDatabaseLockName)), std::string::npos)
      << refused.reason;
}

TEST_F(FileSafety, ReadOnlyDatabaseIsLeftAsItIsAndTheSaveFails) {
  ASSERT_TRUE(SaveDatabase(Numbered(3, 'a'), folder_).ok);
  const std::string old = ReadAll(File());
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
  const SaveReport report = SaveDatabase(Numbered(5, 'b'), folder_);
  EXPECT_FALSE(report.ok);
  EXPECT_NE(report.reason.find("read-only"), std::string::npos) << report.reason;
  EXPECT_EQ(ReadAll(File()), old);
  EXPECT_EQ(Mode(File()), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(FileSafety, SaveThroughASymbolicLinkReplacesItsTarget) {
  const fs::path target = folder_ / "other" / "my-components.svx";
  ASSERT_TRUE(SaveDatabase(Numbered(10, 'a'), folder_ / "other").ok);
  fs::rename(folder_ / "other" / kDatabaseFileName, target);
  const std::string old = ReadAll(target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_uid);
  fs::create_symlink("other/my-components.svx", File());  // relative, as a user makes it

  const ComponentStore six = Numbered(6, 'b');
  ASSERT_TRUE(SaveDatabase(six, folder_).ok);
  EXPECT_TRUE(fs::is_symlink(File()));
  const std::string now = ReadAll(target);
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(now.substr(386), old.substr(386));  // the tail of the target kept
  EXPECT_EQ(Mode(target), fs::perms::owner_read | fs::perms::owner_write);  // less setuid
  ComponentStore loaded;
  EXPECT_EQ(LoadDatabase(loaded, folder_).outcome, LoadOutcome::kRead);
  EXPECT_EQ(loaded.Records(), six.Records());
  // No temporary file is left beside the target.
  for (const auto& entry : fs::directory_iterator(folder_ / "other")) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST_F(FileSafety, SaveWaitsForTheLockAndFailsWithAReasonWhenItStaysTaken) {
  ASSERT_TRUE(SaveDatabase(Numbered(2, 'a'), folder_).ok);
  const std::string old = ReadAll(File());
  file_io::SetLockWait(std::chrono::milliseconds(300));
  {
    const DatabaseLock held(folder_);
    ASSERT_TRUE(held.ok()) << held.reason();
    const SaveReport report = SaveDatabase(Numbered(4, 'b'), folder_);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.reason.find("did not finish within 300 ms"), std::string::npos)
        << report.reason;
    EXPECT_EQ(ReadAll(File()), old);

    // The holder itself saves under the lock it holds, and a further file beside.
    ASSERT_TRUE(SaveDatabase(Numbered(4, 'b'), folder_, held).ok);
    EXPECT_TRUE(ReplaceFileContents(held, folder_ / "DATABASE.PROPS", "props").ok);
  }
  EXPECT_EQ(ReadAll(folder_ / "DATABASE.PROPS"), "props");
  EXPECT_TRUE(SaveDatabase(Numbered(1, 'c'), folder_).ok);  // released with its holder
}

// The peak memory of a load and a save in a child process, in KiB.
long PeakGrowthKiB(const fs::path& folder) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    ComponentStore store;
    const LoadReport load = LoadDatabase(store, folder);
    const bool saved = SaveDatabase(store, folder).ok;
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    const long growth =
        (load.outcome == LoadOutcome::kRead && saved) ? after.ru_maxrss - before.ru_maxrss : -2;
    (void)!::write(pipeFds[1], &growth, sizeof growth);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  long growth = -1;
  if (::read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
  ::close(pipeFds[0]);
  ::waitpid(child, nullptr, 0);
  return growth;
}

TEST_F(FileSafety, LongTailIsNeitherLoadedNorHeldInMemoryBySave) {
  constexpr off_t kTailBytes = off_t{96} << 20;
  ASSERT_TRUE(SaveDatabase(Numbered(6, 'a'), folder_).ok);
  {  // A sparse tail costs no disk until the save writes it out.
    const int fd = ::open(File().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 386 + kTailBytes), 0);
    ASSERT_EQ(::pwrite(fd, "END", 3, 386 + kTailBytes - 3), 3);
    ::close(fd);
  }
  const long growthKiB = PeakGrowthKiB(folder_);
  ASSERT_GE(growthKiB, 0);
  EXPECT_LT(growthKiB, 24 * 1024) << "a load and a save of a 96 MiB tail";
  EXPECT_EQ(static_cast<off_t>(fs::file_size(File())), 386 + kTailBytes);
  std::ifstream in(File(), std::ios::binary);
  in.seekg(386 + kTailBytes - 3);
  std::string end(3, ' ');
  in.read(end.data(), 3);
  EXPECT_EQ(end, "END");
}

}  // namespace
}  // namespace solvexa
