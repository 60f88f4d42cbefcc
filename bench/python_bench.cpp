// The Python module's solvexa.gamma, called from an embedded interpreter as
// a script calls it: 200,000 n-octane/toluene compositions in one call on
// one thread and on 8, against `solvexa-calc --batch --jobs 1` on the same
// lines (paired, round by round: "pythonOverBatch" and
// "batchOverPython8"), and one small call against the model call it makes
// ("overheadMicroseconds", the median over rounds of the difference per
// call).
#include <pybind11/embed.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc/calculator.h"
#include "bench/paired_ratio.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"

namespace py = pybind11;

namespace {

constexpr std::size_t kRows = 200000;
const std::vector<std::string> kComponents = {"1,2;2,6;", "10,5;12,1;"};

// The lines of the batch and the same numbers as the module's arrays, read
// back from the lines' text so that both compute the same mixtures.
struct Lines {
  std::string text;
  std::vector<double> temperatures;
  std::vector<double> fractions;  // rows of two

  Lines() {
    for (std::size_t n = 0; n < kRows; ++n) {
      char t[32];
      char x1[32];
      char x2[32];
      const double x = 0.05 + 0.9 * static_cast<double>(n % 1000) / 1000.0;
      std::snprintf(t, sizeof t, "%.2f", 290.0 + static_cast<double>(n % 50));
      std::snprintf(x1, sizeof x1, "%.4f", x);
      std::snprintf(x2, sizeof x2, "%.4f", 1.0 - x);
      text += std::string(t) + " 1,2;2,6; " + x1 + " 10,5;12,1; " + x2 + "\n";
      temperatures.push_back(std::strtod(t, nullptr));
      fractions.push_back(std::strtod(x1, nullptr));
      fractions.push_back(std::strtod(x2, nullptr));
    }
  }
};

const Lines& TheLines() {
  static const Lines lines;
  return lines;
}

// The interpreter, started once, with the build tree's package folder first
// on its path.
py::module_& Solvexa() {
  static py::scoped_interpreter interpreter;
  static py::module_ solvexa = [] {
    py::module_::import("sys").attr("path").attr("insert")(0, SOLVEXA_PYTHON_PACKAGES);
    return py::module_::import("solvexa");
  }();
  return solvexa;
}

struct Arrays {
  py::array_t<double> temperatures;
  py::array_t<double> fractions;
};

Arrays TheArrays() {
  const Lines& lines = TheLines();
  Arrays arrays{py::array_t<double>(static_cast<py::ssize_t>(kRows), lines.temperatures.data()),
                py::array_t<double>({static_cast<py::ssize_t>(kRows), py::ssize_t{2}},
                                    lines.fractions.data())};
  return arrays;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// One module call over every row on `threads` threads; its wall time.
double PythonCall(py::module_& solvexa, const Arrays& arrays, int threads) {
  const auto start = std::chrono::steady_clock::now();
  py::object result = solvexa.attr("gamma")(arrays.temperatures, kComponents, arrays.fractions,
                                            "standard", py::arg("threads") = threads);
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(result.ptr());
  return Seconds(end - start);
}

// The batch on one job over the same lines; its wall time, or a negative
// number when it fails.
double BatchRun() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "solvexa-python-bench";
    std::filesystem::create_directories(d);
    return d;
  }();
  const std::vector<std::string> args{"--batch", "--jobs", "1"};
  std::istringstream in(TheLines().text);
  std::ostringstream out;
  std::ostringstream err;
  const auto start = std::chrono::steady_clock::now();
  const int status = solvexa::calc::RunCalculator(args, in, out, err, dir);
  const auto end = std::chrono::steady_clock::now();
  return status == solvexa::calc::kExitOk ? Seconds(end - start) : -1.0;
}

// 200,000 rows in one call on state.range(0) threads, in wall time, paired
// round by round with the batch on one job.
void BM_PythonGamma200k(benchmark::State& state) {
  py::module_& solvexa = Solvexa();
  const Arrays arrays = TheArrays();
  const int threads = static_cast<int>(state.range(0));
  std::vector<double> pythonOverBatch;
  std::vector<double> batchOverPython;
  for (auto _ : state) {
    const double python = PythonCall(solvexa, arrays, threads);
    const double batch = BatchRun();
    if (batch < 0) {
      state.SkipWithError("the batch failed");
      break;
    }
    state.SetIterationTime(python);
    pythonOverBatch.push_back(python / batch);
    batchOverPython.push_back(batch / python);
  }
  solvexa::bench::ReportMedianRatio(state, "pythonOverBatch", pythonOverBatch);
  solvexa::bench::ReportMedianRatio(state, "batchOverPython", batchOverPython);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_PythonGamma200k)->Arg(1)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// The batch alone on the same lines, for the figure in milliseconds.
void BM_CalcBatch200k(benchmark::State& state) {
  for (auto _ : state) {
    const double batch = BatchRun();
    if (batch < 0) {
      state.SkipWithError("the batch failed");
      break;
    }
    state.SetIterationTime(batch);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows));
}
BENCHMARK(BM_CalcBatch200k)->UseManualTime()->Unit(benchmark::kMillisecond);

// One small call, gamma(298.15, [n-octane, toluene], [0.5, 0.5]), against
// the model call of the same mixture; rounds of 1,000 of each in turn. The
// reported time is a round of calls; the counters the median over rounds of
// a call's time and of its difference from the model call's, in µs.
void BM_PythonGammaOneMixture(benchmark::State& state) {
  constexpr int kCalls = 1000;
  py::module_& solvexa = Solvexa();
  solvexa::InitParameters();
  py::object gamma = solvexa.attr("gamma");
  py::object temperature = py::float_(298.15);
  py::object components = py::cast(kComponents);
  py::object fractions = py::cast(std::vector<double>{0.5, 0.5});
  solvexa::GroupCountMatrix matrix(2, 4);
  const int subgroups[] = {1, 2, 10, 12};
  const int counts[2][4] = {{2, 6, 0, 0}, {0, 0, 5, 1}};
  for (int k = 0; k < 4; ++k) {
    matrix(0, k + 1) = static_cast<std::int16_t>(subgroups[k]);
    for (int i = 0; i < 2; ++i) matrix(i + 1, k + 1) = static_cast<std::int16_t>(counts[i][k]);
  }
  std::vector<double> x(2);
  std::vector<double> g(2);
  std::vector<double> call;
  std::vector<double> overhead;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < kCalls; ++c) {
      py::object result = gamma(temperature, components, fractions);
      benchmark::DoNotOptimize(result.ptr());
    }
    const auto middle = std::chrono::steady_clock::now();
    for (int c = 0; c < kCalls; ++c) {
      x[0] = 0.5;
      x[1] = 0.5;
      benchmark::DoNotOptimize(solvexa::UnifacGamma(matrix, x, 298.15, g));
      benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(Seconds(middle - start));
    call.push_back(Seconds(middle - start) / kCalls * 1e6);
    overhead.push_back((Seconds(middle - start) - Seconds(end - middle)) / kCalls * 1e6);
  }
  solvexa::bench::ReportMedianRatio(state, "callMicroseconds", call);
  solvexa::bench::ReportMedianRatio(state, "overheadMicroseconds", overhead);
}
BENCHMARK(BM_PythonGammaOneMixture)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
