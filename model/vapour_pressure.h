// Pure-component vapour pressures: the correlations of the compound library's
// databank and the Antoine form a user types, each with its validity range.
#pragma once

#include <array>

namespace solvexa {

// A vapour-pressure correlation as the databank publishes it. `equation` is
// the databank's equation number: 101 ln(P/Pa) = A + B/T + C ln T + D T^E,
// 10 ln(P/Pa) = A - B/(T + C), with T in kelvin; 0 when the compound has no
// correlation, any other number (such as 200) for one that is not read.
// Coefficients A..E are kept as published, unused ones 0.
struct VaporPressureCorrelation {
  int equation = 0;
  std::array<double, 5> coefficients{};  // A, B, C, D, E
  double minimumK = 0.0;                 // validity range of the published fit
  double maximumK = 0.0;
};

}  // namespace solvexa
