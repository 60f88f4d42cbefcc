// The settings file: its text, and its load and save.
#include "database/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "database/database_lock.h"
#include "model/parameter_sets.h"

namespace solvexa {
namespace {

// Turns settings into text and back, and moves that text to and from disk. ReadSettings hands
// whatever bytes it could get to DecodeSettings, which never reports an error, while WriteSettings
// saves what EncodeSettings builds and returns a status. Comments and empty lines are dropped in
// decoding, so reading and then saving removes them from the file.
constexpr std::string_view kParametersKey = "parameters";
// Far beyond any settings file; a larger one is not read.
constexpr off_t kMaxSettingsBytes = 64 * 1024;

}  // namespace

std::string EncodeSettings(const ProgramSettings& settings) {
  std::string bytes(kSettingsHeader);
  bytes += '\n';
  auto line = [&bytes](std::string_view key, std::string_view value) {
    bytes += key;
    bytes += '=';
    bytes += value;
    bytes += '\n';
  };
  line(kParametersKey, settings.parameters);
  for (const auto& [key, value] : settings.otherFields) line(key, value);
  return bytes;
}

ProgramSettings DecodeSettings(std::string_view bytes) {
  ProgramSettings settings;
  bool first = true;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // Without a final newline `end` is npos, and npos + 1 wraps to 0: nothing would be removed and
    // the loop would never end.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kSettingsHeader) return ProgramSettings{};
      first = false;
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == kParametersKey) {
      // An unknown name leaves the value so far; among repeated lines the last known name wins.
      if (FindParameterSet(value) != nullptr) settings.parameters = std::string(value);
    } else {
      settings.otherFields.emplace_back(std::string(key), std::string(value));
    }
  }
  return settings;
}

ProgramSettings ReadSettings(const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / kSettingsFileName;
  // Never through a link, never waiting on a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ProgramSettings{};
  std::string bytes;
  struct stat info {};
  // When this check fails `bytes` stays empty, which decodes to the defaults.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxSettingsBytes) {
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
      bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return DecodeSettings(bytes);
}

Status WriteSettings(const std::filesystem::path& directory, const ProgramSettings& settings) {
  // Declared before `out`, so it is destroyed after it and the lock outlasts the replacement.
  const DatabaseLock lock(directory);
  if (!lock.ok()) return lock.status();
  AtomicReplacement out(lock, directory / kSettingsFileName, ExistingFile::kReplace, kNewFileMode);
  out.Append(EncodeSettings(settings));
  if (!out.Commit()) return out.status();
  return Status::Ok();
}

}  // namespace solvexa
