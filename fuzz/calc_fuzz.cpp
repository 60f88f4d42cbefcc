// Fuzz harness: solvexa-calc's argument and batch parsing. The first line of
// the input holds the arguments (separated by spaces), the rest is standard
// input; every run must end with status 0, 1 or 2.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "model/parameter_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    solvexa::InitParameters();
    auto f = std::filesystem::temp_directory_path() /
             ("solvexa-fuzz-calc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string argLine = input.substr(0, newline);
  std::vector<std::string> args;
  std::istringstream words(argLine);
  for (std::string word; words >> word;) args.push_back(word);
  // Never let the harness name a database file outside its own folder.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--database" || args[i].rfind("--database=", 0) == 0) args[i] = "--precision";
  }

  std::istringstream in(newline == std::string::npos ? std::string() : input.substr(newline + 1));
  std::ostringstream out;
  std::ostringstream err;
  const int status = solvexa::calc::RunCalculator(args, in, out, err, folder);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
