// The window program's settings that outlive a run, kept in "SOLVEXA.INI"
// beside the database (never in DATABASE.SVX, whose format stays as it is):
// for now the UNIFAC parameter set the windows compute with. The file is
// UTF-8 text, a first line "Solvexa settings 1", then KEY=VALUE lines:
//   parameters=unifac2
// Lines of other keys are kept as they stand, so that a file written by a
// later version loses nothing; empty lines and lines starting with "#" are
// ignored. A file that is missing, unreadable, not an ordinary file or a
// link, or damaged gives the defaults: settings are a convenience, and a
// start-up never fails for them.
//
// A save replaces the file in one step under the folder's lock, as the
// database's saves do, with a new file readable and writable by its owner
// only (0600); whatever stands at the name, a link included, is replaced
// and never followed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/atomic_file.h"

namespace solvexa {

inline constexpr std::string_view kSettingsFileName = "SOLVEXA.INI";
inline constexpr std::string_view kSettingsHeader = "Solvexa settings 1";

struct ProgramSettings {
  std::string parameters = "standard";  // a parameter set's name (model/parameter_sets.h)
  // Lines of other keys, in file order.
  std::vector<std::pair<std::string, std::string>> otherFields;
  friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

// The file's bytes for `settings`.
[[nodiscard]] std::string EncodeSettings(const ProgramSettings& settings);
// The settings a file's bytes give; the defaults where the bytes do not say
// (no header, a value of a known key that is not one the program knows).
[[nodiscard]] ProgramSettings DecodeSettings(std::string_view bytes);

// The settings of the folder `directory`.
[[nodiscard]] ProgramSettings ReadSettings(const std::filesystem::path& directory);
// Replaces the folder's settings file with `settings`: Ok, or the status of
// the lock or of the replacement that failed.
[[nodiscard]] Status WriteSettings(const std::filesystem::path& directory,
                                   const ProgramSettings& settings);

}  // namespace solvexa
