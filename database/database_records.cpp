#include "database/database_records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "database/file_io.h"

namespace solvexa {

namespace {

using file_io::Descriptor;

// Reads up to `size` bytes into `to` from the current position; fewer only
// at the end of the file. The buffer grows with what is read, from `expected`
// (the bytes the file's size leaves), so that a count far beyond a short
// file's end costs nothing. The errno value of a failure, 0 on success.
int ReadUpTo(int fd, std::size_t size, std::size_t expected, std::string& to) {
  constexpr std::size_t kLeast = 4096;
  to.resize(std::min(size, std::max(expected, kLeast)));
  std::size_t done = 0;
  while (done < size) {
    if (done == to.size()) to.resize(std::min(size, 2 * done));
    const ssize_t got = ::read(fd, to.data() + done, to.size() - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(got);
  }
  to.resize(done);
  return 0;
}

}  // namespace

std::int16_t DecodeCount(std::string_view bytes) {
  const auto low = static_cast<std::uint8_t>(bytes[0]);  // little-endian: low byte first
  const auto high = static_cast<std::uint8_t>(bytes[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

ComponentRecord DecodeRecord(std::string_view bytes) {
  ComponentRecord record;
  std::copy_n(bytes.data(), kNameChars, record.Name.begin());
  std::copy_n(bytes.data() + kNameChars, kGroupsChars, record.Groups.begin());
  return record;
}

std::string EncodeRecords(const std::vector<ComponentRecord>& records) {
  std::string out;
  out.reserve(kCountBytes + records.size() * kRecordBytes);
  const auto count = static_cast<std::uint16_t>(records.size());
  out += static_cast<char>(count & 0xFF);  // little-endian: low byte first
  out += static_cast<char>(count >> 8);
  for (const ComponentRecord& r : records) {
    out.append(r.Name.data(), r.Name.size());
    out.append(r.Groups.data(), r.Groups.size());
  }
  return out;
}

std::string file_io::KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a plain file";
}

RecordsReading ReadRecords(const std::filesystem::path& path) {
  RecordsReading reading;
  const auto fail = [&reading](RecordsStatus status, int error) {
    reading.status = status;
    reading.error = error;
    reading.records.clear();
    return reading;
  };
  // The name's type first, so that a FIFO is never opened (an open could wait
  // for a writer) and a device is never read.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return fail(error == ENOENT ? RecordsStatus::kMissing : RecordsStatus::kFailed, error);
  }
  if (!S_ISREG(info.st_mode)) {
    reading.kind = file_io::KindOf(info.st_mode);
    return fail(RecordsStatus::kNotOrdinary, 0);
  }
  if (const int injected = file_io::Injected(file_io::Step::kReadFile)) {
    return fail(RecordsStatus::kFailed, injected);
  }
  // O_NONBLOCK: a FIFO put in the file's place since the check cannot stop
  // the reading; the second check refuses it.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return fail(RecordsStatus::kFailed, errno);
  if (::fstat(fd.get(), &info) != 0) return fail(RecordsStatus::kFailed, errno);
  if (!S_ISREG(info.st_mode)) {
    reading.kind = file_io::KindOf(info.st_mode);
    return fail(RecordsStatus::kNotOrdinary, 0);
  }

  const auto header = static_cast<std::size_t>(kCountBytes);
  const std::size_t fileSize = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  std::string bytes;
  if (const int error = ReadUpTo(fd.get(), header, header, bytes)) {
    return fail(RecordsStatus::kFailed, error);
  }
  if (bytes.size() < static_cast<std::size_t>(kCountBytes)) {
    return fail(RecordsStatus::kTooShort, 0);
  }
  const std::int16_t count = DecodeCount(bytes);
  reading.statedCount = count;
  if (count < 0) return fail(RecordsStatus::kNegativeCount, 0);

  if (const int error = ReadUpTo(fd.get(), static_cast<std::size_t>(count) * kRecordBytes,
                                 fileSize > header ? fileSize - header : 0, bytes)) {
    return fail(RecordsStatus::kFailed, error);
  }
  const std::size_t present = bytes.size() / kRecordBytes;
  reading.records.reserve(present);
  for (std::size_t k = 0; k < present; ++k) {
    reading.records.push_back(DecodeRecord(std::string_view(bytes).substr(k * kRecordBytes)));
  }
  if (present < static_cast<std::size_t>(count)) reading.status = RecordsStatus::kIncomplete;
  return reading;
}

}  // namespace solvexa
