// Reading and writing DATABASE.SVX. A load only reads the file (an unreadable
// or short file is first copied to DATABASE.BAK); a save writes the new
// records and the old file's tail to a temporary file of its own in the same
// folder, flushes it and renames it over the old file, so that a crash or a
// failure leaves either the old or the new file, never a mixture.
#include "database/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "database/atomic_file.h"
#include "database/database_records.h"
#include "database/file_io.h"

namespace solvexa {

namespace {

using file_io::Descriptor;
using file_io::Step;

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

// Copies the unreadable or short file aside before any save can replace it,
// as a save writes a file: under the folder's lock, to a temporary file of
// its own, renamed over DATABASE.BAK. Returns the empty text, or what went wrong.
std::string CopyToBackup(const std::filesystem::path& file,
                         const std::filesystem::path& directory) {
  return KeepBackupCopy(file, directory, kDatabaseBackupName).message();
}

std::string Join(std::string first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + " " + second;
}

// Keeps the copy and tells the report whether it could be made.
void KeepBackup(LoadReport& report, const std::filesystem::path& file,
                const std::filesystem::path& directory) {
  const std::string failure = CopyToBackup(file, directory);
  report.backupKept = failure.empty();
  report.reason = Join(report.reason, failure);
}

}  // namespace

Status KeepBackupCopy(const std::filesystem::path& file, const std::filesystem::path& directory,
                      std::string_view backupName) {
  const std::filesystem::path backup = directory / backupName;
  if (const int injected = file_io::Injected(Step::kCopyBackup)) {
    return Status::FromErrno(injected,
                             Describe("The copy could not be written to", backup, injected));
  }
  const int raw = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (raw < 0) {
    const int error = errno;
    return Status::FromErrno(error,
                             Describe("The copy could not be made; cannot read", file, error));
  }
  Descriptor source(raw);
  struct stat info {};
  if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Status::NotSupported("The copy could not be made: " + file.string() +
                                " is not an ordinary file.");
  }
  const DatabaseLock lock(directory, file_io::LockWait());
  // The copy holds what the database holds, so it is no easier to read.
  AtomicReplacement copy(lock, backup, ExistingFile::kReplace, info.st_mode & 0777);
  copy.AppendFrom(source.get(), 0);
  if (!copy.Commit()) {
    return copy.status().WithMessage("The copy " + backup.string() + " could not be made. " +
                                     copy.reason());
  }
  return Status::Ok();
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  return regular && !ec;
}

LoadReport LoadDatabase(ComponentStore& store, const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kDatabaseFileName;
  LoadReport report;
  store.ClearComponents();

  RecordsReading read = ReadRecords(file);
  switch (read.status) {
    case RecordsStatus::kMissing: {
      // Nothing is made in a folder another user could write in.
      if (const Status folder = CheckDatabaseFolder(directory); !folder.ok()) {
        report.outcome = LoadOutcome::kNotCreated;
        report.reason = folder.message();
        return report;
      }
      // O_EXCL: a file that the lookup missed is never emptied by the create.
      int error = file_io::Injected(Step::kCreateFile);
      if (error == 0) {
        Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
        if (fd.get() < 0) {
          error = errno;
        } else {
          error = file_io::WriteAll(fd.get(), std::string_view("\0\0", kCountBytes));
          if (error == 0) error = fd.Close();
          if (error != 0) ::unlink(file.c_str());  // no half-made file is left for the next start
        }
      }
      report.outcome = error == 0 ? LoadOutcome::kCreated : LoadOutcome::kNotCreated;
      if (error != 0)
        report.reason = Describe("The database file could not be created:", file, error);
      return report;
    }
    case RecordsStatus::kNotOrdinary:
      // Nothing is copied: reading a FIFO or a device could wait for ever.
      report.outcome = LoadOutcome::kUnreadable;
      report.reason =
          "The database file " + file.string() + " is " + read.kind + ", not an ordinary file.";
      return report;
    case RecordsStatus::kFailed:
      report.outcome = LoadOutcome::kUnreadable;
      report.reason = Describe("The database file could not be read:", file, read.error);
      KeepBackup(report, file, directory);
      return report;
    case RecordsStatus::kTooShort:
      report.outcome = LoadOutcome::kUnreadable;
      report.reason = "The database file " + file.string() + " is too short to hold its count.";
      KeepBackup(report, file, directory);
      return report;
    case RecordsStatus::kNegativeCount:
      report.outcome = LoadOutcome::kUnreadable;
      report.reason = "The database file " + file.string() +
                      " states a negative number of records (" + std::to_string(read.statedCount) +
                      ").";
      KeepBackup(report, file, directory);
      return report;
    case RecordsStatus::kRead:
    case RecordsStatus::kIncomplete:
      break;
  }

  const int present = static_cast<int>(read.records.size());
  store.ReplaceRecords(std::move(read.records));
  report.recordsRead = present;
  report.recordsExpected = read.statedCount;
  if (read.status == RecordsStatus::kIncomplete) {
    report.outcome = LoadOutcome::kIncomplete;
    report.reason = "The database file " + file.string() + " ends after " +
                    std::to_string(present) + " of its " + std::to_string(read.statedCount) +
                    " records.";
    KeepBackup(report, file, directory);
  }
  return report;
}

Status SaveDatabase(const ComponentStore& store, const std::filesystem::path& directory) {
  const DatabaseLock lock(directory, file_io::LockWait());
  if (!lock.ok()) return lock.status();
  return SaveDatabase(store, directory, lock);
}

Status SaveDatabase(const ComponentStore& store, const std::filesystem::path& directory,
                    const DatabaseLock& lock) {
  if (store.Records().size() > static_cast<std::size_t>(kMaxComponents)) {
    return Status::NotSupported("The database holds more than " + std::to_string(kMaxComponents) +
                                " components.");
  }
  const std::string contents = EncodeRecords(store.Records());

  AtomicReplacement out(lock, directory / kDatabaseFileName, ExistingFile::kUpdate);
  out.Append(contents);
  // The old file's bytes behind the new last record stay where they were, as
  // an in-place write would leave them; they are copied, never held whole.
  if (out.OldFile() >= 0 && out.OldSize() > contents.size()) {
    out.AppendFrom(out.OldFile(), contents.size());
  }
  if (!out.Commit()) return out.status();
  return Status::Ok();
}

}  // namespace solvexa
