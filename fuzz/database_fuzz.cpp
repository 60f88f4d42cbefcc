// Fuzz harness: DATABASE.SVX of arbitrary bytes. The load must read exactly
// the whole records the count states (decoded here independently), keep
// the file as it was, and leave a DATABASE.BAK equal to it whenever it
// refuses the file or finds it short; a save must write the records with
// the old file's bytes behind them kept; a second load must give the same
// records. The folder is on a RAM disk where there is one, since every save
// flushes to disk.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "database/database_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto f = base / ("solvexa-fuzz-db-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  // Registered after the folder was made, so it runs before the folder's
  // name is destroyed.
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      fs::remove_all(Folder(), ec);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& folder = Folder();
  const fs::path file = folder / solvexa::kDatabaseFileName;
  const fs::path backup = folder / solvexa::kDatabaseBackupName;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::error_code ignored;
  fs::remove(backup, ignored);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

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
  if (ReadAll(file) != input) std::abort();  // a load never changes the file
  const bool copyExpected = refused || shortFile;
  if (report.backupKept != copyExpected) std::abort();
  if (copyExpected && ReadAll(backup) != input) std::abort();
  if (!copyExpected && fs::exists(backup)) std::abort();

  const solvexa::SaveReport saved = solvexa::SaveDatabase(first, folder);
  if (!saved.ok) std::abort();
  const std::size_t written =
      solvexa::kCountBytes + present * static_cast<std::size_t>(solvexa::kRecordBytes);
  const std::string now = ReadAll(file);
  const std::size_t length = std::max(written, size);
  if (now.size() != length) std::abort();
  if (now[0] != static_cast<char>(present & 0xFF) || now[1] != static_cast<char>(present >> 8)) {
    std::abort();
  }
  // The records are where they were (a short file loses only its broken
  // last record); everything behind them is the old file's.
  if (!refused && now.substr(2, written - 2) != input.substr(2, written - 2)) std::abort();
  if (size > written && std::string_view(now).substr(written) != input.substr(written)) {
    std::abort();
  }

  solvexa::ComponentStore second;
  const solvexa::LoadReport again = solvexa::LoadDatabase(second, folder);
  if (again.outcome != solvexa::LoadOutcome::kRead) std::abort();
  if (second.Records() != first.Records()) std::abort();
  return 0;
}
