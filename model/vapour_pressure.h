// Pure-component vapour pressures: the correlations of the compound library's
// databank and the Antoine form a user types, each with its validity range,
// and the pressure units the program reads and writes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/units.h"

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

inline constexpr int kEquationExtendedAntoine = 101;
inline constexpr int kEquationAntoine = 10;

// True for equation 101 or 10 with finite coefficients: a correlation the
// program can evaluate.
[[nodiscard]] bool HasVaporPressure(const VaporPressureCorrelation& correlation);

// ln(P/Pa) at `temperatureK`; NaN when the correlation is not one the program
// reads, the temperature is not positive, or the value is not finite (an
// equation-10 form at T + C <= 0). Outside the validity range the
// correlation is extrapolated: callers flag that with InVaporPressureRange.
[[nodiscard]] double LnVaporPressurePa(const VaporPressureCorrelation& correlation,
                                       double temperatureK);

// The same for a correlation known to satisfy HasVaporPressure (checked
// once for many temperatures).
[[nodiscard]] double LnVaporPressurePaOfUsable(const VaporPressureCorrelation& correlation,
                                               double temperatureK);

// exp(LnVaporPressurePa): NaN as above, and when the pressure overflows.
[[nodiscard]] double VaporPressurePa(const VaporPressureCorrelation& correlation,
                                     double temperatureK);

// True when the correlation states a range (minimumK < maximumK, both
// finite) and `temperatureK` lies in it, ends included, or when it states no
// range at all (nothing to flag).
[[nodiscard]] bool InVaporPressureRange(const VaporPressureCorrelation& correlation,
                                        double temperatureK);

// "outside the range 272.04–562.16 K of the vapour-pressure data of benzene",
// with `componentName` as given.
[[nodiscard]] std::string VaporPressureRangeText(const VaporPressureCorrelation& correlation,
                                                 std::string_view componentName);

// Why a component has no usable vapour pressure: "benzene has no
// vapour-pressure data" (equation 0), "the vapour-pressure data of X use
// equation 200, which the program does not read"; empty when HasVaporPressure.
[[nodiscard]] std::string MissingVaporPressureText(const VaporPressureCorrelation& correlation,
                                                   std::string_view componentName);

// ---- The Antoine form a user types ---------------------------------------

enum class AntoineLogarithm { kBase10, kNatural };
enum class AntoineTemperatureUnit { kKelvin, kCelsius };

// log(P/unit) = A - B/(t + C), the logarithm to base 10 or e, P in
// `pressureUnit`, t in kelvin or degrees Celsius; valid from `minimum` to
// `maximum`, in the same temperature unit as t.
struct AntoineCorrelation {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  AntoineLogarithm logarithm = AntoineLogarithm::kBase10;
  PressureUnit pressureUnit = PressureUnit::kMmHg;
  AntoineTemperatureUnit temperatureUnit = AntoineTemperatureUnit::kCelsius;
  double minimum = 0.0;
  double maximum = 0.0;
  friend bool operator==(const AntoineCorrelation&, const AntoineCorrelation&) = default;
};

// P in pascal at `temperatureK`, evaluated in the form as typed; NaN where
// t + C <= 0 or the value is not finite.
[[nodiscard]] double AntoinePressurePa(const AntoineCorrelation& antoine, double temperatureK);

// What is wrong with a typed form, for the user; empty when nothing is:
// coefficients and range must be finite numbers, the range must not be
// empty and lie above absolute zero, and t + C must stay positive over it.
[[nodiscard]] std::string AntoineProblem(const AntoineCorrelation& antoine);

// The same form as the databank's equation 10 (ln(P/Pa) = A' - B'/(T + C'),
// T in kelvin), with its range in kelvin: A' = A ln b + ln(Pa per unit),
// B' = B ln b, C' = C - 273.15 for t in degrees Celsius. This is how the
// component's correlation is stored and used; it gives the typed form's
// pressures to rounding.
[[nodiscard]] VaporPressureCorrelation ToCorrelation(const AntoineCorrelation& antoine);

// The typed form as one line of text, "A B C 10|e UNIT K|C MIN MAX", the
// numbers in the shortest form that reads back to the same double, and back.
[[nodiscard]] std::string EncodeAntoine(const AntoineCorrelation& antoine);
[[nodiscard]] std::optional<AntoineCorrelation> DecodeAntoine(std::string_view text);

}  // namespace solvexa
