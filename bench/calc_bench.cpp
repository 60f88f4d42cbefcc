// Throughput of `solvexa-calc --batch` on 10^5 binary mixtures given by
// their group texts, fed through an in-memory stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"

namespace {

constexpr int kLines = 100000;

std::string BatchText() {
  std::string text;
  for (int n = 0; n < kLines; ++n) {
    const double x = 0.05 + 0.9 * (n % 1000) / 1000.0;
    char line[96];
    std::snprintf(line, sizeof line, "%.2f 1,2;2,6; %.4f 10,5;12,1; %.4f\n", 290.0 + (n % 50), x,
                  1.0 - x);
    text += line;
  }
  return text;
}

// An empty folder: the group texts need no database.
std::filesystem::path EmptyProgramDirectory() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "solvexa-calc-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_CalcBatch(benchmark::State& state) {
  const std::string text = BatchText();
  const std::filesystem::path dir = EmptyProgramDirectory();
  const std::vector<std::string> args{"--batch"};
  for (auto _ : state) {
    std::istringstream in(text);
    std::ostringstream out, err;
    const int status = solvexa::calc::RunCalculator(args, in, out, err, dir);
    if (status != solvexa::calc::kExitOk) {
      state.SkipWithError(("batch failed: " + err.str()).c_str());
      break;
    }
    const std::string results = out.str();
    if (std::count(results.begin(), results.end(), '\n') != kLines) {
      state.SkipWithError("batch printed the wrong number of lines");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_CalcBatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
