// Time and model calls of the liquid-liquid calculations: the stability test
// of a stable liquid, the two liquids of a binary and of a ternary feed, the binary split from the
// activity curve, the ternary binodal traced from its edge to its plait point, and the flash to
// three phases.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/flash.h"
#include "model/liquid_liquid.h"
#include "model/liquid_split.h"
#include "model/parameter_tables.h"
#include "tests/support/vle_compounds.h"

namespace {

namespace vt = solvexa::vletest;
using solvexa::VleMixture;

const VleMixture& Mixture(int which) {
  static const std::vector<VleMixture> mixtures = [] {
    solvexa::InitParameters();
    return std::vector<VleMixture>{
        vt::MixtureOf({vt::kEthanol, vt::kWater}),
        vt::MixtureOf({vt::kBenzene, vt::kWater}),
        vt::MixtureOf({vt::kWater, vt::kEthanol, vt::kBenzene}),
    };
  }();
  return mixtures[static_cast<std::size_t>(which)];
}

void BM_StabilityOfStableBinary(benchmark::State& state) {
  const std::vector<double> x{0.3, 0.7};
  int calls = 0;
  for (auto _ : state) {
    const solvexa::StabilityTest s = solvexa::LiquidStability(Mixture(0).groups, x, 298.15);
    calls = s.modelCalls;
    benchmark::DoNotOptimize(s.tpd);
  }
  state.counters["model_calls"] = calls;
}
BENCHMARK(BM_StabilityOfStableBinary);

// The two liquids of the feed z of a mixture at 298.15 K.
void SplitFeed(benchmark::State& state, int mixture, const std::vector<double>& z) {
  int calls = 0;
  for (auto _ : state) {
    const solvexa::TwoLiquidOutcome o = solvexa::SplitLiquid(Mixture(mixture).groups, z, 298.15);
    calls = o.report.modelCalls;
    benchmark::DoNotOptimize(o.liquids);
  }
  state.counters["model_calls"] = calls;
}

void BM_SplitBinaryFeed(benchmark::State& state) { SplitFeed(state, 1, {0.5, 0.5}); }
BENCHMARK(BM_SplitBinaryFeed);

void BM_SplitTernaryFeed(benchmark::State& state) { SplitFeed(state, 2, {0.45, 0.1, 0.45}); }
BENCHMARK(BM_SplitTernaryFeed);

void BM_BinarySplitFromTheActivityCurve(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(solvexa::BinaryLiquidSplit(Mixture(1).groups, 298.15).split);
  }
}
BENCHMARK(BM_BinarySplitFromTheActivityCurve);

void BM_TernaryBinodal(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(solvexa::TraceTernaryBinodal(Mixture(2).groups, 298.15).branches);
  }
}
BENCHMARK(BM_TernaryBinodal)->Unit(benchmark::kMillisecond);

void BM_FlashToThreePhases(benchmark::State& state) {
  const std::vector<double> z{0.3, 0.1, 0.6};
  int calls = 0;
  for (auto _ : state) {
    const solvexa::FlashOutcome o = solvexa::IsothermalFlash(Mixture(2), z, 339.0, 101325.0);
    calls = o.report.modelCalls;
    benchmark::DoNotOptimize(o.phases);
  }
  state.counters["model_calls"] = calls;
}
BENCHMARK(BM_FlashToThreePhases);

}  // namespace

BENCHMARK_MAIN();
