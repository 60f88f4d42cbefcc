// DATABASE.SVX byte for byte: creation, round trip, bytes behind the last
// record, unreadable and short files, and saves that fail at each step.
#include "database/database_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/file_io.h"
#include "tests/support/component_stores.h"
#include "tests/support/test_folder.h"

namespace solvexa {
namespace {

namespace fs = std::filesystem;
using file_io::Step;

using testsupport::Numbered;
using testsupport::ReadAll;
using testsupport::WriteAll;

// Builds the bytes expected in the file for one record: name and groups, each filled with blanks
// to its fixed width. Both arguments must fit their width in bytes, since the unsigned subtraction
// would otherwise wrap to a huge count.
std::string Record(const std::string& name, const std::string& groups) {
  return name + std::string(kNameChars - name.size(), ' ') + groups +
         std::string(kGroupsChars - groups.size(), ' ');
}

class DatabaseFile : public ::testing::Test {
 protected:
  // The fault injector is shared by the whole process. gtest calls TearDown even after a failed
  // ASSERT, so a planted fault cannot reach the next test.
  void TearDown() override { file_io::SetFaultInjector({}); }
  fs::path File() const { return folder_ / kDatabaseFileName; }
  fs::path Backup() const { return folder_ / kDatabaseBackupName; }
  // Entries of the folder other than DATABASE.SVX, DATABASE.BAK and DATABASE.LCK.
  int EntriesBesides() const {
    int others = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != kDatabaseFileName && name != kDatabaseBackupName && name != kDatabaseLockName) {
        ++others;
      }
    }
    return others;
  }
  // A save of `store` fails with a reason that contains `part`, and leaves
  // the file holding `old` and nothing else beside it.
  void ExpectFailedSaveLeaves(const ComponentStore& store, const std::string& old,
                              std::string_view part) const {
    const Status report = SaveDatabase(store, folder_);
    EXPECT_FALSE(report.ok());
    EXPECT_NE(report.message().find(part), std::string::npos) << report.message();
    EXPECT_EQ(ReadAll(File()), old);
    // A temporary file that the failed save did not clean up would be counted here.
    EXPECT_EQ(EntriesBesides(), 0);
  }
  testsupport::TestFolder temp_{"solvexa-db-test"};
  fs::path folder_ = temp_.Path();
};

TEST_F(DatabaseFile, MissingFileIsCreatedAsTwoZeroBytes) {
  // The store starts filled, so the count of 0 below shows that the load empties it also when it
  // has to create the file.
  ComponentStore store = Numbered(2, 'x');
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kCreated);
  EXPECT_EQ(report.reason, "");
  EXPECT_EQ(store.ComponentCount(), 0);
  // The two bytes are a record count of 0. The length is passed because a plain literal would end
  // at its first zero.
  EXPECT_EQ(ReadAll(File()), std::string("\0\0", 2));

  // The created file must itself be valid: the second load reads it as an ordinary file with no
  // records.
  const LoadReport again = LoadDatabase(store, folder_);
  EXPECT_EQ(again.outcome, LoadOutcome::kRead);
  EXPECT_EQ(again.recordsRead, 0);
  EXPECT_EQ(store.ComponentCount(), 0);
}

