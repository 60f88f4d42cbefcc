// Fuzz harness: DATABASE.SVX of arbitrary bytes. The load must read exactly
// the whole records the count states (decoded here independently), keep
// the file as it was, and leave a DATABASE.BAK equal to it whenever it
// refuses the file or finds it short; a save must write the records with
// the old file's bytes behind them kept; a second load must give the same
// records. The folder is on a RAM disk where there is one, since every save
// flushes to disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "database/database_file.h"
#include "database/database_lock.h"
#include "fuzz/harness_folder.h"

namespace {

namespace fs = std::filesystem;

// Each input starts from a folder with no DATABASE.BAK in it.
const fs::path& Folder() { return solvexa::fuzz::HarnessFolder("solvexa-fuzz-db"); }

void WriteAll(const std::string& path, std::string_view bytes) {
  solvexa::fuzz::WriteWhole(path, bytes);
}

std::string_view ReadAll(const std::string& path, std::string& buffer) {
  buffer.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return buffer;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    buffer.resize(static_cast<std::size_t>(info.st_size) + 1);  // + 1: sees a file that grew
  }
  std::size_t done = 0;
  for (;;) {
    if (done == buffer.size()) buffer.resize(2 * done + 4096);
    const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0) std::abort();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  buffer.resize(done);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  static const std::string file = folder / solvexa::kDatabaseFileName;
  static const std::string backup = folder / solvexa::kDatabaseBackupName;
  static std::string buffer;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT) std::abort();
  WriteAll(file, input);

  // What the file holds, by the layout: a signed little-endian count, then
  // 64-byte records.
  const bool countPresent = size >= static_cast<std::size_t>(solvexa::kCountBytes);
  const int count =
      countPresent ? static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] | (data[1] << 8)))
                   : 0;
  const std::size_t whole =
      countPresent ? (size - solvexa::kCountBytes) / solvexa::kRecordBytes : 0;
  const bool refused = !countPresent || count < 0;
  const std::size_t present = refused ? 0 : std::min<std::size_t>(whole, count);

  solvexa::ComponentStore first;
  const solvexa::LoadReport report = solvexa::LoadDatabase(first, folder);
  if (report.recordsRead != first.ComponentCount()) std::abort();
  if (static_cast<std::size_t>(first.ComponentCount()) != present) std::abort();
  for (std::size_t k = 0; k < present; ++k) {
    const solvexa::ComponentRecord& r = first.Records()[k];
    const std::string_view bytes =
        input.substr(solvexa::kCountBytes + k * solvexa::kRecordBytes, solvexa::kRecordBytes);
    if (bytes.substr(0, solvexa::kNameChars) != std::string_view(r.Name.data(), r.Name.size()) ||
        bytes.substr(solvexa::kNameChars) != std::string_view(r.Groups.data(), r.Groups.size())) {
      std::abort();
    }
  }
  const bool shortFile = !refused && present < static_cast<std::size_t>(count);
  const solvexa::LoadOutcome expected = refused     ? solvexa::LoadOutcome::kUnreadable
                                        : shortFile ? solvexa::LoadOutcome::kIncomplete
                                                    : solvexa::LoadOutcome::kRead;
  if (report.outcome != expected) std::abort();
  if (ReadAll(file, buffer) != input) std::abort();  // a load never changes the file
  const bool copyExpected = refused || shortFile;
  if (report.backupKept != copyExpected) std::abort();
  if (copyExpected && ReadAll(backup, buffer) != input) std::abort();
  if (!copyExpected && ::access(backup.c_str(), F_OK) == 0) std::abort();

  const solvexa::Status saved = solvexa::SaveDatabase(first, folder);
  if (!saved.ok()) std::abort();
  const std::size_t written =
      solvexa::kCountBytes + present * static_cast<std::size_t>(solvexa::kRecordBytes);
  const std::string_view now = ReadAll(file, buffer);
  const std::size_t length = std::max(written, size);
  if (now.size() != length) std::abort();
  if (now[0] != static_cast<char>(present & 0xFF) || now[1] != static_cast<char>(present >> 8)) {
    std::abort();
  }
  // The records are where they were (a short file loses only its broken
  // last record); everything behind them is the old file's.
  if (!refused && now.substr(2, written - 2) != input.substr(2, written - 2)) std::abort();
  if (size > written && now.substr(written) != input.substr(written)) {
    std::abort();
  }

  solvexa::ComponentStore second;
  const solvexa::LoadReport again = solvexa::LoadDatabase(second, folder);
  if (again.outcome != solvexa::LoadOutcome::kRead) std::abort();
  if (second.Records() != first.Records()) std::abort();

  // Nothing but the database, its lock and the copy is left in the folder:
  // no temporary file outlives a save.
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) std::abort();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && name != solvexa::kDatabaseFileName &&
        name != solvexa::kDatabaseLockName &&
        !(copyExpected && name == solvexa::kDatabaseBackupName)) {
      std::abort();
    }
  }
  ::closedir(dir);
  return 0;
}
