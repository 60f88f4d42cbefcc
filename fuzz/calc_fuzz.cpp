// Fuzz harness: solvexa-calc. The first line of the input holds the
// arguments (separated by spaces), the rest is standard input; every run
// must end with status 0, 1 or 2. When it computes activity coefficients
// (one mixture, or --batch), every number printed must be finite, the
// fractions must lie in [0, 1] and sum to 1 within the printed precision,
// the coefficients must not be negative, and each line a batch accepted
// must give the same coefficients as its mixture given as arguments.
// Curves and grids are computed on a few steps (see BoundSteps), so that
// one input takes milliseconds with the sanitizers, not minutes.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc/calculator.h"
#include "model/parameter_tables.h"

namespace {

constexpr std::size_t kBatchLinesCompared = 8;

std::vector<std::string> Split(std::string_view line, std::string_view separators) {
  std::vector<std::string> fields;
  std::size_t p = 0;
  while ((p = line.find_first_not_of(separators, p)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(separators, p), line.size());
    fields.emplace_back(line.substr(p, end - p));
    p = end;
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A printed number: the whole field must be one finite number.
double Number(const std::string& field) {
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  if (field.empty() || end != field.c_str() + field.size() || !std::isfinite(value)) std::abort();
  return value;
}

void CheckCoefficient(const std::string& field) {
  if (Number(field) < 0) std::abort();
}

// An argument that starts with "-" and is not a negative number, as the
// calculator tells options.
bool LooksLikeOption(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// Brings the STEPS of --sweep, --tsweep, --pxy and --txy down to a few
// (12 for a grid of three components, 32 for a curve) when the command
// would accept the count: the same code runs for each step, and a ternary
// grid of 1,000 steps or a curve of 100,000 would take seconds to minutes
// with the sanitizers. A count the command refuses is left as it is.
void BoundSteps(std::vector<std::string>& args) {
  constexpr int kCurveSteps = 32;
  constexpr int kGridSteps = 12;
  constexpr int kMostSteps = 100'000;    // what a curve accepts
  constexpr int kMostGridSteps = 1'000;  // what a grid accepts
  std::string_view command;
  std::vector<std::size_t> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (optionsEnded || !LooksLikeOption(a)) {
      positional.push_back(i);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--sweep" || a == "--tsweep" || a == "--pxy" || a == "--txy") {
      command = a;
    } else if (a == "--unit" || a == "--database" || a == "--precision" || a == "--format" ||
               a == "--pressure-unit" || a == "--jobs") {
      ++i;  // its value
    }
  }
  if (command.empty() || positional.empty()) return;
  std::string& text = args[positional.front()];
  int steps = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
  if (ec != std::errc() || end != text.data() + text.size()) return;
  const bool grid = command == "--sweep" && positional.size() == 5;
  const int bound = grid ? kGridSteps : kCurveSteps;
  if (steps > bound && steps <= (grid ? kMostGridSteps : kMostSteps)) text = std::to_string(bound);
}

struct Run {
  int status;
  std::string out;
};

Run Calculate(const std::vector<std::string>& args, const std::string& input,
              const std::filesystem::path& folder) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = solvexa::calc::RunCalculator(args, in, out, err, folder);
  if (status < 0 || status > 2) std::abort();
  return {status, out.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    solvexa::InitParameters();
    auto f = std::filesystem::temp_directory_path() /
             ("solvexa-fuzz-calc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  static const bool removedAtExit = std::atexit([] {
                                      std::error_code ec;
                                      std::filesystem::remove_all(folder, ec);
                                    }) == 0;
  (void)removedAtExit;

  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  std::vector<std::string> args = Split(input.substr(0, newline), " \t\n\v\f\r");
  // Never let the harness name a database file outside its own folder.
  bool mixtures = true;  // the run computes activity coefficients
  bool batch = false;
  int precision = 6;
  bool optionsEnded = false;
  bool positional = false;  // words other than options and their values
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--database" || args[i].rfind("--database=", 0) == 0) args[i] = "--precision";
  }
  BoundSteps(args);
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "--version") mixtures = false;  // answered first, wherever they stand
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.rfind("--", 0) != 0) {
      positional = true;
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      positional = true;  // what follows is no option, whatever it looks like
    } else if (a == "--unit" || a == "--precision") {
      if (a == "--precision" && i + 1 < args.size()) precision = std::atoi(args[i + 1].c_str());
      ++i;  // its value
    } else if (a == "--batch") {
      batch = true;
    } else if (a.rfind("--precision=", 0) == 0) {
      precision = std::atoi(a.c_str() + 12);
    } else if (a.rfind("--unit=", 0) != 0) {
      mixtures = false;  // another command, or an option the check does not follow
    }
  }
  const std::string stdinText = newline == std::string::npos ? "" : input.substr(newline + 1);
  const Run run = Calculate(args, stdinText, folder);
  if (!mixtures || precision < 1 || precision > 17) return 0;
  // Half a unit in the last printed digit, relative to the number printed.
  const double rounding = 0.5 * std::pow(10.0, 1 - precision) * (1 + 1e-9);

  if (!batch) {
    if (run.status != 0) return 0;
    double sum = 0;
    std::size_t components = 0;
    for (const std::string& line : Lines(run.out)) {
      const std::vector<std::string> fields = Split(line, "\t");
      if (fields.size() != 3) std::abort();
      const double fraction = Number(fields[1]);
      if (fraction < 0 || fraction > 1 + rounding) std::abort();
      CheckCoefficient(fields[2]);
      sum += fraction;
      ++components;
    }
    if (components == 0 || std::fabs(sum - 1) > components * rounding + 1e-12) std::abort();
    return 0;
  }

  // Batch: each printed line is the coefficients of one accepted mixture.
  std::vector<std::string> options;
  for (const std::string& a : args) {
    if (a != "--batch") options.push_back(a);
  }
  if (positional) return 0;  // words beside the options: not compared
  const std::vector<std::string> printed = Lines(run.out);
  for (const std::string& line : printed) {
    for (const std::string& field : Split(line, "\t")) CheckCoefficient(field);
  }
  std::size_t mixture = 0;
  for (const std::string& line : Lines(stdinText)) {
    if (mixture >= kBatchLinesCompared) break;
    const std::vector<std::string> tokens = Split(line, " \t\r");
    if (tokens.empty() || tokens.front().rfind('#', 0) == 0) continue;
    std::vector<std::string> single = options;
    single.emplace_back("--");
    single.insert(single.end(), tokens.begin(), tokens.end());
    const Run alone = Calculate(single, "", folder);
    if (alone.status != 0) {
      // The batch stops here, with this line's status and nothing more printed.
      if (run.status != alone.status || printed.size() != mixture) std::abort();
      return 0;
    }
    if (mixture >= printed.size()) std::abort();
    std::string coefficients;
    for (const std::string& l : Lines(alone.out)) {
      const std::vector<std::string> fields = Split(l, "\t");
      if (fields.size() != 3) std::abort();
      if (!coefficients.empty()) coefficients += '\t';
      coefficients += fields[2];
    }
    if (coefficients != printed[mixture]) std::abort();
    ++mixture;
  }
  return 0;
}