TEST_F(DatabaseFile, ReadsRecordsAndIgnoresBytesBehindThem) {
  // The count says 1, so the load uses 2 bytes of count and 64 of record and takes nothing from
  // the text behind them.
  WriteAll(File(),
           std::string("\x01\x00", 2) + Record("benzene", "10,6;") + "junk behind the last record");
  ComponentStore store;
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kRead);
  EXPECT_EQ(report.recordsRead, 1);
  ASSERT_EQ(store.ComponentCount(), 1);
  // The store hands names back padded: 7 letters and 13 blanks make the 20 of the name field. The
  // groups below are 5 and 39, which make 44.
  EXPECT_EQ(store.GetComponentName(1), "benzene" + std::string(13, ' '));
  EXPECT_EQ(store.GetComponentGroups(1), "10,6;" + std::string(39, ' '));
  // Extra bytes behind the last record are not damage, so no backup is made.
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(DatabaseFile, SaveWritesTheExactLayoutAndLoadsBack) {
  ComponentStore store;
  ResetToDefaultComponents(store);
  // The name goes in as UTF-8, where é takes two bytes and the euro sign three. In the file each
  // takes one byte.
  ASSERT_EQ(store.AddComponent("caf\u00E9 \u20AC", "1,2;"),
            StoreStatus::kOk);  // Windows-1252 bytes E9, 80
  ASSERT_TRUE(SaveDatabase(store, folder_).ok());

  // The count is 7, for the six defaults and the one added, with the low byte first. The records
  // follow in the order of the store.
  std::string expected("\x07\x00", 2);
  expected += Record("benzene", "10,6;") + Record("chlorobenzene", "10,5;54,1;") +
              Record("ethylbenzene", "1,1;10,5;13,1;") + Record("n-octane", "1,2;2,6;") +
              Record("toluene", "10,5;12,1;") + Record("water", "17,1;") +
              Record("caf\xE9 \x80", "1,2;");
  EXPECT_EQ(ReadAll(File()), expected);

  ComponentStore loaded;
  const LoadReport report = LoadDatabase(loaded, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kRead);
  EXPECT_EQ(loaded.Records(), store.Records());
  // The name has 6 characters, so 14 blanks fill it to 20. The width is counted in characters,
  // although the UTF-8 text is 23 bytes long.
  EXPECT_EQ(loaded.GetComponentName(7), "caf\u00E9 \u20AC" + std::string(14, ' '));
  // Nothing but the file and the folder's lock is left in the folder.
  EXPECT_EQ(EntriesBesides(), 0);
}

TEST_F(DatabaseFile, CountAboveThe256BoundaryIsLittleEndian) {
  ASSERT_TRUE(SaveDatabase(Numbered(300, 'n'), folder_).ok());
  const std::string bytes = ReadAll(File());
  ASSERT_EQ(bytes.size(), 2u + 300u * kRecordBytes);
  // 300 needs both bytes of the count: 0x2C is 44, and 1 in the second byte adds 256. A count
  // below 256 would not show a dropped high byte.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x2C\x01", 2));  // 300 = 0x012C
  ComponentStore loaded;
  EXPECT_EQ(LoadDatabase(loaded, folder_).recordsRead, 300);
}

TEST_F(DatabaseFile, SaveOverALongerFileKeepsItsBytesBehindTheNewLastRecord) {
  ASSERT_TRUE(SaveDatabase(Numbered(10, 'a'), folder_).ok());
  const std::string old = ReadAll(File());
  // 2 bytes of count and 10 records of 64 bytes.
  ASSERT_EQ(old.size(), 642u);

  ComponentStore six;
  ResetToDefaultComponents(six);
  ASSERT_TRUE(SaveDatabase(six, folder_).ok());
  const std::string now = ReadAll(File());
  ASSERT_EQ(now.size(), 642u);
  // Six records end at byte 2 + 6 * 64 = 386. From there on the old bytes must be carried over, so
  // the file does not shrink although it states fewer records.
  EXPECT_EQ(now.substr(386), old.substr(386));
  EXPECT_EQ(now.substr(0, 2), std::string("\x06\x00", 2));

  ComponentStore loaded;
  const LoadReport report = LoadDatabase(loaded, folder_);
  // The four old records left behind the new last one are not loaded, because the count, not the
  // file size, decides where reading ends.
  EXPECT_EQ(report.outcome, LoadOutcome::kRead);
  EXPECT_EQ(loaded.Records(), six.Records());
}

TEST_F(DatabaseFile, NegativeCountGivesAnEmptyStoreAndABackup) {
  // FF FF is -1 as a signed 16-bit count. The whole record behind it is not used, because a
  // negative count makes the file unreadable.
  const std::string bytes = std::string("\xFF\xFF", 2) + Record("benzene", "10,6;");
  WriteAll(File(), bytes);
  ComponentStore store = Numbered(3, 'x');
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kUnreadable);
  EXPECT_NE(report.reason, "");
  EXPECT_EQ(store.ComponentCount(), 0);
  EXPECT_EQ(ReadAll(File()), bytes);
  // The file stays as it was and a copy is set aside, so the bytes survive even if the now empty
  // store is saved over the file.
  EXPECT_EQ(ReadAll(Backup()), bytes);
}

