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
#include <functional>
#include <iterator>
#include <string>

#include "database/atomic_file.h"
#include "database/component_properties.h"
#include "database/database_file.h"
#include "database/database_location.h"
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
  void TearDown() override {
    file_io::SetLockWait(kDatabaseLockWait);
    file_io::SetFaultInjector({});
  }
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
    EXPECT_TRUE(SaveDatabase(Numbered(3, 'a'), folder_).ok());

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
  const Status refused = SaveDatabase(Numbered(2, 'a'), folder_);
  EXPECT_TRUE(refused.IsNotSupported()) << refused.message();
  EXPECT_NE(refused.message().find(std::string(kDatabaseLockName)), std::string::npos)
      << refused.message();
}

TEST_F(FileSafety, ReadOnlyDatabaseIsLeftAsItIsAndTheSaveFails) {
  ASSERT_TRUE(SaveDatabase(Numbered(3, 'a'), folder_).ok());
  const std::string old = ReadAll(File());
  fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read);
  const Status report = SaveDatabase(Numbered(5, 'b'), folder_);
  EXPECT_TRUE(report.IsPermissionDenied());
  EXPECT_NE(report.message().find("read-only"), std::string::npos) << report.message();
  EXPECT_EQ(ReadAll(File()), old);
  EXPECT_EQ(Mode(File()), fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(FileSafety, SaveThroughASymbolicLinkReplacesItsTarget) {
  const fs::path target = folder_ / "other" / "my-components.svx";
  ASSERT_TRUE(SaveDatabase(Numbered(10, 'a'), folder_ / "other").ok());
  fs::rename(folder_ / "other" / kDatabaseFileName, target);
  const std::string old = ReadAll(target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::set_uid);
  fs::create_symlink("other/my-components.svx", File());  // relative, as a user makes it

  const ComponentStore six = Numbered(6, 'b');
  ASSERT_TRUE(SaveDatabase(six, folder_).ok());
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
  ASSERT_TRUE(SaveDatabase(Numbered(2, 'a'), folder_).ok());
  const std::string old = ReadAll(File());
  file_io::SetLockWait(std::chrono::milliseconds(300));
  {
    const DatabaseLock held(folder_);
    ASSERT_TRUE(held.ok()) << held.reason();
    const Status report = SaveDatabase(Numbered(4, 'b'), folder_);
    EXPECT_TRUE(report.IsBusy());
    EXPECT_NE(report.message().find("did not finish within 300 ms"), std::string::npos)
        << report.message();
    EXPECT_EQ(ReadAll(File()), old);

    // The holder itself saves under the lock it holds, and a further file beside.
    ASSERT_TRUE(SaveDatabase(Numbered(4, 'b'), folder_, held).ok());
    EXPECT_TRUE(ReplaceFileContents(held, folder_ / "DATABASE.PROPS", "props").ok());
  }
  EXPECT_EQ(ReadAll(folder_ / "DATABASE.PROPS"), "props");
  EXPECT_TRUE(SaveDatabase(Numbered(1, 'c'), folder_).ok());  // released with its holder
}

mode_t ModeBits(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The lock, the database, its properties and every temporary file are made
// for their owner alone; a file the user opened to others keeps its mode,
// and a lock left open by an earlier version is closed.
TEST_F(FileSafety, FilesTheProgramMakesAreTheUsersAlone) {
  std::vector<mode_t> tempModes;
  file_io::SetFaultInjector([&](file_io::Step step) {
    if (step != file_io::Step::kSyncTemp) return 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".tmp") tempModes.push_back(ModeBits(entry.path()));
    }
    return 0;
  });
  ComponentStore store;
  ASSERT_EQ(LoadDatabase(store, folder_).outcome, LoadOutcome::kCreated);
  EXPECT_EQ(ModeBits(File()), 0600u);
  PropertiesStore properties;
  properties.Set({"a1", "1,1;"}, ComponentProperties{"71-43-2", "c1ccccc1", {}, {}});
  ASSERT_TRUE(SaveDatabaseAndProperties(Numbered(2, 'a'), properties, folder_).ok());
  file_io::SetFaultInjector({});
  for (const std::string_view name : {kDatabaseLockName, kDatabaseFileName, kPropertiesFileName}) {
    EXPECT_EQ(ModeBits(folder_ / name), 0600u) << name;
  }
  ASSERT_EQ(tempModes.size(), 2u);
  for (const mode_t mode : tempModes) EXPECT_EQ(mode, 0600u);

  ::chmod(File().c_str(), 0644);
  ::chmod((folder_ / kDatabaseLockName).c_str(), 0644);
  ASSERT_TRUE(SaveDatabase(Numbered(3, 'b'), folder_).ok());
  EXPECT_EQ(ModeBits(File()), 0644u);
  EXPECT_EQ(ModeBits(folder_ / kDatabaseLockName), 0600u);
}

