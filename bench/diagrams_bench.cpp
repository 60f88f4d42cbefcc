// The diagrams' computations: the solvent screening of a pair over every
// compound of the library, a binary composition sweep of 101 points and a
// ternary grid of 101 points a side, as the Diagrams window computes them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "database/library.h"
#include "database/mixture.h"
#include "database/screening.h"
#include "model/parameter_tables.h"
#include "model/sweeps.h"

namespace {

using solvexa::NamedComponent;

// Copies each compound's name and group text into strings of its own, in library order. The caller
// does this before its timed loop, so the copying does not count.
std::vector<NamedComponent> LibraryCandidates() {
  std::vector<NamedComponent> candidates;
  for (const solvexa::LibraryCompound& c : solvexa::LibraryCompounds()) {
    candidates.push_back({std::string(c.name), std::string(c.groups)});
  }
  return candidates;
}

// Keeps just the matrix from the result of reading the group texts, one text per component.
solvexa::GroupCountMatrix Matrix(const std::vector<std::string>& groups) {
  return solvexa::MatrixOfGroupTexts(groups).matrix;
}

void BM_ScreenLibrary(benchmark::State& state) {
  // The parameter tables are set up before the model is used, and outside the loop so that this is
  // not timed.
  solvexa::InitParameters();
  const std::vector<NamedComponent> candidates = LibraryCandidates();
  const NamedComponent hexane{"n-hexane", "1,2;2,4;"};
  const NamedComponent benzene{"benzene", "10,6;"};
  for (auto _ : state) {
    const solvexa::Screening s = solvexa::ScreenSolvents(hexane, benzene, candidates, 298.15);
    // Handing over the pointer makes the result count as used, so the compiler cannot drop the
    // screening.
    benchmark::DoNotOptimize(s.rows.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_ScreenLibrary)->Unit(benchmark::kMillisecond);

// The argument 100 is the number of steps: both ends included, that makes 101 points.
void BM_BinarySweep101(benchmark::State& state) {
  solvexa::InitParameters();
  const auto m = Matrix({"1,2;2,4;", "1,1;2,1;19,1;"});
  // The temporary result lives to the end of the full expression, so its pointer is still valid
  // inside the call.
  for (auto _ : state) benchmark::DoNotOptimize(solvexa::SweepComposition(m, 333.15, 100).data());
}
BENCHMARK(BM_BinarySweep101)->Unit(benchmark::kMicrosecond);

// The call is the same as in the binary sweep; the third component in the matrix is what makes it
// a grid.
void BM_TernaryGrid101(benchmark::State& state) {
  solvexa::InitParameters();
  const auto m = Matrix({"1,2;2,4;", "1,1;2,1;19,1;", "17,1;"});
  for (auto _ : state) benchmark::DoNotOptimize(solvexa::SweepComposition(m, 333.15, 100).data());
}
BENCHMARK(BM_TernaryGrid101)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