TEST_F(DatabaseFile, EveryPrefixOfAValidFileLoadsWholeRecordsOrIsRefused) {
  ComponentStore three;
  ASSERT_EQ(three.AddComponent("benzene", "10,6;"), StoreStatus::kOk);
  ASSERT_EQ(three.AddComponent("water", "17,1;"), StoreStatus::kOk);
  ASSERT_EQ(three.AddComponent("toluene", "10,5;12,1;"), StoreStatus::kOk);
  ASSERT_TRUE(SaveDatabase(three, folder_).ok());
  const std::string full = ReadAll(File());

  // The loop stops one byte short of the full file of 194 bytes, so each prefix lacks something
  // and must give a reason and a backup.
  for (std::size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    // The last pass left a copy. With it removed, the one checked below must come from this load.
    fs::remove(Backup());
    const std::string prefix = full.substr(0, length);
    WriteAll(File(), prefix);
    ComponentStore store = Numbered(1, 'x');
    const LoadReport report = LoadDatabase(store, folder_);
    EXPECT_EQ(ReadAll(File()), prefix);
    EXPECT_EQ(ReadAll(Backup()), prefix);
    EXPECT_NE(report.reason, "");
    // With 0 or 1 bytes there is not even a count, so no number of expected records can be given
    // and the file is unreadable, not incomplete.
    if (length < static_cast<std::size_t>(kCountBytes)) {
      EXPECT_EQ(report.outcome, LoadOutcome::kUnreadable);
      EXPECT_EQ(store.ComponentCount(), 0);
      continue;
    }
    // The division drops a record that is cut short: a prefix of 130 bytes holds (130 - 2) / 64 =
    // 2 whole records, one of 129 bytes just 1.
    const int whole = static_cast<int>((length - kCountBytes) / kRecordBytes);
    EXPECT_EQ(report.outcome, LoadOutcome::kIncomplete);
    EXPECT_EQ(report.recordsRead, whole);
    EXPECT_EQ(report.recordsExpected, 3);
    ASSERT_EQ(store.ComponentCount(), whole);
    for (int k = 0; k < whole; ++k) EXPECT_EQ(store.Records()[k], three.Records()[k]);
  }
}

TEST_F(DatabaseFile, ReadFailureGivesAnEmptyStoreAndKeepsTheFile) {
  const std::string bytes = std::string("\x01\x00", 2) + Record("benzene", "10,6;");
  WriteAll(File(), bytes);
  // The injector is asked at the steps of file_io and returns the errno to fail with, or 0 to let
  // the step go ahead. Here just the reading fails.
  file_io::SetFaultInjector([](Step step) { return step == Step::kReadFile ? EIO : 0; });
  ComponentStore store = Numbered(2, 'x');
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kUnreadable);
  EXPECT_NE(report.reason.find("could not be read"), std::string::npos) << report.reason;
  EXPECT_EQ(store.ComponentCount(), 0);
  EXPECT_EQ(ReadAll(File()), bytes);
  // The copy does not depend on the read that failed, so the contents are still kept aside.
  EXPECT_EQ(ReadAll(Backup()), bytes);
  EXPECT_TRUE(report.backupKept);
}

TEST_F(DatabaseFile, FailedBackupIsReportedToo) {
  WriteAll(File(), std::string("\xFF\xFF", 2));
  file_io::SetFaultInjector([](Step step) { return step == Step::kCopyBackup ? ENOSPC : 0; });
  ComponentStore store;
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kUnreadable);
  EXPECT_FALSE(report.backupKept);
  // Two things went wrong, and the reason must also name the backup file, so the user does not
  // rely on a copy that was not made.
  EXPECT_NE(report.reason.find(std::string(kDatabaseBackupName)), std::string::npos)
      << report.reason;
  EXPECT_EQ(ReadAll(File()), std::string("\xFF\xFF", 2));
}

