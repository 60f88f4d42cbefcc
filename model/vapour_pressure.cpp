// Evaluation of the vapour-pressure correlations, the pressure units and the
// user's Antoine form.
#include "model/vapour_pressure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace solvexa {
namespace {

// Pressure is computed along two paths: a databank correlation is evaluated as ln(P/Pa) and then
// exponentiated, while a typed Antoine form is evaluated in its own units and logarithm.
// ToCorrelation joins them by rewriting the typed form as equation 10 in kelvin and pascal. NaN
// stands for "no value" on both paths, and the text functions put the reasons into words.
// ToCorrelation and EncodeAntoine do not check their input; AntoineProblem is the separate check
// for that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Up to ten significant digits without trailing zeros: "272.04", "273.15".
std::string RangeNumber(double value) {
  std::array<char, 32> buffer{};
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.10g", value);
  return std::string(buffer.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// Without a precision argument std::to_chars writes the shortest text that std::from_chars reads
// back to the same double, whatever the locale. A double needs at most 24 characters, so the
// buffer suffices.
std::string Shortest(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// All five coefficients count, even those the equation does not use: a NaN in D also makes an
// equation-10 correlation unusable.
bool AllFinite(const VaporPressureCorrelation& c) {
  return std::all_of(c.coefficients.begin(), c.coefficients.end(),
                     [](double v) { return std::isfinite(v); });
}

}  // namespace

bool HasVaporPressure(const VaporPressureCorrelation& correlation) {
  return (correlation.equation == kEquationExtendedAntoine ||
          correlation.equation == kEquationAntoine) &&
         AllFinite(correlation);
}

double LnVaporPressurePa(const VaporPressureCorrelation& correlation, double temperatureK) {
  if (!HasVaporPressure(correlation)) return kNaN;
  return LnVaporPressurePaOfUsable(correlation, temperatureK);
}

double LnVaporPressurePaOfUsable(const VaporPressureCorrelation& correlation, double temperatureK) {
  // The negated comparison also catches a NaN temperature, which `temperatureK <= 0` would let
  // through.
  if (!(temperatureK > 0) || !std::isfinite(temperatureK)) return kNaN;
  const auto& [a, b, c, d, e] = correlation.coefficients;
  double value = kNaN;
  if (correlation.equation == kEquationExtendedAntoine) {
    value = a + b / temperatureK + c * std::log(temperatureK) + d * std::pow(temperatureK, e);
  } else {
    // Below the pole at T + C = 0 the formula can still give a finite but meaningless number: with
    // A = 20, B = 3000, C = -50 and T = 40 it would be 20 + 300 = 320. The value therefore stays
    // NaN there.
    const double denominator = temperatureK + c;
    if (denominator > 0) value = a - b / denominator;
  }
  return std::isfinite(value) ? value : kNaN;
}

double VaporPressurePa(const VaporPressureCorrelation& correlation, double temperatureK) {
  // A NaN logarithm passes through exp unchanged. Overflow to infinity becomes NaN, but underflow
  // to 0 is finite and is returned as 0.
  const double p = std::exp(LnVaporPressurePa(correlation, temperatureK));
  return std::isfinite(p) ? p : kNaN;
}

bool InVaporPressureRange(const VaporPressureCorrelation& correlation, double temperatureK) {
  // The default limits 0 and 0 fail the strict comparison, so they count as no stated range.
  const bool stated = std::isfinite(correlation.minimumK) && std::isfinite(correlation.maximumK) &&
                      correlation.minimumK < correlation.maximumK;
  if (!stated) return true;
  return temperatureK >= correlation.minimumK && temperatureK <= correlation.maximumK;
}

std::string VaporPressureRangeText(const VaporPressureCorrelation& correlation,
                                   std::string_view componentName) {
  std::string text = "outside the range ";
  text += RangeNumber(correlation.minimumK);
  text += "\u2013";
  text += RangeNumber(correlation.maximumK);
  text += " K of the vapour-pressure data of ";
  text += componentName;
  return text;
}

std::string MissingVaporPressureText(const VaporPressureCorrelation& correlation,
                                     std::string_view componentName) {
  if (HasVaporPressure(correlation)) return {};
  std::string text(componentName);
  if (correlation.equation == 0) return text + " has no vapour-pressure data";
  // HasVaporPressure has already failed, so for a readable equation number the only cause left is
  // a coefficient that is not finite.
  if (correlation.equation == kEquationExtendedAntoine || correlation.equation == kEquationAntoine)
    return "the vapour-pressure data of " + text + " hold a coefficient that is not a number";
  return "the vapour-pressure data of " + text + " use equation " +
         std::to_string(correlation.equation) + ", which the program does not read";
}

// ---- The Antoine form ---------------------------------------------------

namespace {

double OffsetK(AntoineTemperatureUnit unit) {
  return unit == AntoineTemperatureUnit::kCelsius ? kCelsiusOffsetK : 0.0;
}

// Factor from the form's logarithm to the natural one: ln x = log10 x · ln 10.
double LnBase(AntoineLogarithm logarithm) {
  return logarithm == AntoineLogarithm::kBase10 ? std::numbers::ln10 : 1.0;
}

}  // namespace

double AntoinePressurePa(const AntoineCorrelation& antoine, double temperatureK) {
  // Example: A = 8, B = 1700, C = 230 in mmHg and °C at 373.15 K give t = 100, a denominator of
  // 330, an exponent of about 2.848 and so about 705 mmHg.
  const double t = temperatureK - OffsetK(antoine.temperatureUnit);
  const double denominator = t + antoine.c;
  if (!(denominator > 0)) return kNaN;
  const double exponent = antoine.a - antoine.b / denominator;
  const double p = (antoine.logarithm == AntoineLogarithm::kBase10 ? std::pow(10.0, exponent)
                                                                   : std::exp(exponent)) *
                   PascalsPer(antoine.pressureUnit);
  return std::isfinite(p) ? p : kNaN;
}

std::string AntoineProblem(const AntoineCorrelation& antoine) {
  // Finiteness is tested first because the comparisons below need real numbers; only the first
  // problem found is reported.
  if (!std::isfinite(antoine.a) || !std::isfinite(antoine.b) || !std::isfinite(antoine.c))
    return "A, B and C must be numbers";
  if (!std::isfinite(antoine.minimum) || !std::isfinite(antoine.maximum))
    return "the range must be given by two numbers";
  if (!(antoine.minimum < antoine.maximum))
    return "the lower end of the range must lie below its upper end";
  if (!(antoine.minimum + OffsetK(antoine.temperatureUnit) > 0))
    return "the range must lie above absolute zero";
  // t + C grows with t, so testing the lower end covers the whole range.
  if (!(antoine.minimum + antoine.c > 0))
    return "t + C must stay positive over the range (it is not at its lower end)";
  return {};
}

VaporPressureCorrelation ToCorrelation(const AntoineCorrelation& antoine) {
  const double lnBase = LnBase(antoine.logarithm);
  const double offset = OffsetK(antoine.temperatureUnit);
  VaporPressureCorrelation c;
  c.equation = kEquationAntoine;
  // The pressure unit's factor becomes an added logarithm, and shifting C by the offset keeps T +
  // C' equal to t + C. For A = 8, B = 1700, C = 230 in mmHg and °C: A' ≈ 23.313, B' ≈ 3914.4, C' =
  // -43.15, and at 373.15 K the denominator is again 330.
  c.coefficients = {antoine.a * lnBase + std::log(PascalsPer(antoine.pressureUnit)),
                    antoine.b * lnBase, antoine.c - offset, 0.0, 0.0};
  c.minimumK = antoine.minimum + offset;
  c.maximumK = antoine.maximum + offset;
  return c;
}

// The single spaces, some inside the literals, are the field separators DecodeAntoine insists on.
std::string EncodeAntoine(const AntoineCorrelation& antoine) {
  std::string text = Shortest(antoine.a) + ' ' + Shortest(antoine.b) + ' ' + Shortest(antoine.c);
  text += antoine.logarithm == AntoineLogarithm::kBase10 ? " 10 " : " e ";
  text += PressureUnitName(antoine.pressureUnit);
  text += antoine.temperatureUnit == AntoineTemperatureUnit::kKelvin ? " K " : " C ";
  text += Shortest(antoine.minimum) + ' ' + Shortest(antoine.maximum);
  return text;
}

std::optional<AntoineCorrelation> DecodeAntoine(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t end = std::min(text.find(' ', p), text.size());
    if (end == p) return std::nullopt;  // exactly one space between fields
    fields.push_back(text.substr(p, end - p));
    // After the last field p is size + 1, which ends the loop. After a trailing space p equals
    // size, which would end it unnoticed, hence the test below.
    p = end + 1;
    if (end < text.size() && p == text.size()) return std::nullopt;  // a trailing space
  }
  if (fields.size() != 8) return std::nullopt;
  auto number = [](std::string_view field, double& value) {
    // The whole field must be consumed, so "1.5x" fails; isfinite rejects "inf" and "nan", which
    // from_chars accepts.
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && ptr == field.data() + field.size() && std::isfinite(value);
  };
  AntoineCorrelation antoine;
  if (!number(fields[0], antoine.a) || !number(fields[1], antoine.b) ||
      !number(fields[2], antoine.c) || !number(fields[6], antoine.minimum) ||
      !number(fields[7], antoine.maximum))
    return std::nullopt;
  if (fields[3] == "10") {
    antoine.logarithm = AntoineLogarithm::kBase10;
  } else if (fields[3] == "e") {
    antoine.logarithm = AntoineLogarithm::kNatural;
  } else {
    return std::nullopt;
  }
  const auto unit = PressureUnitFromName(fields[4]);
  // The lookup ignores case and takes "torr"; comparing with the unit's own name admits only the
  // spelling EncodeAntoine writes.
  if (!unit || fields[4] != PressureUnitName(*unit)) return std::nullopt;
  antoine.pressureUnit = *unit;
  if (fields[5] == "K") {
    antoine.temperatureUnit = AntoineTemperatureUnit::kKelvin;
  } else if (fields[5] == "C") {
    antoine.temperatureUnit = AntoineTemperatureUnit::kCelsius;
  } else {
    return std::nullopt;
  }
  // Only the syntax has been checked: a reversed range still decodes, and AntoineProblem is what
  // reports it.
  return antoine;
}

}  // namespace solvexa
