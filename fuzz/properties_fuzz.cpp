// Fuzz harness: DATABASE.PROPS of arbitrary bytes. The one reader must give
// exactly the entries the decoder gives and an ok status only for a file it
// read whole; the load must leave the file as it was and keep a copy equal
// to it whenever it refuses lines; a save of what was loaded and a second
// load must give the same entries (compared by their encoding, so that a
// NaN coefficient counts as kept), and so must a save of the database and
// its properties together, which keeps every entry of the file. The folder
// is on a RAM disk where there is one, since every save flushes to disk.
#include <fcntl.h>
#include <unistd.h>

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

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto f = base / ("solvexa-fuzz-props-" + std::to_string(::getpid()));
    fs::create_directories(f);
    return f;
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      fs::remove_all(Folder(), ec);
                                    }) == 0;
  (void)removedAtExit;
  return folder;
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) std::abort();
}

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
  const fs::path& folder = Folder();
  std::error_code ec;
  for (const std::string_view name : {kPropertiesBackupName, kDatabaseFileName}) {
    fs::remove(folder / name, ec);
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path file = folder / kPropertiesFileName;
  WriteAll(file, bytes);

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
  Check(SaveProperties(loaded, folder).ok);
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
  Check(SaveDatabaseAndProperties(store, loaded, folder).ok);
  PropertiesStore together;
  Check(LoadProperties(together, folder).outcome == PropertiesLoadOutcome::kRead);
  Check(EncodeProperties(together) == encoded);
  ComponentStore reloaded;
  Check(LoadDatabase(reloaded, folder).outcome == LoadOutcome::kRead);
  Check(reloaded.Records() == store.Records());
  return 0;
}
