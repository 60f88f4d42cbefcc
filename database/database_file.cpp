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
#include "database/file_io.h"

namespace solvexa {

namespace {

using file_io::Step;

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and gives the errno value of a failed close (0 on success).
  int Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Opens the database file for reading; O_NONBLOCK so that a FIFO put in its
// place cannot stop the program, the type check refusing it.
int OpenForReading(const std::filesystem::path& path, int& error) {
  error = file_io::Injected(Step::kReadFile);
  if (error != 0) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = S_ISREG(info.st_mode) ? errno : EINVAL;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads up to `size` bytes from the current position; fewer only at the end
// of the file. The errno value of a failure in `error`.
std::string ReadUpTo(int fd, std::size_t size, int& error) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  error = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes.data() + done, size - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return {};
    }
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

// Copies the unreadable or short file aside before any save can replace it,
// as a save writes a file: under the folder's lock, to a temporary file of
// its own, renamed over DATABASE.BAK. Returns the empty text, or what went wrong.
std::string CopyToBackup(const std::filesystem::path& file,
                         const std::filesystem::path& directory) {
  const std::filesystem::path backup = directory / kDatabaseBackupName;
  if (const int injected = file_io::Injected(Step::kCopyBackup)) {
    return Describe("The copy could not be written to", backup, injected);
  }
  const int raw = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (raw < 0) return Describe("The copy could not be made; cannot read", file, errno);
  Descriptor source(raw);
  struct stat info {};
  if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return "The copy could not be made: " + file.string() + " is not an ordinary file.";
  }
  const DatabaseLock lock(directory, file_io::LockWait());
  // The copy holds what the database holds, so it is no easier to read.
  AtomicReplacement copy(lock, backup, ExistingFile::kReplace, info.st_mode & 0777);
  copy.AppendFrom(source.get(), 0);
  if (!copy.Commit()) return "The copy " + backup.string() + " could not be made. " + copy.reason();
  return {};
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

void PutCount(std::string& out, std::size_t count) {
  const auto value = static_cast<std::uint16_t>(count);
  out += static_cast<char>(value & 0xFF);  // little-endian: low byte first
  out += static_cast<char>(value >> 8);
}

// The bytes of the store as the file holds them: count, then the records.
std::string Encode(const std::vector<ComponentRecord>& records) {
  std::string out;
  out.reserve(kCountBytes + records.size() * kRecordBytes);
  PutCount(out, records.size());
  for (const ComponentRecord& r : records) {
    out.append(r.Name.data(), r.Name.size());
    out.append(r.Groups.data(), r.Groups.size());
  }
  return out;
}

}  // namespace

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  return regular && !ec;
}

LoadReport LoadDatabase(ComponentStore& store, const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / kDatabaseFileName;
  LoadReport report;
  store.ClearComponents();

  if (!FileExists(file)) {
    report.outcome = LoadOutcome::kCreated;
    // O_EXCL: a file that the lookup missed is never emptied by the create.
    int error = file_io::Injected(Step::kCreateFile);
    if (error == 0) {
      Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.get() < 0) {
        error = errno;
      } else {
        error = file_io::WriteAll(fd.get(), std::string_view("\0\0", kCountBytes));
        if (error == 0) error = fd.Close();
      }
    }
    if (error != 0)
      report.reason = Describe("The database file could not be created:", file, error);
    return report;
  }

  int error = 0;
  Descriptor fd(OpenForReading(file, error));
  const std::string head = fd.get() < 0 ? std::string() : ReadUpTo(fd.get(), kCountBytes, error);
  if (error != 0 || head.size() < static_cast<std::size_t>(kCountBytes)) {
    report.outcome = LoadOutcome::kUnreadable;
    report.reason = error != 0
                        ? Describe("The database file could not be read:", file, error)
                        : "The database file " + file.string() + " is too short to hold its count.";
    KeepBackup(report, file, directory);
    return report;
  }

  const auto low = static_cast<std::uint8_t>(head[0]);
  const auto high = static_cast<std::uint8_t>(head[1]);
  const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  if (count < 0) {
    report.outcome = LoadOutcome::kUnreadable;
    report.reason = "The database file " + file.string() +
                    " states a negative number of records (" + std::to_string(count) + ").";
    KeepBackup(report, file, directory);
    return report;
  }

  // Only the records the count states: whatever lies behind them is never read.
  const std::string body =
      ReadUpTo(fd.get(), static_cast<std::size_t>(count) * kRecordBytes, error);
  if (error != 0) {
    report.outcome = LoadOutcome::kUnreadable;
    report.reason = Describe("The database file could not be read:", file, error);
    KeepBackup(report, file, directory);
    return report;
  }
  const std::size_t present = body.size() / kRecordBytes;
  std::vector<ComponentRecord> records(present);
  for (std::size_t k = 0; k < present; ++k) {
    const char* at = body.data() + k * kRecordBytes;  // record k + 1
    std::copy(at, at + kNameChars, records[k].Name.begin());
    std::copy(at + kNameChars, at + kRecordBytes, records[k].Groups.begin());
  }
  store.ReplaceRecords(std::move(records));
  report.recordsRead = static_cast<int>(present);
  report.recordsExpected = count;
  if (present < static_cast<std::size_t>(count)) {
    report.outcome = LoadOutcome::kIncomplete;
    report.reason = "The database file " + file.string() + " ends after " +
                    std::to_string(present) + " of its " + std::to_string(count) + " records.";
    KeepBackup(report, file, directory);
  }
  return report;
}

SaveReport SaveDatabase(const ComponentStore& store, const std::filesystem::path& directory) {
  const DatabaseLock lock(directory, file_io::LockWait());
  if (!lock.ok()) return SaveReport{false, lock.reason()};
  return SaveDatabase(store, directory, lock);
}

SaveReport SaveDatabase(const ComponentStore& store, const std::filesystem::path& directory,
                        const DatabaseLock& lock) {
  if (store.Records().size() > static_cast<std::size_t>(kMaxComponents)) {
    return {false,
            "The database holds more than " + std::to_string(kMaxComponents) + " components."};
  }
  const std::string contents = Encode(store.Records());

  AtomicReplacement out(lock, directory / kDatabaseFileName, ExistingFile::kUpdate);
  out.Append(contents);
  // The old file's bytes behind the new last record stay where they were, as
  // an in-place write would leave them; they are copied, never held whole.
  if (out.OldFile() >= 0 && out.OldSize() > contents.size()) {
    out.AppendFrom(out.OldFile(), contents.size());
  }
  if (!out.Commit()) return {false, out.reason()};
  return {};
}

}  // namespace solvexa
