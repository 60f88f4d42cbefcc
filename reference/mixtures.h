// Mixtures shared by the model benchmarks and the model tests, and their
// GroupCountMatrix, built as the programs build it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "database/mixture.h"
#include "model/unifac.h"

namespace solvexa::reference {

// (subgroup number, count) pairs of one component.
using Composition = std::vector<std::pair<int, int>>;

inline GroupCountMatrix MatrixOf(const std::vector<Composition>& components) {
  std::vector<std::vector<GroupPair>> pairs;
  for (const Composition& c : components) {
    std::vector<GroupPair>& own = pairs.emplace_back();
    for (const auto& [subgroup, count] : c) {
      own.push_back({static_cast<std::int16_t>(subgroup), static_cast<std::int16_t>(count)});
    }
  }
  return MatrixOfPairs(pairs);
}

inline const Composition kOctane{{1, 2}, {2, 6}};
inline const Composition kToluene{{10, 5}, {12, 1}};
inline const Composition kBenzene{{10, 6}};
inline const Composition kWater{{17, 1}};

// Six real compounds: 17 group columns from 10 main groups
// (1, 2, 3, 4, 5, 9, 10, 11, 13, 21).
inline const std::vector<Composition> kSixComponents{
    {{1, 2}, {10, 4}, {12, 1}, {14, 1}},           // p-cymene
    {{1, 1}, {10, 4}, {11, 1}, {13, 1}, {21, 1}},  // 4-ethylbenzaldehyde
    {{1, 1}, {7, 1}, {10, 5}, {11, 1}},            // alpha-methylstyrene
    {{1, 2}, {2, 1}, {4, 1}, {15, 1}, {19, 1}},    // diacetone alcohol
    {{1, 1}, {2, 1}, {3, 1}, {22, 1}, {25, 1}},    // 1-methoxy-2-propyl acetate
    {{1, 2}, {3, 1}, {27, 1}, {45, 2}},            // bis(2-chloroisopropyl) ether
};
inline const std::vector<double> kSixFractions{0.25, 0.1, 0.15, 0.2, 0.18, 0.12};

}  // namespace solvexa::reference
