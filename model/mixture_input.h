// How a mixture is set up for the model, in one place for the window program
// and the calculator: the temperature in kelvin from its unit, and the two
// ways the mole fractions are made to sum to 1.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace solvexa {

// The temperature units, in the order of the main window's unit list
// (index 0..3) and of the calculator's --unit letters K, C, F, R.
enum class TemperatureUnit { kKelvin, kCelsius, kFahrenheit, kRankine };

// The unit of a list index; any index outside 0..3 is taken as kelvin.
[[nodiscard]] TemperatureUnit TemperatureUnitAt(int index);

// Kelvin from a temperature in `unit`: K as is, °C + 273.15,
// (°F − 32) / 1.8 + 273.15, °R / 1.8.
[[nodiscard]] double ToKelvin(double temperature, TemperatureUnit unit);
// The inverse: a temperature in `unit` from kelvin.
[[nodiscard]] double FromKelvin(double temperatureK, TemperatureUnit unit);

// The calculator's rule: divides every fraction by their sum in double
// precision. Fractions near the top of the double range whose plain sum
// overflows are first scaled by the largest one, so that none turns into 0
// by a division by infinity. False, changing nothing, when the fractions sum
// to 0. The fractions are not negative.
[[nodiscard]] bool NormaliseToUnitSum(std::span<double> fractions);

// The main window's rule, over the texts of its mole-fraction boxes: when
// the leading numbers of all boxes add up to exactly 1 nothing changes;
// otherwise each chosen box gets its number divided by the sum, or
// 1 / (chosen boxes) when the sum is 0, written with the four-digit mask
// "0.000E-00#". Boxes not chosen are never written. The result has one entry
// per box, set for the boxes to rewrite. Every text must hold a readable
// number (LeadingNumber not nullopt); `chosen` has as many entries as `texts`.
[[nodiscard]] std::vector<std::optional<std::string>> RewriteFractionsToUnitSum(
    std::span<const std::string> texts, std::span<const bool> chosen);

}  // namespace solvexa
