// The UNIFAC parameter tables the program carries: the 84 subgroups with
// their main group and their R and Q, and the 43 x 43 main-group interaction
// parameters in kelvin. Both are constant data, complete before any code
// runs; InitParameters() checks them at start-up. Row and column numbers are 1-based, as
// the subgroup and main-group numbers are everywhere in the program and in
// the database file; index 0 is never used.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace solvexa {

inline constexpr int kSubgroupCount = 84;
inline constexpr int kMainGroupCount = 43;
inline constexpr int kSubgroupNameChars = 10;

// Whether `subgroup` numbers a subgroup of the table, 1..kSubgroupCount: the
// one range check of a subgroup number, wherever one is read.
[[nodiscard]] constexpr bool IsSubgroupNumber(int subgroup) {
  return subgroup >= 1 && subgroup <= kSubgroupCount;
}

// Marks a pair of main groups without a parameter. The model uses it like any
// other value: Psi = exp(-9000 / T) makes such a pair contribute next to nothing.
inline constexpr float NoParameter = 9000.0f;

struct SubgroupRecord {
  std::array<char, kSubgroupNameChars> Name{};  // left-aligned, space-filled
  std::int16_t MainGroup = 0;                   // 1..43
  float R = 0.0f;                               // group volume parameter
  float Q = 0.0f;                               // group surface-area parameter

  // The whole 10-character field, trailing spaces included.
  [[nodiscard]] std::string_view PaddedName() const { return {Name.data(), Name.size()}; }
};

// SubgroupTable[s] for subgroup numbers s = 1..84.
extern const std::array<SubgroupRecord, kSubgroupCount + 1> SubgroupTable;

// InteractionTable[k][m] for main groups k, m = 1..43 holds the published
// a_mk (the published table transposed): Psi(k, m) = exp(-a / T) weights
// group m in the sums of group k.
extern const std::array<std::array<float, kMainGroupCount + 1>, kMainGroupCount + 1>
    InteractionTable;

// The start-up step: checks that both tables are whole and consistent (every
// subgroup and main-group row present, in order). The tables are compiled
// in and checked by the build as well, so a failure means a damaged program:
// it is told on standard error and the program stops. Calling it again
// checks again.
void InitParameters();

}  // namespace solvexa
