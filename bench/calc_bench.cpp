// Throughput of `solvexa-calc --batch` on n-octane/toluene lines of varying
// temperature and fractions, given by their group texts and fed through
// in-memory streams: on one job beside the model calls the same lines
// make (and, paired, the cost of a line in model calls), and on several
// jobs. Then lines whose components change from each line to the next, and,
// paired, the group count matrices of their mixtures built as the batch
// builds them and as the baseline built them. Last, paired, a line of
// --batch --bubble-t or --dew-t against an activity line of the same mixture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/calc/calculator.h"
#include "bench/mixture_baseline.h"
#include "bench/paired_ratio.h"
#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"

namespace {

constexpr int kLines = 100000;

double FractionOf(int n) { return 0.05 + 0.9 * (n % 1000) / 1000.0; }
double TemperatureOf(int n) { return 290.0 + (n % 50); }

std::string BatchText(int lines) {
  std::string text;
  for (int n = 0; n < lines; ++n) {
    const double x = FractionOf(n);
    char line[96];
    std::snprintf(line, sizeof line, "%.2f 1,2;2,6; %.4f 10,5;12,1; %.4f\n", TemperatureOf(n), x,
                  1.0 - x);
    text += line;
  }
  return text;
}

// A handful of components by group text: n-octane, toluene, benzene,
// ethanol, acetone, water.
constexpr const char* kGroupTexts[] = {"1,2;2,6;",      "10,5;12,1;", "10,6;",
                                       "1,1;2,1;15,1;", "1,1;19,1;",  "17,1;"};
constexpr int kTexts = static_cast<int>(std::size(kGroupTexts));

// The components of line n of the batches of changing components: every
// ordered pair of two different texts in turn, so that no two lines in a
// row have the same components.
std::pair<int, int> ComponentsOf(int n) {
  const int pair = n % (kTexts * (kTexts - 1));
  const int first = pair / (kTexts - 1);
  const int second = pair % (kTexts - 1);
  return {first, second < first ? second : second + 1};
}

std::string ChangingComponentsText(int lines) {
  std::string text;
  for (int n = 0; n < lines; ++n) {
    const double x = FractionOf(n);
    const auto [a, b] = ComponentsOf(n);
    char line[96];
    std::snprintf(line, sizeof line, "%.2f %s %.4f %s %.4f\n", TemperatureOf(n), kGroupTexts[a], x,
                  kGroupTexts[b], 1.0 - x);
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

// One run of the batch; false (and the benchmark skipped) when it fails.
bool RunBatch(benchmark::State& state, const std::string& text, const std::string& jobs,
              int lines) {
  static const std::filesystem::path dir = EmptyProgramDirectory();
  const std::vector<std::string> args{"--batch", "--jobs", jobs};
  std::istringstream in(text);
  std::ostringstream out, err;
  if (solvexa::calc::RunCalculator(args, in, out, err, dir) != solvexa::calc::kExitOk) {
    state.SkipWithError(("batch failed: " + err.str()).c_str());
    return false;
  }
  const std::string results = out.str();
  if (std::count(results.begin(), results.end(), '\n') != lines) {
    state.SkipWithError("batch printed the wrong number of lines");
    return false;
  }
  return true;
}

void BM_CalcBatch(benchmark::State& state) {
  const std::string text = BatchText(kLines);
  for (auto _ : state) {
    if (!RunBatch(state, text, "1", kLines)) break;
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The model calls of the same lines: the n-octane/toluene matrix, the
// normalised fractions and the temperatures of the batch.
struct ModelCalls {
  solvexa::GroupCountMatrix matrix{2, 4};
  std::vector<double> x{0.5, 0.5};
  std::vector<double> gamma{0.0, 0.0};

  ModelCalls() {
    const int subgroups[] = {1, 2, 10, 12};
    const int counts[2][4] = {{2, 6, 0, 0}, {0, 0, 5, 1}};
    for (int k = 0; k < 4; ++k) {
      matrix(0, k + 1) = static_cast<std::int16_t>(subgroups[k]);
      for (int i = 0; i < 2; ++i) matrix(i + 1, k + 1) = static_cast<std::int16_t>(counts[i][k]);
    }
  }

  void Run(int lines) {
    for (int n = 0; n < lines; ++n) {
      x[0] = FractionOf(n);
      x[1] = 1.0 - x[0];
      benchmark::DoNotOptimize(solvexa::UnifacGamma(matrix, x, TemperatureOf(n), gamma));
      benchmark::ClobberMemory();
    }
  }
};

void BM_ModelCallsOfTheBatch(benchmark::State& state) {
  solvexa::InitParameters();
  ModelCalls calls;
  for (auto _ : state) calls.Run(kLines);
  state.SetItemsProcessed(state.iterations() * kLines);
}

// A batch of 10^4 lines and the 10^4 model calls of its lines take turns;
// the counter "lineInModelCalls" is the median over the pairs of batch time
// / model time. The reported time is the batch's.
void BM_LineInModelCalls(benchmark::State& state) {
  constexpr int kPairLines = 10000;
  const std::string text = BatchText(kPairLines);
  ModelCalls calls;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunBatch(state, text, "1", kPairLines)) break;
    const auto middle = std::chrono::steady_clock::now();
    calls.Run(kPairLines);
    const auto end = std::chrono::steady_clock::now();
    const double batch = std::chrono::duration<double>(middle - start).count();
    const double model = std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(batch);
    ratios.push_back(batch / model);
  }
  solvexa::bench::ReportMedianRatio(state, "lineInModelCalls", ratios);
  state.SetItemsProcessed(state.iterations() * kPairLines);
}

// A line of --batch with a point command against a line of --batch
// activity coefficients of the same mixture (n-octane and toluene by name,
// as the point commands need their vapour pressures), paired round by
// round: the counter "lineInBatchLines" is the median of equilibrium batch
// time / activity batch time. Argument 0: --bubble-t, 1: --dew-t.
void BM_EquilibriumLineInBatchLines(benchmark::State& state) {
  constexpr int kPairLines = 2000;
  const char* command = state.range(0) == 0 ? "--bubble-t" : "--dew-t";
  std::string activities;
  std::string points;
  for (int n = 0; n < kPairLines; ++n) {
    const double x = FractionOf(n);
    char line[96];
    std::snprintf(line, sizeof line, "%.2f N-octane %.4f Toluene %.4f\n", TemperatureOf(n) + 80, x,
                  1.0 - x);
    activities += line;
    std::snprintf(line, sizeof line, "%.0f N-octane %.4f Toluene %.4f\n", 101325.0, x, 1.0 - x);
    points += line;
  }
  static const std::filesystem::path dir = EmptyProgramDirectory();
  auto run = [&](const std::vector<std::string>& args, const std::string& text) {
    std::istringstream in(text);
    std::ostringstream out, err;
    return solvexa::calc::RunCalculator(args, in, out, err, dir) == solvexa::calc::kExitOk;
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!run({"--batch", "--jobs", "1", command}, points)) {
      state.SkipWithError("the equilibrium batch failed");
      break;
    }
    const auto middle = std::chrono::steady_clock::now();
    if (!run({"--batch", "--jobs", "1"}, activities)) {
      state.SkipWithError("the batch failed");
      break;
    }
    const auto end = std::chrono::steady_clock::now();
    const double equilibria = std::chrono::duration<double>(middle - start).count();
    const double gammas = std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(equilibria);
    ratios.push_back(equilibria / gammas);
  }
  solvexa::bench::ReportMedianRatio(state, "lineInBatchLines", ratios);
  state.SetItemsProcessed(state.iterations() * kPairLines);
}

// 400,000 lines on state.range(0) jobs, in wall-clock time.
void BM_CalcBatchJobs(benchmark::State& state) {
  constexpr int kJobLines = 400000;
  static const std::string text = BatchText(kJobLines);
  const std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    if (!RunBatch(state, text, jobs, kJobLines)) break;
  }
  state.SetItemsProcessed(state.iterations() * kJobLines);
}

// The batch on lines whose components change from each line to the next.
void BM_CalcBatchChangingComponents(benchmark::State& state) {
  const std::string text = ChangingComponentsText(kLines);
  for (auto _ : state) {
    if (!RunBatch(state, text, "1", kLines)) break;
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

// The matrices of 10^4 lines of changing components, built by
// FillGroupCountMatrix and by the baseline in turn into one kept matrix
// each, as the batch keeps its matrix; the counter "baselineOverCurrent" is
// the median over the pairs of baseline time / current time, and the
// reported time is the current one's. The two must give the same matrices.
void BM_MatrixOfChangingComponents(benchmark::State& state) {
  constexpr int kMixtures = 10000;
  std::vector<std::vector<solvexa::GroupPair>> pairs;
  for (const char* text : kGroupTexts) pairs.push_back(solvexa::ReadGroupSpec(text).columns);
  using Components = std::array<std::span<const solvexa::GroupPair>, 2>;
  std::vector<Components> mixtures;
  for (int n = 0; n < kMixtures; ++n) {
    const auto [a, b] = ComponentsOf(n);
    mixtures.push_back({pairs[static_cast<std::size_t>(a)], pairs[static_cast<std::size_t>(b)]});
  }
  solvexa::GroupCountMatrix current, baseline;
  for (const Components& mixture : mixtures) {
    solvexa::FillGroupCountMatrix(mixture, current);
    solvexa::bench::FillGroupCountMatrixBaseline(mixture, baseline);
    bool same =
        current.Components() == baseline.Components() && current.Columns() == baseline.Columns();
    for (int i = 0; same && i <= current.Components(); ++i) {
      for (int k = 1; k <= current.Columns(); ++k) same = same && current(i, k) == baseline(i, k);
    }
    if (!same) {
      state.SkipWithError("the matrices differ from the baseline's");
      return;
    }
  }
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const Components& mixture : mixtures) {
      solvexa::FillGroupCountMatrix(mixture, current);
      benchmark::ClobberMemory();
    }
    const auto middle = std::chrono::steady_clock::now();
    for (const Components& mixture : mixtures) {
      solvexa::bench::FillGroupCountMatrixBaseline(mixture, baseline);
      benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    const double now = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(now);
    ratios.push_back(std::chrono::duration<double>(end - middle).count() / now);
  }
  solvexa::bench::ReportMedianRatio(state, "baselineOverCurrent", ratios);
  state.SetItemsProcessed(state.iterations() * kMixtures);
}

BENCHMARK(BM_CalcBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelCallsOfTheBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineInModelCalls)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquilibriumLineInBatchLines)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcBatchJobs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcBatchChangingComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatrixOfChangingComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
