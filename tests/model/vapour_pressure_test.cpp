// Tests of the vapour-pressure correlations, the pressure units and the
// user's Antoine form: the databank's equations against the normal boiling
// points (which the fits meet to a few per cent), one Antoine form written in every combination of
// logarithm, pressure unit and temperature unit, the range flag, and the stored text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "model/vapour_pressure.h"
#include "tests/support/vle_compounds.h"

namespace solvexa {
namespace {

// Checks the vapour-pressure model from raw coefficients up to user-entered Antoine forms.
// Databank correlations are evaluated in pascal and kelvin and compared with one atmosphere at the
// boiling point, then with the NaN and message results for data that cannot be evaluated. Antoine
// forms reach a pressure by two routes, directly and through ToCorrelation, and both must agree.
// Their text encoding must restore every field exactly, and a separate check words what is wrong
// with a form. The tests share only constants, so they can run in any order.
constexpr double kAtmPa = 101325.0;

TEST(VaporPressureTest, DatabankCorrelationsGiveOneAtmosphereAtTheNormalBoilingPoint) {
  struct Case {
    const vletest::Compound& compound;
    double normalBoilingPointK;  // the databank's
  };
  const Case cases[] = {{vletest::kWater, 373.15},
                        {vletest::kBenzene, 353.24},
                        {vletest::kEthanol, 351.8},
                        {vletest::kChloroform, 334.33},
                        {vletest::kHexane, 341.88}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compound.name);
    EXPECT_NEAR(VaporPressurePa(c.compound.vaporPressure, c.normalBoilingPointK) / kAtmPa, 1.0,
                0.025);
  }
  // Equation 10, diethanolamine (A 23.735, B 5441.7, C -95.519; Tb 542 K).
  const VaporPressureCorrelation dea{10, {23.735, 5441.7, -95.519, 0, 0}, 301.15, 736.6};
  // By hand: 542 - 95.519 = 446.481, 5441.7 / 446.481 = 12.188, and exp(23.735 - 12.188) is about
  // 103470 Pa, or 1.021 atm, just inside the tolerance.
  EXPECT_NEAR(VaporPressurePa(dea, 542.0) / kAtmPa, 1.0, 0.025);
  // Pins the form itself, ln(P/Pa) = A - B/(T + C) with T in kelvin, so a wrong sign of C or a
  // base-10 logarithm fails here.
  EXPECT_DOUBLE_EQ(LnVaporPressurePa(dea, 400.0), 23.735 - 5441.7 / (400.0 - 95.519));
  EXPECT_TRUE(std::isnan(LnVaporPressurePa(dea, 95.519)));  // T + C = 0
  // T + C is -45.519 here, where the formula would still give a finite and enormous pressure. NaN
  // is required on the whole far side of the pole, not just at it.
  EXPECT_TRUE(std::isnan(LnVaporPressurePa(dea, 50.0)));
}

TEST(VaporPressureTest, CorrelationsThatCannotBeReadGiveNoValueAndSayWhy) {
  const VaporPressureCorrelation none{};
  const VaporPressureCorrelation eq200{
      200, {-8.2705, 2.1937, -3.6992, -3.7256, 2357800}, 312.71, 618.2};
  VaporPressureCorrelation notNumber = vletest::kWater.vaporPressure;
  // The equation number stays readable; a single coefficient that is not a number is enough to
  // make the whole correlation count as absent.
  notNumber.coefficients[3] = std::numeric_limits<double>::quiet_NaN();
  for (const auto& c : {none, eq200, notNumber}) {
    EXPECT_FALSE(HasVaporPressure(c));
    EXPECT_TRUE(std::isnan(VaporPressurePa(c, 350.0)));
  }
  EXPECT_EQ(MissingVaporPressureText(none, "water"), "water has no vapour-pressure data");
  EXPECT_EQ(MissingVaporPressureText(eq200, "2-Methyl-2-Heptanol"),
            "the vapour-pressure data of 2-Methyl-2-Heptanol use equation 200, which the program "
            "does not read");
  // An empty text means that nothing is missing, so callers can use it as the test.
  EXPECT_EQ(MissingVaporPressureText(vletest::kWater.vaporPressure, "water"), "");
  // Good data do not help at 0 K: the answer is NaN rather than zero or infinity.
  EXPECT_TRUE(std::isnan(VaporPressurePa(vletest::kWater.vaporPressure, 0.0)));
}

TEST(VaporPressureTest, RangeIsFlaggedOutsideItsEndsOnly) {
  const VaporPressureCorrelation& benzene = vletest::kBenzene.vaporPressure;
  EXPECT_EQ(VaporPressureRangeText(benzene, "benzene"),
            "outside the range 272.04\u2013562.16 K of the vapour-pressure data of benzene");
  // Both ends belong to the range; 0.01 K below the lower one is already outside.
  EXPECT_TRUE(InVaporPressureRange(benzene, 272.04));
  EXPECT_TRUE(InVaporPressureRange(benzene, 562.16));
  EXPECT_FALSE(InVaporPressureRange(benzene, 272.03));
  EXPECT_FALSE(InVaporPressureRange(benzene, 600.0));
  // Still evaluated there: the flag is the caller's, the value is the correlation's.
  EXPECT_GT(VaporPressurePa(benzene, 260.0), 0.0);
  VaporPressureCorrelation noRange = benzene;
  // A NaN end sets no limit: 100 K passes although it lies far below the 272.04 K that was
  // replaced.
  noRange.minimumK = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(InVaporPressureRange(noRange, 100.0));
}

TEST(VaporPressureTest, PressureUnits) {
  for (const PressureUnit unit : kPressureUnits) {
    EXPECT_EQ(PressureUnitFromName(PressureUnitName(unit)), unit);
  }
  // Names are matched without regard to case here, unlike in DecodeAntoine, which refuses "MMHG"
  // and "torr".
  EXPECT_EQ(PressureUnitFromName("KPA"), PressureUnit::kKPa);
  EXPECT_EQ(PressureUnitFromName("MMHG"), PressureUnit::kMmHg);
  EXPECT_EQ(PressureUnitFromName("Torr"), PressureUnit::kMmHg);  // 1/760 atm, as mmHg
  EXPECT_FALSE(PressureUnitFromName(""));
  EXPECT_DOUBLE_EQ(ToPascal(760, PressureUnit::kMmHg), kAtmPa);
  EXPECT_DOUBLE_EQ(ToPascal(1.01325, PressureUnit::kBar), kAtmPa);
  EXPECT_NEAR(FromPascal(kAtmPa, PressureUnit::kPsia), 14.6959488, 1e-7);
  EXPECT_DOUBLE_EQ(FromPascal(ToPascal(3.5, PressureUnit::kPsia), PressureUnit::kPsia), 3.5);
}

// Water, log10(P/mmHg) = 8.07131 - 1730.63/(t/°C + 233.426), rewritten in
// every other form by hand.
TEST(VaporPressureTest, AntoineFormsInEveryUnitGiveTheSamePressures) {
  constexpr double a = 8.07131;
  constexpr double b = 1730.63;
  constexpr double c = 233.426;
  // One mmHg in pascal, about 133.322; changing the pressure unit adds the logarithm of such a
  // ratio to A and leaves B and C alone.
  const double mmHg = 101325.0 / 760.0;
  const double ln10 = std::numbers::ln10;
  using L = AntoineLogarithm;
  using P = PressureUnit;
  using T = AntoineTemperatureUnit;
  // Natural-logarithm forms scale both A and B by ln 10. Kelvin forms put t = T - 273.15 into t +
  // C, so C becomes 233.426 - 273.15 = -39.724, and the range ends shift by 273.15 the other way.
  const AntoineCorrelation forms[] = {
      {a, b, c, L::kBase10, P::kMmHg, T::kCelsius, 1, 100},
      {a * ln10, b * ln10, c, L::kNatural, P::kMmHg, T::kCelsius, 1, 100},
      {a + std::log10(mmHg), b, c, L::kBase10, P::kPa, T::kCelsius, 1, 100},
      {a + std::log10(mmHg / 1e5), b, c - 273.15, L::kBase10, P::kBar, T::kKelvin, 274.15, 373.15},
      {(a + std::log10(mmHg)) * ln10, b * ln10, c - 273.15, L::kNatural, P::kPa, T::kKelvin, 274.15,
       373.15},
      {a * ln10 + std::log(mmHg / 1e5), b * ln10, c, L::kNatural, P::kBar, T::kCelsius, 1, 100},
  };
  // The form as published: 760.09 mmHg at 100 °C.
  EXPECT_NEAR(AntoinePressurePa(forms[0], 373.15) / mmHg, 760.09, 0.01);
  // 420 K lies above the upper end of 373.15 K on purpose: the forms must agree when extrapolated
  // too.
  for (const double temperatureK : {274.15, 298.15, 350.0, 373.15, 420.0}) {
    const double reference = AntoinePressurePa(forms[0], temperatureK);
    for (const AntoineCorrelation& form : forms) {
      SCOPED_TRACE(EncodeAntoine(form) + " at " + std::to_string(temperatureK));
      EXPECT_NEAR(AntoinePressurePa(form, temperatureK) / reference, 1.0, 1e-12);
      EXPECT_NEAR(VaporPressurePa(ToCorrelation(form), temperatureK) / reference, 1.0, 1e-12);
      // The correlation holds its range in kelvin whatever unit the form used, so 1 °C and 274.15
      // K both arrive as 274.15.
      EXPECT_NEAR(ToCorrelation(form).minimumK, 274.15, 1e-9);
      EXPECT_NEAR(ToCorrelation(form).maximumK, 373.15, 1e-9);
      EXPECT_EQ(ToCorrelation(form).equation, kEquationAntoine);
    }
  }
}

TEST(VaporPressureTest, AntoineTextRoundTripsAndRefusesDamage) {
  const AntoineCorrelation& water = vletest::kWaterAntoine;
  EXPECT_EQ(EncodeAntoine(water), "8.07131 1730.63 233.426 10 mmHg C 1 100");
  // Values that a short decimal print would lose: 0.1 + 0.2 is not the double 0.3, 1/3 has no
  // finite decimal form, and -1e-300 needs a sign and an exponent.
  const AntoineCorrelation odd{0.1 + 0.2,
                               -1e-300,
                               1.0 / 3,
                               AntoineLogarithm::kNatural,
                               PressureUnit::kPsia,
                               AntoineTemperatureUnit::kKelvin,
                               0.5,
                               1e3};
  for (const AntoineCorrelation& form : {water, odd}) {
    // The comparison is exact, with no tolerance, so the text must carry enough digits to restore
    // each double.
    EXPECT_EQ(DecodeAntoine(EncodeAntoine(form)), form);
  }
  // Each non-empty entry departs from the valid water text in one place, so a refusal can be
  // traced to that one rule.
  const char* refused[] = {
      "",
      "8.07131 1730.63 233.426 10 mmHg C 1",        // seven fields
      "8.07131 1730.63 233.426 10 mmHg C 1 100 7",  // nine
      "8.07131 1730.63 233.426 2 mmHg C 1 100",     // base
      "8.07131 1730.63 233.426 10 torr C 1 100",    // unit
      "8.07131 1730.63 233.426 10 MMHG C 1 100",    // unit not as written
      "8.07131 1730.63 233.426 10 mmHg F 1 100",    // temperature unit
      "8.07131 1730.63 233.426x 10 mmHg C 1 100",   // number
      "8.07131 1730.63 nan 10 mmHg C 1 100",        // not finite
      "8.07131  1730.63 233.426 10 mmHg C 1 100",   // two spaces
      "8.07131 1730.63 233.426 10 mmHg C 1 100 ",   // trailing space
  };
  for (const char* text : refused) {
    EXPECT_FALSE(DecodeAntoine(text)) << text;
  }
}

TEST(VaporPressureTest, AntoineProblemsAreNamed) {
  const AntoineCorrelation& good = vletest::kWaterAntoine;
  EXPECT_EQ(AntoineProblem(good), "");
  struct Case {
    AntoineCorrelation form;
    const char* problem;
  };
  // Each case changes one field of a fresh copy of the good form; the parameter is generic because
  // every lambda has its own type.
  auto with = [&](auto change) {
    AntoineCorrelation f = good;
    change(f);
    return f;
  };
  // Equal ends (1 and 1) are refused too. At -300 °C, t + C is also negative, so the absolute-zero
  // message must take precedence; -240 °C is 33.15 K, but -240 + 233.426 = -6.574.
  const Case cases[] = {
      {with([](auto& f) { f.b = std::numeric_limits<double>::infinity(); }),
       "A, B and C must be numbers"},
      {with([](auto& f) { f.maximum = std::numeric_limits<double>::quiet_NaN(); }),
       "the range must be given by two numbers"},
      {with([](auto& f) { f.maximum = 1; }),
       "the lower end of the range must lie below its upper end"},
      {with([](auto& f) { f.minimum = -300; }), "the range must lie above absolute zero"},
      {with([](auto& f) { f.minimum = -240; }),
       "t + C must stay positive over the range (it is not at its lower end)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AntoineProblem(c.form), c.problem);
  }
}

}  // namespace
}  // namespace solvexa
