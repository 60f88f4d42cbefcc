// UnifacGamma against the plain step-by-step evaluation, on a binary and on
// a six-component mixture. Before timing anything the program checks that
// both give the same results to the last bit, and aborts otherwise.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/parameter_tables.h"
#include "model/unifac.h"
#include "tests/support/mixtures.h"
#include "tests/support/unifac_plain.h"

namespace {

using solvexa::GroupCountMatrix;
using solvexa::test_support::Composition;

constexpr double kTemperatureK = 298.15;

struct Mixture {
  const char* name;
  GroupCountMatrix groups;
  std::vector<double> x;
};

Mixture Binary() {
  return {"n-octane/toluene",
          solvexa::test_support::MatrixOf(
              {solvexa::test_support::kOctane, solvexa::test_support::kToluene}),
          {0.5, 0.5}};
}

Mixture Six() {
  return {"six components", solvexa::test_support::MatrixOf(solvexa::test_support::kSixComponents),
          solvexa::test_support::kSixFractions};
}

bool SameBits(const Mixture& m) {
  std::vector<double> x1 = m.x, x2 = m.x;
  std::vector<double> fast(m.x.size()), plain(m.x.size());
  if (!solvexa::UnifacGamma(m.groups, x1, kTemperatureK, fast)) return false;
  if (!solvexa::test_support::UnifacGammaPlain(m.groups, x2, kTemperatureK, plain)) return false;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(fast[i]) != std::bit_cast<std::uint64_t>(plain[i])) {
      std::fprintf(stderr, "%s: component %zu differs: %.17g (fast) vs %.17g (plain)\n", m.name,
                   i + 1, fast[i], plain[i]);
      return false;
    }
  }
  return true;
}

template <bool Fast>
void Run(benchmark::State& state, const Mixture& m) {
  std::vector<double> x = m.x;
  std::vector<double> gamma(m.x.size());
  for (auto _ : state) {
    const bool ok =
        Fast ? solvexa::UnifacGamma(m.groups, x, kTemperatureK, gamma)
             : solvexa::test_support::UnifacGammaPlain(m.groups, x, kTemperatureK, gamma);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(gamma.data());
    benchmark::ClobberMemory();
  }
  state.counters["columns"] = m.groups.Columns();
}

void BM_UnifacGamma_Binary(benchmark::State& state) { Run<true>(state, Binary()); }
void BM_UnifacGammaPlain_Binary(benchmark::State& state) { Run<false>(state, Binary()); }
void BM_UnifacGamma_Six(benchmark::State& state) { Run<true>(state, Six()); }
void BM_UnifacGammaPlain_Six(benchmark::State& state) { Run<false>(state, Six()); }

BENCHMARK(BM_UnifacGamma_Binary);
BENCHMARK(BM_UnifacGammaPlain_Binary);
BENCHMARK(BM_UnifacGamma_Six);
BENCHMARK(BM_UnifacGammaPlain_Six);

}  // namespace

int main(int argc, char** argv) {
  solvexa::InitParameters();
  if (!SameBits(Binary()) || !SameBits(Six())) {
    std::fprintf(stderr, "UnifacGamma and the plain evaluation disagree; not timing.\n");
    std::abort();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
