// solvexa-calc: the command-line calculator. Looks up its own directory,
// where the default component database lies, and hands over to
// RunCalculator.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/calc/calculator.h"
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
  return solvexa::calc::RunCalculator(args, std::cin, std::cout, std::cerr,
                                      ProgramDirectory(argc > 0 ? argv[0] : nullptr));
}
