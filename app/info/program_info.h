// What both programs answer to --help and --version before anything else
// starts: no display, no instance check, no database. The manual pages are
// made from these answers at build time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace solvexa {

enum class InfoOption {
  kNone,     // run the program
  kHelp,     // print the usage text and end
  kVersion,  // print the version text and end
};

// The first of --help (or -h) and --version among `args` (without the program
// name), up to a "--" that ends the options; kNone when neither is there.
[[nodiscard]] InfoOption FindInfoOption(const std::vector<std::string>& args);

// "PROGRAM VERSION", then the copyright and licence lines.
[[nodiscard]] std::string VersionText(std::string_view program);

// The window program's usage text.
[[nodiscard]] std::string_view WindowProgramUsage();

}  // namespace solvexa
