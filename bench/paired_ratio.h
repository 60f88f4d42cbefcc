// The benchmarks report a paired ratio (this version against its baseline,
// a batch line against a model call) as the median of the ratios measured
// round by round: one slow round on a shared machine does not move it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace solvexa::bench {

// Sets state.counters[name] to the median of ratios; nothing when no round ran.
inline void ReportMedianRatio(benchmark::State& state, const std::string& name,
                              std::vector<double>& ratios) {
  if (ratios.empty()) return;
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  state.counters[name] = *middle;
}

}  // namespace solvexa::bench
