// UnifacGamma against the model as it was before its speed-up (the
// baseline) and against the plain step-by-step evaluation, on a binary and
// on a six-component mixture. Before timing anything the program checks that
// all three give the same results to the last bit, and aborts otherwise.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "bench/paired_ratio.h"
#include "bench/unifac_baseline.h"
#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "reference/mixtures.h"
#include "reference/unifac_plain.h"

namespace {

using solvexa::GroupCountMatrix;
using solvexa::reference::Composition;

constexpr double kTemperatureK = 298.15;

struct Mixture {
  const char* name;
  GroupCountMatrix groups;
  std::vector<double> x;
};

Mixture Binary() {
  return {"n-octane/toluene",
          solvexa::reference::MatrixOf({solvexa::reference::kOctane, solvexa::reference::kToluene}),
          {0.5, 0.5}};
}

Mixture Six() {
  return {"six components", solvexa::reference::MatrixOf(solvexa::reference::kSixComponents),
          solvexa::reference::kSixFractions};
}

using Evaluation = bool (*)(const GroupCountMatrix&, std::span<double>, double, std::span<double>);

bool SameBits(const Mixture& m, Evaluation other, const char* otherName) {
  std::vector<double> x1 = m.x, x2 = m.x;
  std::vector<double> fast(m.x.size()), expected(m.x.size());
  if (!solvexa::UnifacGamma(m.groups, x1, kTemperatureK, fast)) return false;
  if (!other(m.groups, x2, kTemperatureK, expected)) return false;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(fast[i]) != std::bit_cast<std::uint64_t>(expected[i])) {
      std::fprintf(stderr, "%s: component %zu differs: %.17g (UnifacGamma) vs %.17g (%s)\n", m.name,
                   i + 1, fast[i], expected[i], otherName);
      return false;
    }
  }
  return true;
}

void Run(benchmark::State& state, Evaluation evaluate, const Mixture& m) {
  std::vector<double> x = m.x;
  std::vector<double> gamma(m.x.size());
  for (auto _ : state) {
    const bool ok = evaluate(m.groups, x, kTemperatureK, gamma);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(gamma.data());
    benchmark::ClobberMemory();
  }
  state.counters["columns"] = m.groups.Columns();
}

void BM_UnifacGamma_Binary(benchmark::State& state) { Run(state, solvexa::UnifacGamma, Binary()); }
void BM_UnifacGammaBaseline_Binary(benchmark::State& state) {
  Run(state, solvexa::bench::UnifacGammaBaseline, Binary());
}
void BM_UnifacGammaPlain_Binary(benchmark::State& state) {
  Run(state, solvexa::reference::UnifacGammaPlain, Binary());
}
void BM_UnifacGamma_Six(benchmark::State& state) { Run(state, solvexa::UnifacGamma, Six()); }
void BM_UnifacGammaBaseline_Six(benchmark::State& state) {
  Run(state, solvexa::bench::UnifacGammaBaseline, Six());
}
void BM_UnifacGammaPlain_Six(benchmark::State& state) {
  Run(state, solvexa::reference::UnifacGammaPlain, Six());
}

// The speed-up over the baseline as the machine is at the moment: blocks of
// calls of UnifacGamma and of the baseline take turns, and the counter
// "speedup" is the median over the pairs of blocks of baseline time /
// UnifacGamma time. The reported time is that of a block of UnifacGamma's
// calls; items are its calls.
void Paired(benchmark::State& state, const Mixture& m) {
  constexpr int kCallsPerBlock = 64;
  std::vector<double> x = m.x;
  std::vector<double> gamma(m.x.size());
  auto block = [&](Evaluation evaluate) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < kCallsPerBlock; ++n) {
      benchmark::DoNotOptimize(evaluate(m.groups, x, kTemperatureK, gamma));
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    const double current = block(solvexa::UnifacGamma);
    const double baseline = block(solvexa::bench::UnifacGammaBaseline);
    state.SetIterationTime(current);
    ratios.push_back(baseline / current);
  }
  solvexa::bench::ReportMedianRatio(state, "speedup", ratios);
  state.SetItemsProcessed(state.iterations() * kCallsPerBlock);
}

void BM_SpeedupOverBaseline_Binary(benchmark::State& state) { Paired(state, Binary()); }
void BM_SpeedupOverBaseline_Six(benchmark::State& state) { Paired(state, Six()); }

BENCHMARK(BM_UnifacGamma_Binary);
BENCHMARK(BM_UnifacGammaBaseline_Binary);
BENCHMARK(BM_UnifacGammaPlain_Binary);
BENCHMARK(BM_UnifacGamma_Six);
BENCHMARK(BM_UnifacGammaBaseline_Six);
BENCHMARK(BM_UnifacGammaPlain_Six);
BENCHMARK(BM_SpeedupOverBaseline_Binary)->UseManualTime();
BENCHMARK(BM_SpeedupOverBaseline_Six)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  solvexa::InitParameters();
  for (const Mixture& m : {Binary(), Six()}) {
    if (!SameBits(m, solvexa::reference::UnifacGammaPlain, "plain") ||
        !SameBits(m, solvexa::bench::UnifacGammaBaseline, "baseline")) {
      std::fprintf(stderr, "UnifacGamma disagrees with another evaluation; not timing.\n");
      std::abort();
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
