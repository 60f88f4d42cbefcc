// Numbers in the reasons the equilibrium calculations give for a failure:
// six significant digits, temperatures with their unit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

namespace solvexa::reason_text {

inline std::string Number(double value) {
  std::array<char, 40> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.6g", value);
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

inline std::string Kelvin(double temperatureK) { return Number(temperatureK) + " K"; }

}  // namespace solvexa::reason_text