TEST_F(DatabaseFile, FailedCreateIsReported) {
  file_io::SetFaultInjector([](Step step) { return step == Step::kCreateFile ? EACCES : 0; });
  ComponentStore store = Numbered(1, 'x');
  const LoadReport report = LoadDatabase(store, folder_);
  EXPECT_EQ(report.outcome, LoadOutcome::kNotCreated);
  EXPECT_NE(report.reason, "");
  // The store is emptied even when the load fails to create the file, so old components cannot
  // pass for the contents of this folder.
  EXPECT_EQ(store.ComponentCount(), 0);
  EXPECT_FALSE(fs::exists(File()));
}

// A name that is no ordinary file is refused for what it is, without being
// read (a FIFO would stop the program) and without a copy; a file that cannot
// be opened says why.
TEST_F(DatabaseFile, SpecialFilesAndLinkLoopsAreNamedAndLeftAlone) {
  struct Case {
    const char* label;
    void (*make)(const fs::path& file);
    const char* expect;  // part of the reason
  };
  // The three ways to make the path unusable. The link loop uses the bare file name as its target,
  // which is resolved in the link's own folder and so leads back to the link.
  const Case cases[] = {
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, "is a folder"},
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a FIFO"},
      {"link loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears what the previous case made. A link is deleted itself, not followed, so this works
    // for the loop too.
    fs::remove_all(File());
    c.make(File());
    ComponentStore store = Numbered(1, 'x');
    const LoadReport report = LoadDatabase(store, folder_);
    EXPECT_EQ(report.outcome, LoadOutcome::kUnreadable);
    EXPECT_NE(report.reason.find(c.expect), std::string::npos) << report.reason;
    EXPECT_EQ(store.ComponentCount(), 0);
    EXPECT_FALSE(report.backupKept);
    EXPECT_FALSE(fs::exists(Backup()));
  }
}

// The reader stops at the last record the count states.
TEST(DatabaseRecords, EncodeAndReadAgreeAndTheTailIsNotRead) {
  ComponentStore store = Numbered(3, 'r');
  // This test runs without the fixture, so the process id in the name keeps test runs at the same
  // time from sharing a file.
  const fs::path file =
      fs::temp_directory_path() / ("solvexa-records-" + std::to_string(::getpid()));
  // EncodeRecords puts the count in front of the records. The 1000 bytes of FF behind them would
  // show up as extra records if the reader went on to the end of the file.
  WriteAll(file, EncodeRecords(store.Records()) + std::string(1000, '\xFF'));
  const RecordsReading read = ReadRecords(file);
  // Removed before the checks, so a failing one leaves no file in the temporary folder.
  fs::remove(file);
  EXPECT_EQ(read.status, RecordsStatus::kRead);
  EXPECT_EQ(read.statedCount, 3);
  EXPECT_EQ(read.records, store.Records());
  // Low byte first, the bytes make 0x8001, which is 32769 unsigned and 32769 - 65536 = -32767 as a
  // signed count.
  EXPECT_EQ(DecodeCount(std::string("\x01\x80", 2)), -32767);
}

TEST_F(DatabaseFile, SaveFailingAtAnyStepLeavesTheOldFile) {
  ASSERT_TRUE(SaveDatabase(Numbered(10, 'a'), folder_).ok());
  const std::string old = ReadAll(File());
  // A save also reads, because it carries over the old bytes behind the last record. The flush of
  // the folder is not in this list: it comes after the rename, when the old file is already
  // replaced.
  const Step steps[] = {Step::kReadFile, Step::kOpenTemp,  Step::kWriteTemp,
                        Step::kSyncTemp, Step::kCloseTemp, Step::kRename};
  for (const Step failing : steps) {
    SCOPED_TRACE("failing step " + std::to_string(static_cast<int>(failing)));
    file_io::SetFaultInjector([failing](Step step) { return step == failing ? ENOSPC : 0; });
    // The new store differs from the old one in both size and names, so a partly written file
    // could not pass for the old one.
    ExpectFailedSaveLeaves(Numbered(4, 'b'), old, "No space left on device");
  }
}

