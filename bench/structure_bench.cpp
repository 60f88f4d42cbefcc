// The assignment of groups to the databank's molecules. BM_AssignDatabankMolecule
// assigns them in turn, one a call, and reports beside the mean the median
// over the molecules of each one's fastest call (median_ms) and the slowest
// molecule (slowest_ms). BM_AssignLargeMolecule times the largest molecules
// the assignment takes (1,000 atoms other than hydrogen) and one it refuses
// for its size: each must be answered well within 0.1 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "database/library.h"
#include "structure/assignment.h"

namespace {

std::vector<std::string_view> DatabankSmiles() {
  std::vector<std::string_view> smiles;
  for (const solvexa::LibraryCompound& c : solvexa::LibraryCompounds()) {
    if (!c.smiles.empty()) smiles.push_back(c.smiles);
  }
  return smiles;
}

void BM_AssignDatabankMolecule(benchmark::State& state) {
  const std::vector<std::string_view> smiles = DatabankSmiles();
  benchmark::DoNotOptimize(solvexa::structure::AssignGroups("C"));  // patterns compiled
  std::vector<double> fastest(smiles.size(), 1e300);
  std::size_t k = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    solvexa::structure::Assignment a = solvexa::structure::AssignGroups(smiles[k]);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(a);
    fastest[k] =
        std::min(fastest[k], std::chrono::duration<double, std::milli>(end - start).count());
    k = (k + 1) % smiles.size();
  }
  std::vector<double> timed;
  for (const double t : fastest) {
    if (t < 1e300) timed.push_back(t);
  }
  if (timed.empty()) return;
  std::sort(timed.begin(), timed.end());
  state.counters["median_ms"] = timed[timed.size() / 2];
  state.counters["slowest_ms"] = timed.back();
  state.counters["molecules"] = static_cast<double>(timed.size());
}
BENCHMARK(BM_AssignDatabankMolecule)->MinTime(2.0);

// A small molecule, for comparison.
void BM_AssignEthanol(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(solvexa::structure::AssignGroups("CCO"));
}
BENCHMARK(BM_AssignEthanol);

// Large molecules: 0 the 1,000-carbon chain, 1 a 1,000-atom polyether,
// 2 a siloxane of 1,000 atoms, 3 the 3,000-carbon chain (refused).
std::string LargeMolecule(std::int64_t kind) {
  switch (kind) {
    case 0:
      return std::string(1000, 'C');
    case 1: {
      std::string peg = "C";
      for (int k = 0; k < 333; ++k) peg += "OCC";
      return peg;
    }
    case 2: {
      std::string siloxane = "C[Si](C)(C)";
      for (int k = 0; k < 199; ++k) siloxane += "O[Si](C)(C)";
      return siloxane + "C";
    }
    default:
      return std::string(3000, 'C');
  }
}

void BM_AssignLargeMolecule(benchmark::State& state) {
  const std::string smiles = LargeMolecule(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(solvexa::structure::AssignGroups(smiles));
  state.SetLabel(std::to_string(smiles.size()) + " characters");
}
BENCHMARK(BM_AssignLargeMolecule)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
