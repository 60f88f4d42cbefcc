// Temperature and pressure units and their conversions.
#include "model/units.h"

#include <algorithm>

#include "platform/text/text_conventions.h"

namespace solvexa {

// ---- Temperature units --------------------------------------------------

TemperatureUnit TemperatureUnitAt(int index) {
  // Any index other than 1, 2 or 3, including 0 and negatives, selects kelvin, so the lookup
  // cannot fail.
  switch (index) {
    case 1:
      return TemperatureUnit::kCelsius;
    case 2:
      return TemperatureUnit::kFahrenheit;
    case 3:
      return TemperatureUnit::kRankine;
    default:
      return TemperatureUnit::kKelvin;
  }
}

double ToKelvin(double temperature, TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::kCelsius:
      return temperature + kCelsiusOffsetK;
    case TemperatureUnit::kFahrenheit:
      // The 32 degree shift comes off before scaling: 212 °F gives 180 / 1.8 = 100 °C, then the
      // offset to kelvin is added.
      return (temperature - 32.0) / 1.8 + kCelsiusOffsetK;
    case TemperatureUnit::kRankine:
      // Rankine and kelvin share their zero, so only the scale changes: 540 °R is 300 K.
      return temperature / 1.8;
    case TemperatureUnit::kKelvin:
      break;
  }
  return temperature;
}

double FromKelvin(double temperatureK, TemperatureUnit unit) {
  switch (unit) {
    case TemperatureUnit::kCelsius:
      return temperatureK - kCelsiusOffsetK;
    case TemperatureUnit::kFahrenheit:
      // Undoes the steps of ToKelvin in reverse order; adding 32 before scaling would scale the
      // shift too.
      return (temperatureK - kCelsiusOffsetK) * 1.8 + 32.0;
    case TemperatureUnit::kRankine:
      return temperatureK * 1.8;
    case TemperatureUnit::kKelvin:
      break;
  }
  return temperatureK;
}

std::optional<double> TemperatureKelvin(std::string_view temperatureText, int unitIndex) {
  // Text without a readable number yields nullopt, which keeps it distinct from a temperature of
  // 0.
  const std::optional<double> read = LeadingNumber(temperatureText);
  if (!read) return std::nullopt;
  return ToKelvin(*read, TemperatureUnitAt(unitIndex));
}

// ---- Pressure units -----------------------------------------------------

std::string_view PressureUnitName(PressureUnit unit) {
  switch (unit) {
    case PressureUnit::kPa:
      return "Pa";
    case PressureUnit::kKPa:
      return "kPa";
    case PressureUnit::kBar:
      return "bar";
    case PressureUnit::kAtm:
      return "atm";
    case PressureUnit::kMmHg:
      return "mmHg";
    case PressureUnit::kPsia:
      return "psia";
  }
  // Reached only by a value outside the enumerators; the fallback matches the factor 1.0 that
  // PascalsPer returns for it.
  return "Pa";
}

std::optional<PressureUnit> PressureUnitFromName(std::string_view name) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  auto same = [&](std::string_view candidate) {
    // The size check must come first: std::equal reads as many characters of name as candidate
    // has, and would run past a shorter name.
    return candidate.size() == name.size() &&
           std::equal(candidate.begin(), candidate.end(), name.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
  };
  for (const PressureUnit unit : kPressureUnits) {
    // Comparing against PressureUnitName keeps one list of spellings, so each listed unit's own
    // name is accepted in either case.
    if (same(PressureUnitName(unit))) return unit;
  }
  // The torr is 1/760 atm, the program's mmHg.
  if (same("torr")) return PressureUnit::kMmHg;
  return std::nullopt;
}

// Multiply by the factor to reach pascals, divide to leave them: 2 atm in bar is 2 * 101325 /
// 100000 = 2.0265.
double PascalsPer(PressureUnit unit) {
  constexpr double kAtmPa = 101325.0;
  // One pound-force (0.45359237 kg at standard gravity 9.80665 m/s²) on one
  // square inch (0.0254 m squared).
  constexpr double kPsiPa = 0.45359237 * 9.80665 / (0.0254 * 0.0254);
  switch (unit) {
    case PressureUnit::kPa:
      return 1.0;
    case PressureUnit::kKPa:
      return 1000.0;
    case PressureUnit::kBar:
      return 100000.0;
    case PressureUnit::kAtm:
      return kAtmPa;
    case PressureUnit::kMmHg:
      return kAtmPa / 760.0;
    case PressureUnit::kPsia:
      return kPsiPa;
  }
  return 1.0;
}

}  // namespace solvexa
