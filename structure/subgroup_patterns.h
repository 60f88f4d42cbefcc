// The SMARTS patterns of the subgroups, compiled into the program.
#pragma once

#include <array>
#include <string_view>

namespace solvexa::structure {

inline constexpr int kPatternSubgroups = 84;  // subgroups 1..84 of the parameter tables

struct SubgroupPattern {
  int subgroup = 0;
  std::string_view name;    // the subgroup's name, "CH3"
  int priority = 0;         // 1 is tried first; every priority occurs once
  std::string_view smarts;  // one or more SMARTS patterns separated by a space
};

// Row k is subgroup k + 1.
extern const std::array<SubgroupPattern, kPatternSubgroups> kSubgroupPatterns;

}  // namespace solvexa::structure
