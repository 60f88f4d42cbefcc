// The units of temperature and pressure the program reads and shows, and
// their conversions to kelvin and pascal, in one place for the model, the
// windows and the calculator.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace solvexa {

// ---- Temperature units --------------------------------------------------

inline constexpr double kCelsiusOffsetK = 273.15;  // 0 °C in kelvin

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

// Kelvin from the text of a temperature box (its leading number; an empty
// or non-numeric text reads as 0) and the unit index: 0 K, 1 °C, 2 °F,
// 3 °R; any other index is taken as kelvin. std::nullopt when the number
// lies outside the double range: typing cannot produce one, but a pasted
// text such as "1e999" fits into a box of six characters.
[[nodiscard]] std::optional<double> TemperatureKelvin(std::string_view temperatureText,
                                                      int unitIndex);

// ---- Pressure units -----------------------------------------------------

enum class PressureUnit { kPa, kKPa, kBar, kAtm, kMmHg, kPsia };

inline constexpr std::array<PressureUnit, 6> kPressureUnits = {
    PressureUnit::kPa,  PressureUnit::kKPa,  PressureUnit::kBar,
    PressureUnit::kAtm, PressureUnit::kMmHg, PressureUnit::kPsia};

// "Pa", "kPa", "bar", "atm", "mmHg", "psia".
[[nodiscard]] std::string_view PressureUnitName(PressureUnit unit);

// The unit of one of those names, compared without regard to case; "torr"
// is mmHg.
[[nodiscard]] std::optional<PressureUnit> PressureUnitFromName(std::string_view name);

// Pascals in one of `unit`: atm 101325 exactly, mmHg 1/760 atm (the torr,
// so that 760 mmHg is one atmosphere), psia one pound-force per square inch.
[[nodiscard]] double PascalsPer(PressureUnit unit);

[[nodiscard]] inline double ToPascal(double value, PressureUnit unit) {
  return value * PascalsPer(unit);
}
[[nodiscard]] inline double FromPascal(double pressurePa, PressureUnit unit) {
  return pressurePa / PascalsPer(unit);
}

}  // namespace solvexa
