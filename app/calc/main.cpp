// solvexa-calc: the command-line calculator. Looks up its own directory and
// from it the window program's component database, and hands over to
// RunCalculator.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/calc/calculator.h"
#include "database/database_location.h"
#include "model/parameter_tables.h"

namespace {

std::filesystem::path ProgramDirectory(const char* argv0) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) return exe.parent_path();
  // Without /proc, fall back on the path the program was started by.
  const std::filesystem::path started =
      argv0 != nullptr ? std::filesystem::path(argv0) : std::filesystem::path();
  const std::filesystem::path absolute = std::filesystem::absolute(started, ec);
  return ec ? started.parent_path() : absolute.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  solvexa::InitParameters();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const solvexa::DatabaseLocation location =
      solvexa::FindDatabaseLocation(ProgramDirectory(argc > 0 ? argv[0] : nullptr));
  return solvexa::calc::RunCalculator(args, std::cin, std::cout, std::cerr,
                                      solvexa::DatabaseDirectoryToRead(location));
}
