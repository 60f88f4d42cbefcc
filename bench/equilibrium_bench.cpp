// The model calls of the phase-equilibrium calculations, as medians over
// one-liquid mixtures of two to six components (the stability checks
// included): bubble and dew temperatures at 1 atm, dew pressures at 350 K,
// the rows of a Txy diagram, and the time of each. The counts are the
// calculations' own (EquilibriumReport::modelCalls), once the screen of the
// mixture's pairs (model/miscibility.h) is known: what that costs, once per
// pair for the life of the program, is the counter screen_model_calls of
// BM_PairScreens (the median over the mixtures, all their pairs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/paired_ratio.h"
#include "model/miscibility.h"
#include "model/parameter_tables.h"
#include "model/phase_equilibrium.h"
#include "tests/support/vle_compounds.h"

namespace {

using solvexa::EquilibriumOutcome;
using solvexa::VleMixture;
namespace vt = solvexa::vletest;

struct Case {
  VleMixture mixture;
  std::vector<double> z;
};

// One liquid each at the conditions used (no pair of them splits).
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    solvexa::InitParameters();
    return std::vector<Case>{
        {vt::MixtureOf({vt::kEthanol, vt::kWater}), {0.3, 0.7}},
        {vt::MixtureOf({vt::kAcetone, vt::kChloroform}), {0.4, 0.6}},
        {vt::MixtureOf({vt::kHexane, vt::kOctane}), {0.5, 0.5}},
        {vt::MixtureOf({vt::kBenzene, vt::kCyclohexane}), {0.6, 0.4}},
        {vt::MixtureOf({vt::kAcetone, vt::kMethanol, vt::kChloroform}), {0.3, 0.3, 0.4}},
        {vt::MixtureOf({vt::kHexane, vt::kOctane, vt::kBenzene, vt::kCyclohexane}),
         {0.25, 0.25, 0.25, 0.25}},
        {vt::MixtureOf({vt::kHexane, vt::kOctane, vt::kBenzene, vt::kAcetone, vt::kEthanol,
                        vt::kIsopropanol}),
         {0.125, 0.25, 0.125, 0.25, 0.125, 0.125}},
    };
  }();
  return cases;
}

// The model calls of each mixture's screen, from a screen not yet known:
// taken first, before any point is computed.
std::vector<double> ScreenCalls();

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

std::vector<double> ScreenCalls() {
  static const std::vector<double> calls = [] {
    std::vector<double> out;
    for (const Case& c : Cases()) {
      std::vector<double> tc;
      for (const solvexa::VleComponent& component : c.mixture.components)
        tc.push_back(component.criticalTemperatureK);
      out.push_back(
          solvexa::MixtureMiscibility(c.mixture.groups, tc, c.z, solvexa::ParametersOf(c.mixture))
              .modelCalls);
    }
    return out;
  }();
  return calls;
}

void BM_PairScreens(benchmark::State& state) {
  const std::vector<double> calls = ScreenCalls();
  for (auto _ : state) benchmark::DoNotOptimize(calls.data());
  state.counters["screen_model_calls"] = Median(calls);
  state.counters["max_screen_model_calls"] = *std::max_element(calls.begin(), calls.end());
}

template <typename Solve>
void RunPoints(benchmark::State& state, Solve solve) {
  std::vector<double> calls;
  for (auto _ : state) {
    calls.clear();
    for (const Case& c : Cases()) {
      const EquilibriumOutcome o = solve(c);
      if (!o.point) state.SkipWithError(o.reason.c_str());
      calls.push_back(o.report.modelCalls);
      benchmark::DoNotOptimize(o.point);
    }
  }
  state.counters["median_model_calls"] = Median(calls);
  state.counters["max_model_calls"] = *std::max_element(calls.begin(), calls.end());
}

void BM_BubbleTemperature(benchmark::State& state) {
  RunPoints(state, [](const Case& c) { return BubbleTemperature(c.mixture, c.z, 101325.0); });
}
void BM_DewTemperature(benchmark::State& state) {
  RunPoints(state, [](const Case& c) { return DewTemperature(c.mixture, c.z, 101325.0); });
}
void BM_DewPressure(benchmark::State& state) {
  RunPoints(state, [](const Case& c) { return DewPressure(c.mixture, c.z, 350.0); });
}
void BM_BubblePressure(benchmark::State& state) {
  RunPoints(state, [](const Case& c) { return BubblePressure(c.mixture, c.z, 350.0); });
}

// The model calls of `point` at the 21 compositions x1 = i / 20 of each pair.
template <typename Point>
void RunBinaryRows(benchmark::State& state, Point point) {
  std::vector<double> calls;
  for (auto _ : state) {
    calls.clear();
    for (const Case& c : Cases()) {
      if (c.z.size() != 2) continue;
      for (int i = 0; i <= 20; ++i) {
        const std::vector<double> x{i / 20.0, 1 - i / 20.0};
        calls.push_back(point(c, x).report.modelCalls);
      }
    }
  }
  state.counters["median_model_calls"] = Median(calls);
}

// The rows of a Txy diagram of 20 steps of each pair, as bubble points.
void BM_TxyRow(benchmark::State& state) {
  RunBinaryRows(state, [](const Case& c, const std::vector<double>& x) {
    return BubbleTemperature(c.mixture, x, 101325.0);
  });
}

// A Pxy diagram of 20 steps at 350 K of each pair, timed whole: the pair's
// split at that temperature is found once and serves every row.
void BM_PxyDiagram(benchmark::State& state) {
  for (auto _ : state) {
    for (const Case& c : Cases()) {
      if (c.z.size() != 2) continue;
      benchmark::DoNotOptimize(IsothermalCurve(c.mixture, 350.0, 20).points.data());
    }
  }
}

// The same rows as bubble points each on its own, stability test included.
void BM_PxyRowsAlone(benchmark::State& state) {
  RunBinaryRows(state, [](const Case& c, const std::vector<double>& x) {
    return BubblePressure(c.mixture, x, 350.0);
  });
}

void BM_Azeotropes(benchmark::State& state) {
  std::vector<double> calls;
  for (auto _ : state) {
    calls.clear();
    for (const Case& c : Cases()) {
      if (c.z.size() != 2) continue;
      const solvexa::AzeotropeSearch s = AzeotropesAtPressure(c.mixture, 101325.0);
      calls.push_back(s.modelCalls);
      benchmark::DoNotOptimize(s.azeotropes.data());
    }
  }
  state.counters["median_model_calls"] = Median(calls);
}

BENCHMARK(BM_PairScreens);
BENCHMARK(BM_BubbleTemperature)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BubblePressure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DewTemperature)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DewPressure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TxyRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PxyDiagram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PxyRowsAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Azeotropes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