TEST_F(DatabaseFile, FailedFolderFlushIsReportedAfterTheFileWasReplaced) {
  file_io::SetFaultInjector([](Step step) { return step == Step::kSyncFolder ? EIO : 0; });
  const Status report = SaveDatabase(Numbered(2, 'a'), folder_);
  // An error from this step does not mean that the old file is still there. The save reports it,
  // yet the load below finds the two new records.
  EXPECT_TRUE(report.IsIOError()) << report.message();
  EXPECT_NE(report.message(), "");
  ComponentStore loaded;
  // The fault is taken away first, so that the load runs under ordinary conditions.
  file_io::SetFaultInjector({});
  EXPECT_EQ(LoadDatabase(loaded, folder_).recordsRead, 2);
}

TEST_F(DatabaseFile, SaveIntoAFolderThatCannotBeWrittenFails) {
  ASSERT_TRUE(SaveDatabase(Numbered(3, 'a'), folder_).ok());
  const std::string old = ReadAll(File());
  const ComponentStore changed = Numbered(1, 'b');

  // Neither a folder that is a plain file nor one that does not exist can be written.
  const fs::path notAFolder = folder_ / "plain-file";
  WriteAll(notAFolder, "x");
  for (const fs::path& bad : {notAFolder, folder_ / "missing"}) {
    const Status report = SaveDatabase(changed, bad);
    EXPECT_FALSE(report.ok()) << bad;
    EXPECT_NE(report.message(), "") << bad;
  }
  // The plain file that was passed as a folder must not be overwritten by the attempt.
  EXPECT_EQ(ReadAll(notAFolder), "x");

  // Permissions stop everyone but root.
  if (::geteuid() != 0) {
    // The old file itself stays writable. The save fails because it needs a new temporary file,
    // and that takes write permission on the folder.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    const Status report = SaveDatabase(changed, folder_);
    EXPECT_TRUE(report.IsPermissionDenied()) << report.message();
    EXPECT_NE(report.message(), "");
    // Given back at once, because without it nothing in the folder could be deleted when the test
    // is over.
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(ReadAll(File()), old);
  }
}

TEST_F(DatabaseFile, SaveKeepsThePermissionsOfTheOldFile) {
  ASSERT_TRUE(SaveDatabase(Numbered(1, 'a'), folder_).ok());
  fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(SaveDatabase(Numbered(2, 'a'), folder_).ok());
  // The save renames a new file over the old one, so the mode is kept only if it is carried over
  // to the new file on purpose.
  EXPECT_EQ(fs::status(File()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(DatabaseFile, RootSavingAUsersFileKeepsItTheirsOrFails) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_TRUE(SaveDatabase(Numbered(1, 'a'), folder_).ok());
  // The file now belongs to a user other than root, although root runs the save that follows.
  ASSERT_EQ(::chown(File().c_str(), 65534, 65534), 0) << std::strerror(errno);
  ASSERT_TRUE(SaveDatabase(Numbered(2, 'a'), folder_).ok());
  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  // A file that root creates belongs to root, so the owner and the group must be handed on before
  // the rename.
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);

  const std::string old = ReadAll(File());
  // If the owner cannot be set, the save must fail and keep the old file. Going on would leave the
  // user with a database that belongs to root.
  file_io::SetFaultInjector([](Step step) { return step == Step::kOwnTemp ? EPERM : 0; });
  ExpectFailedSaveLeaves(Numbered(3, 'a'), old, "owner");
}

TEST_F(DatabaseFile, FileExistsOnlyForOrdinaryFiles) {
  // An empty file counts as existing; the contents do not matter.
  WriteAll(File(), "");
  EXPECT_TRUE(FileExists(File()));
  EXPECT_FALSE(FileExists(folder_));
  EXPECT_FALSE(FileExists(folder_ / "missing"));
  // A path that leads through a plain file must give false like any missing one, and so must the
  // empty path below.
  EXPECT_FALSE(FileExists(File() / "below a file"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace solvexa
