// Fuzz harness: DATABASE.PROPS of arbitrary bytes. The one reader must give
// exactly the entries the decoder gives and an ok status only for a file it
// read whole; the load must leave the file as it was and keep a copy equal
// to it whenever it refuses lines; a save of what was loaded and a second
// load must give the same entries (compared by their encoding, so that a
// NaN coefficient counts as kept), and so must a save of the database and
// its properties together, which keeps every entry of the file. The folder
// is on a RAM disk where there is one, since every save flushes to disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "database/database_file.h"
#include "fuzz/harness_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace solvexa;
  const fs::path& folder = fuzz::HarnessFolder("solvexa-fuzz-props");
  std::error_code ec;
  for (const std::string_view name : {kPropertiesBackupName, kDatabaseFileName}) {
    fs::remove(folder / name, ec);
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = folder / kPropertiesFileName;
  fuzz::WriteWhole(file.string(), bytes);

  // The reader against the decoder.
  const PropertiesReading reading = ReadPropertiesFile(folder);
  const DecodedProperties decoded = DecodeProperties(bytes);
  Check(reading.readable == decoded.readable && reading.badLines == decoded.badLines);
  Check(reading.status.ok() == (decoded.readable && decoded.badLines.empty()));
  Check(reading.status.ok() || reading.status.IsCorruption());
  Check(!reading.status.message().empty() || reading.status.ok());
  Check(EncodeProperties(reading.properties) ==
        EncodeProperties(decoded.readable ? decoded.properties : PropertiesStore{}));

  // The load: the file untouched, a copy of it where lines were refused.
  PropertiesStore loaded;
  const PropertiesLoadReport report = LoadProperties(loaded, folder);
  Check(ReadAll(file) == bytes);
  Check(EncodeProperties(loaded) == EncodeProperties(reading.properties));
  if (report.outcome == PropertiesLoadOutcome::kRead) {
    Check(reading.status.ok() && !fs::exists(folder / kPropertiesBackupName, ec));
  } else {
    Check(report.outcome == PropertiesLoadOutcome::kDamaged ||
          report.outcome == PropertiesLoadOutcome::kUnreadable);
    Check(report.backupKept && ReadAll(folder / kPropertiesBackupName) == bytes);
  }

  // Save, load again: nothing lost.
  const std::string encoded = EncodeProperties(loaded);
  Check(SaveProperties(loaded, folder).ok());
  Check(ReadAll(file) == encoded);
  PropertiesStore again;
  Check(LoadProperties(again, folder).outcome == PropertiesLoadOutcome::kRead);
  Check(EncodeProperties(again) == encoded);

  // With the database: a store bearing the first entry's key (when it has
  // one that fits a record), saved together with the entries; the file then
  // holds every entry and the database its records.
  ComponentStore store;
  if (!loaded.Entries().empty()) {
    const PropertiesKey& key = loaded.Entries().begin()->first;
    (void)store.AddComponent(key.name, key.groups);
  }
  Check(SaveDatabaseAndProperties(store, loaded, folder).ok());
  PropertiesStore together;
  Check(LoadProperties(together, folder).outcome == PropertiesLoadOutcome::kRead);
  Check(EncodeProperties(together) == encoded);
  ComponentStore reloaded;
  Check(LoadDatabase(reloaded, folder).outcome == LoadOutcome::kRead);
  Check(reloaded.Records() == store.Records());
  return 0;
}
