// The --help and --version answers.
#include "app/info/program_info.h"

#include "app/info/version.h"

namespace solvexa {

// Scans the arguments in order and tells the caller which information text, if any, was asked for,
// so that it can answer and end before starting anything else. VersionText and WindowProgramUsage
// supply the texts; they return them and leave the printing to the caller.
InfoOption FindInfoOption(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // Tested before the options, so "--" followed by "--help" gives kNone. Otherwise the first
    // match decides: "--version -h" gives kVersion.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return InfoOption::kHelp;
    if (arg == "--version") return InfoOption::kVersion;
  }
  return InfoOption::kNone;
}

// Builds a new string around the caller's program name, so that programs with different names can
// share the version and licence lines.
std::string VersionText(std::string_view program) {
  std::string text(program);
  text += ' ';
  text += kProgramVersion;
  text +=
      "\n"
      "Copyright (C) 2026 The Solvexa developers.\n"
      "This is free software under the MIT licence: you may use, copy, change and\n"
      "pass it on. There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

std::string_view WindowProgramUsage() {
  // Adjacent literals join into one string that lives as long as the program, so the returned view
  // stays valid. A line of the text ends where its literal has a "\n", which new lines need as
  // well.
  return "Usage: solvexa [--help] [--version]\n"
         "\n"
         "Liquid-phase activity coefficients of mixtures of up to six components by\n"
         "the original UNIFAC group-contribution method, in a window: a component\n"
         "database with a builder and a manager, a library of 431 compounds, the\n"
         "groups of a structure from its SMILES, diagrams of the activity\n"
         "coefficients over composition and temperature, solvent screening, and\n"
         "vapour-liquid equilibria (bubble and dew points, Txy, Pxy and xy diagrams,\n"
         "azeotropes, liquid splits).\n"
         "Only one copy runs at a time: starting a second one brings the first forward.\n"
         "\n"
         "Options:\n"
         "  -h, --help  print this text and end\n"
         "  --version   print the version and end\n"
         "\n"
         "Other arguments are those of the Qt toolkit (such as -display or -platform).\n"
         "\n"
         "Files:\n"
         "  DATABASE.SVX    the component database. It lies beside the program when\n"
         "                  the program's folder is the user's own and the user may\n"
         "                  write in it (a per-user install, a build folder). For a\n"
         "                  system-wide install it is the user's own, in\n"
         "                  $XDG_DATA_HOME/solvexa/ (by default ~/.local/share/solvexa/),\n"
         "                  made at the first start from a DATABASE.SVX shipped beside\n"
         "                  the program, if any.\n"
         "  DATABASE.PROPS  beside it: the CAS number, SMILES and vapour-pressure\n"
         "                  correlation of components, one entry per component.\n"
         "  DATABASE.LCK    beside it: the lock through which saves take turns.\n"
         "  DATABASE.BAK    beside it: a copy of a database that could not be read.\n";
}

}  // namespace solvexa
