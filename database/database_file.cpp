// Reading and writing DATABASE.SVX. A load only reads the file (an unreadable
// or short file is first copied to DATABASE.BAK); a save builds the complete
// new contents in memory, writes them to a temporary file in the same folder,
// flushes it and renames it over the old file, so that a crash or a failure
// leaves either the old or the new file, never a mixture.
#include "database/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "database/file_io.h"

namespace solvexa {

namespace file_io {
namespace {
FaultInjector& Injector() {
  static FaultInjector injector;
  return injector;
}
}  // namespace

void SetFaultInjector(FaultInjector injector) { Injector() = std::move(injector); }

// The injected errno value for `step`, 0 when the step is to run normally.
static int Injected(Step step) {
  const FaultInjector& injector = Injector();
  return injector ? injector(step) : 0;
}
}  // namespace file_io

namespace {

using file_io::Step;

constexpr std::string_view kTempName =
    "DATABASE.SVX.tmp";  // beside the file, so that rename is atomic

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

// The whole file, or the errno value of the failure.
struct ReadResult {
  std::string bytes;
  int error = 0;
};

ReadResult ReadWholeFile(const std::filesystem::path& path) {
  ReadResult result;
  if (const int injected = file_io::Injected(Step::kReadFile)) {
    result.error = injected;
    return result;
  }
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = errno;
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      result.bytes.clear();
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return result;
}

// Writes all of `bytes`; the errno value of a failure, 0 on success.
int WriteAll(int fd, std::string_view bytes) {
  if (const int injected = file_io::Injected(Step::kWriteTemp)) return injected;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// Copies the unreadable or short file aside before any save can replace it.
// Returns the empty text, or what went wrong.
std::string CopyToBackup(const std::filesystem::path& file,
                         const std::filesystem::path& directory) {
  const std::filesystem::path backup = directory / kDatabaseBackupName;
  if (const int injected = file_io::Injected(Step::kCopyBackup)) {
    return Describe("The copy could not be written to", backup, injected);
  }
  std::error_code ec;
  std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return "The copy could not be written to " + backup.string() + ": " + ec.message();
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
        error = WriteAll(fd.get(), std::string_view("\0\0", kCountBytes));
        if (error == 0) error = fd.Close();
      }
    }
    if (error != 0)
      report.reason = Describe("The database file could not be created:", file, error);
    return report;
  }

  const ReadResult read = ReadWholeFile(file);
  if (read.error != 0 || read.bytes.size() < static_cast<std::size_t>(kCountBytes)) {
    report.outcome = LoadOutcome::kUnreadable;
    report.reason = read.error != 0
                        ? Describe("The database file could not be read:", file, read.error)
                        : "The database file " + file.string() + " is too short to hold its count.";
    KeepBackup(report, file, directory);
    return report;
  }

  const auto low = static_cast<std::uint8_t>(read.bytes[0]);
  const auto high = static_cast<std::uint8_t>(read.bytes[1]);
  const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  if (count < 0) {
    report.outcome = LoadOutcome::kUnreadable;
    report.reason = "The database file " + file.string() +
                    " states a negative number of records (" + std::to_string(count) + ").";
    KeepBackup(report, file, directory);
    return report;
  }

  const std::size_t whole = (read.bytes.size() - kCountBytes) / kRecordBytes;
  const std::size_t present = std::min<std::size_t>(whole, static_cast<std::size_t>(count));
  std::vector<ComponentRecord> records(present);
  for (std::size_t k = 0; k < present; ++k) {
    const char* at = read.bytes.data() + kCountBytes + k * kRecordBytes;  // record k + 1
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
  const std::filesystem::path file = directory / kDatabaseFileName;
  const std::filesystem::path temp = directory / kTempName;
  SaveReport report;
  const auto fail = [&report](std::string reason) {
    report.ok = false;
    report.reason = std::move(reason);
    return report;
  };

  if (store.Records().size() > static_cast<std::size_t>(kMaxComponents)) {
    return fail("The database holds more than " + std::to_string(kMaxComponents) + " components.");
  }
  std::string contents = Encode(store.Records());

  // The old file's bytes behind the new last record stay where they were, as
  // an in-place write would leave them. Its permissions carry over.
  std::optional<mode_t> oldMode;
  if (FileExists(file)) {
    const ReadResult old = ReadWholeFile(file);
    if (old.error != 0)
      return fail(Describe("The old database file could not be read:", file, old.error));
    if (old.bytes.size() > contents.size()) contents.append(old.bytes, contents.size());
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) oldMode = info.st_mode & 07777;
  }

  int error = file_io::Injected(Step::kOpenTemp);
  const int rawFd =
      error != 0
          ? -1
          : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (error == 0 && rawFd < 0) error = errno;
  if (error != 0) return fail(Describe("The temporary file could not be created:", temp, error));
  Descriptor fd(rawFd);
  const auto discard = [&temp] { ::unlink(temp.c_str()); };

  if (oldMode) ::fchmod(fd.get(), *oldMode);
  if ((error = WriteAll(fd.get(), contents)) != 0) {
    discard();
    return fail(Describe("The database could not be written to", temp, error));
  }
  error = file_io::Injected(Step::kSyncTemp);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (error != 0) {
    discard();
    return fail(Describe("The database could not be flushed to disk:", temp, error));
  }
  error = file_io::Injected(Step::kCloseTemp);
  if (error == 0) {
    error = fd.Close();
  }
  if (error != 0) {
    discard();
    return fail(Describe("The database could not be written to", temp, error));
  }
  error = file_io::Injected(Step::kRename);
  if (error == 0 && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    return fail(Describe("The database file could not be replaced:", file, error));
  }

  // Make the rename itself durable. The new contents are in place by now;
  // a failure here is still reported, since a power loss could undo them.
  error = file_io::Injected(Step::kSyncFolder);
  if (error == 0) {
    Descriptor folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || ::fsync(folder.get()) != 0) error = errno;
  }
  if (error != 0) {
    return fail(Describe("The database was written, but its folder could not be flushed to disk:",
                         directory, error));
  }
  return report;
}

}  // namespace solvexa
