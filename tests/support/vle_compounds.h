// Compounds for the phase-equilibrium tests: their original-UNIFAC groups and
// vapour-pressure correlations (equation 101, kelvin and pascal) as the
// compound library's databank (version 8.32) gives them, with its critical
// temperatures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/phase_equilibrium.h"

namespace solvexa::vletest {

// Supplies named compounds and turns a list of them into the mixture the phase-equilibrium model
// takes. Each compound carries its subgroup counts, a vapour-pressure correlation built by Eq101
// and its critical temperature. MixtureOf reads these constants, gathers the subgroups into one
// shared set of columns and gives each compound a row and a component entry at the same position.
// The Antoine form of water stands apart, as a second way to state a vapour pressure.
struct Compound {
  const char* name;
  std::vector<std::pair<int, int>> groups;  // (subgroup, count)
  VaporPressureCorrelation vaporPressure;
  double criticalTemperatureK;
};

// Equation 101 is ln P = a + b/T + c ln T + d T^e. For water at 373.15 K this is 74.555 - 19.551 -
// 44.074 + 0.597 = 11.527, so P is about 101.4 kPa.
inline VaporPressureCorrelation Eq101(double a, double b, double c, double d, double e,
                                      double minimumK, double maximumK) {
  return {101, {a, b, c, d, e}, minimumK, maximumK};
}

// clang-format off
inline const Compound kWater{"water", {{17, 1}}, Eq101(74.55502, -7295.586, -7.442448, 4.2881e-06, 2, 263.15, 647.29), 647.14};
// The upper limit of the correlation and the critical temperature are separate figures, and either
// may be the higher: here 516.25 K against 513.92 K, for chloroform 536.4 K against 536.5 K.
inline const Compound kEthanol{"ethanol", {{1, 1}, {2, 1}, {15, 1}}, Eq101(88.0754, -7652.06, -9.471507, 5.928087e-06, 2, 159.05, 516.25), 513.92};
inline const Compound kBenzene{"benzene", {{10, 6}}, Eq101(88.368, -6712.9, -10.022, 7.694e-06, 2, 272.04, 562.16), 562.05};
inline const Compound kCyclohexane{"cyclohexane", {{2, 6}}, Eq101(79.82965, -6246.688, -8.778766, 6.933726e-06, 2, 263.06, 553.8), 553.5};
inline const Compound kAcetone{"acetone", {{1, 1}, {19, 1}}, Eq101(72.77713, -5752.936, -7.680083, 6.83076e-06, 2, 178.45, 508.2), 508.1};
inline const Compound kChloroform{"chloroform", {{51, 1}}, Eq101(99.91512, -6781.559, -11.93873, 1.15883e-05, 2, 207.15, 536.4), 536.5};
inline const Compound kIsopropanol{"2-propanol", {{1, 2}, {3, 1}, {15, 1}}, Eq101(77.70856, -7630.115, -7.63517, 9.965114e-07, 2, 185.28, 508.3), 508.3};
inline const Compound kMethanol{"methanol", {{16, 1}}, Eq101(73.40342, -6548.076, -7.409987, 5.72492e-06, 2, 175.47, 512.64), 512.64};
inline const Compound kHexane{"n-hexane", {{1, 2}, {2, 4}}, Eq101(71.56625, -5848.968, -7.46028, 5.0823e-06, 2, 174.15, 507.6), 507.6};
inline const Compound kOctane{"n-octane", {{1, 2}, {2, 6}}, Eq101(87.46069, -7578.199, -9.657211, 5.664818e-06, 2, 216, 568.74), 568.7};
inline const Compound kButanol{"1-butanol", {{1, 1}, {2, 3}, {15, 1}}, Eq101(94.3424, -9140.942, -10.0038, 1.706963e-06, 2, 184.51, 563), 563.05};
// clang-format on

// Water as a user types its Antoine form: log10(P/mmHg) = 8.07131 -
// 1730.63/(t/°C + 233.426), from 1 to 100 °C.
inline const AntoineCorrelation kWaterAntoine{8.07131,
                                              1730.63,
                                              233.426,
                                              AntoineLogarithm::kBase10,
                                              PressureUnit::kMmHg,
                                              AntoineTemperatureUnit::kCelsius,
                                              1,
                                              100};

// The mixture of `compounds` in order, its matrix columns in ascending
// subgroup number.
inline VleMixture MixtureOf(const std::vector<Compound>& compounds) {
  std::vector<int> subgroups;
  for (const Compound& c : compounds) {
    for (const auto& [subgroup, count] : c.groups) subgroups.push_back(subgroup);
  }
  // std::unique drops equal neighbours only, so the sort must come first. Water and ethanol give
  // 17, 1, 2, 15, which becomes the columns 1, 2, 15, 17.
  std::sort(subgroups.begin(), subgroups.end());
  subgroups.erase(std::unique(subgroups.begin(), subgroups.end()), subgroups.end());
  VleMixture m;
  m.groups =
      GroupCountMatrix(static_cast<int>(compounds.size()), static_cast<int>(subgroups.size()));
  // Row 0 holds the subgroup numbers; the compounds' counts start at row 1 and column 1.
  for (std::size_t k = 0; k < subgroups.size(); ++k)
    m.groups(0, static_cast<int>(k + 1)) = static_cast<std::int16_t>(subgroups[k]);
  for (std::size_t i = 0; i < compounds.size(); ++i) {
    for (const auto& [subgroup, count] : compounds[i].groups) {
      // The search cannot miss, since the list was gathered from these same compounds. Subgroup 17
      // of water is found at index 3 and goes to column 4. A subgroup listed twice in one compound
      // would keep its last count, not the sum.
      const auto at = std::find(subgroups.begin(), subgroups.end(), subgroup) - subgroups.begin();
      m.groups(static_cast<int>(i + 1), static_cast<int>(at + 1)) =
          static_cast<std::int16_t>(count);
    }
    m.components.push_back(
        {compounds[i].name, compounds[i].vaporPressure, compounds[i].criticalTemperatureK});
  }
  return m;
}

}  // namespace solvexa::vletest
