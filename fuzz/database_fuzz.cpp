// Fuzz harness: LoadDatabase on arbitrary file bytes, then a save and a
// second load, which must give the same records.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/database_file.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto f =
        std::filesystem::temp_directory_path() / ("solvexa-fuzz-db-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = Folder();
  std::error_code ignored;
  std::filesystem::remove(folder / solvexa::kDatabaseBackupName, ignored);
  {
    std::ofstream out(folder / solvexa::kDatabaseFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  solvexa::ComponentStore first;
  const solvexa::LoadReport report = solvexa::LoadDatabase(first, folder);
  if (report.recordsRead != first.ComponentCount()) std::abort();

  const solvexa::SaveReport saved = solvexa::SaveDatabase(first, folder);
  if (!saved.ok) std::abort();

  solvexa::ComponentStore second;
  const solvexa::LoadReport again = solvexa::LoadDatabase(second, folder);
  if (again.outcome != solvexa::LoadOutcome::kRead) std::abort();
  if (second.Records() != first.Records()) std::abort();
  return 0;
}