// What a second user on the machine can do to the first one's database:
// neither hold its lock, nor make one of its saves write anywhere else, by a
// folder of its own at the per-user name, a folder open to everybody, or a
// link of its own among the user's files.
class SecondUser : public FileSafety {
 protected:
  static constexpr uid_t kOther = 65534;  // nobody
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
    FileSafety::SetUp();
    ::chmod(folder_.c_str(), 0755);  // the other user may look in, as in a home folder
    WriteAll(Victim(), "the user's own file");
  }
  // Runs `act` as the other user in a child; its exit status.
  static int AsOtherUser(const std::function<int()>& act) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(100);
      ::_exit(act());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
  }
};

TEST_F(SecondUser, CannotHoldTheLock) {
  ASSERT_TRUE(SaveDatabase(Numbered(2, 'a'), folder_).ok());
  const fs::path lock = folder_ / kDatabaseLockName;
  // 0: it opened the lock file, which it needs for flock().
  EXPECT_NE(AsOtherUser([&] {
              const int fd = ::open(lock.c_str(), O_RDONLY);
              return fd < 0 ? 1 : 0;
            }),
            0);
  EXPECT_NE(AsOtherUser([&] { return DatabaseLock(folder_, std::chrono::milliseconds(0)).ok(); }),
            1);
}

TEST_F(SecondUser, CannotMakeASaveWriteElsewhere) {
  // XDG_DATA_HOME on a shared folder where the other user made solvexa/
  // first, with a DATABASE.SVX that links to the user's file.
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const fs::path planted = shared / kUserDataFolderName;
  ASSERT_EQ(AsOtherUser([&] {
              if (::mkdir(planted.c_str(), 0777) != 0 || ::chmod(planted.c_str(), 0777) != 0)
                return 1;
              return ::symlink(Victim().c_str(), (planted / kDatabaseFileName).c_str()) == 0 ? 0
                                                                                             : 2;
            }),
            0);
  LocationFacts facts;
  facts.xdgDataHome = shared.string();
  const DatabaseLocation location = ChooseDatabaseLocation(folder_ / "program", facts);
  ASSERT_EQ(location.directory, planted);
  const Status prepared = PrepareDatabaseLocation(location);
  EXPECT_TRUE(prepared.IsPermissionDenied());
  EXPECT_NE(prepared.message().find("belongs to another user"), std::string::npos)
      << prepared.message();
  const Status save = SaveDatabaseAndProperties(Numbered(3, 'a'), {}, planted);
  EXPECT_TRUE(save.IsPermissionDenied());
  EXPECT_NE(save.message().find("belongs to another user"), std::string::npos) << save.message();

  // A folder of the user's own that everybody may write in is refused too,
  // and in the user's own folder a link of the other user's is not followed.
  const fs::path open = folder_ / "open";
  fs::create_directory(open);
  ::chmod(open.c_str(), 0777);
  const Status refused = CheckDatabaseFolder(open);
  EXPECT_TRUE(refused.IsPermissionDenied()) << refused.message();
  EXPECT_NE(refused.message().find("may be written by other users"), std::string::npos);
  EXPECT_FALSE(SaveDatabase(Numbered(3, 'a'), open).ok());
  fs::create_symlink(Victim(), File());
  ASSERT_EQ(::lchown(File().c_str(), kOther, kOther), 0);
  const Status linked = SaveDatabase(Numbered(3, 'a'), folder_);
  EXPECT_TRUE(linked.IsPermissionDenied());
  EXPECT_NE(linked.message().find("link made by another user"), std::string::npos)
      << linked.message();

  EXPECT_EQ(ReadAll(Victim()), "the user's own file");
  EXPECT_TRUE(fs::is_empty(open));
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
    const bool saved = SaveDatabase(store, folder).ok();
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
  ASSERT_TRUE(SaveDatabase(Numbered(6, 'a'), folder_).ok());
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
