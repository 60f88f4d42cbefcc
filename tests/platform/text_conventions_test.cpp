// The leading-number reader, display texts, trimming, 16-bit rounding and
// the three format masks, each against a table of cases.
#include "platform/text/text_conventions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace solvexa {
namespace {

// Reading stops at the first character that cannot continue the number, so "10,6;" gives 10, and
// an exponent without digits is left out, so "1e-" gives 1. Leading spaces are skipped but a tab
// is not. Text without a number, and a value too small for a double, still give 0 and not an empty
// result.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } const cases[] = {
      {"", 0},
      {"abc", 0},
      {",5", 0},
      {".", 0},
      {"-", 0},
      {"+", 0},
      {"   ", 0},
      {"e5", 0},
      {"1e", 1},
      {"1e-", 1},
      {"1E+", 1},
      {".5", 0.5},
      {"5.", 5},
      {"  17", 17},
      {"-2.5x", -2.5},
      {"+3", 3},
      {"1.2.3", 1.2},
      {"10,6;", 10},
      {"6;", 6},
      {"1E3", 1000},
      {"1e+2", 100},
      {"2.5e-1", 0.25},
      {"-.5", -0.5},
      {"007", 7},
      {"1e-999", 0},
      {"0e999", 0},
      {"1e308", 1e308},
      {"0.1", 0.1},
      {"3.5e2,1", 350},
      {"1 2", 1},
      {"\t5", 0},
      {"- 5", 0},
      {"0.30000000000000004", 0.30000000000000004},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0.0000000000000000000000000000001e31", 1},
      // Leading zeros of the exponent count for nothing, however many.
      {"1e005", 1e5},
      {"1e-00000000005", 1e-5},
      {"1e00000000000000000000000000", 1},
      {"1e-0000000000000000330", 0},
  };
  for (const Case& c : cases) {
    const auto got = LeadingNumber(c.text);
    ASSERT_TRUE(got.has_value()) << '"' << c.text << '"';
    // Compared exactly, because 0.3 and 0.30000000000000004 are neighbouring doubles and a
    // tolerance would hide a reader that is off by the last bit.
    EXPECT_EQ(*got, c.value) << '"' << c.text << '"';
    EXPECT_EQ(LeadingNumberOrZero(c.text), c.value) << '"' << c.text << '"';
  }
}

// Overflow is the one case here that gives no value. Zeros leading the exponent must not hide its
// size: "1e0000000000000000400" is still 1e400.
TEST(LeadingNumber, RefusesNumbersBeyondTheDoubleRange) {
  // Reaches 1e400 by its digits alone, so the range check cannot rest on the exponent part.
  const std::string hundredsOfDigits = "1" + std::string(400, '0');
  const char* const refused[] = {"1e999",
                                 "-1e999",
                                 "1e309",
                                 " 2e308;",
                                 "1e99999999999999999999",
                                 "1e0000000000000000400",
                                 hundredsOfDigits.c_str()};
  for (const char* text : refused) {
    EXPECT_FALSE(LeadingNumber(text).has_value()) << '"' << text << '"';
    // The refusal becomes 0 here, which a caller cannot tell from text such as "abc".
    EXPECT_EQ(LeadingNumberOrZero(text), 0.0) << '"' << text << '"';
  }
}

// A space holds the place of the sign when the value is not negative. 9999999 and .0001 are still
// written plainly, while 1e7 and 1e-5 take the exponent form. The digits are those of the stored
// float: 2.5e-45f is held as twice the smallest denormal, hence 2.802597E-45.
TEST(DisplayText, SingleShowsAtMostSevenDigitsWithoutLeadingZero) {
  struct Case {
    float value;
    const char* text;
  } const cases[] = {
      {0.9011f, " .9011"},
      {1.4f, " 1.4"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {17.0f, " 17"},
      {-0.5f, "-.5"},
      {0.848f, " .848"},
      {3.1878f, " 3.1878"},
      {1.0f / 3.0f, " .3333333"},
      {-1234.5f, "-1234.5"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {123456789.0f, " 1.234568E+08"},
      {3.4e38f, " 3.4E+38"},
      {0.0001f, " .0001"},
      {0.00012345f, " .00012345"},
      {1e-5f, " 1E-05"},
      {-1.5e-5f, "-1.5E-05"},
      {100.0f, " 100"},
      {2.5e-45f, " 2.802597E-45"},
      // Seven-digit rounding that carries into a new digit and so into the exponent form.
      {9999999.5f, " 1E+07"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.value), c.text) << c.value;
}

TEST(DisplayText, WholeNumbers) {
  EXPECT_EQ(DisplayText(17), " 17");
  EXPECT_EQ(DisplayText(0), " 0");
  EXPECT_EQ(DisplayText(-3), "-3");
  EXPECT_EQ(WholeNumberText(17), "17");
  EXPECT_EQ(WholeNumberText(-3), "-3");
  // Written as a subtraction because 9223372036854775808 does not fit a long long before the minus
  // applies. The value has no positive counterpart, so code that negates first would overflow.
  EXPECT_EQ(WholeNumberText(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(Trim, RemovesSpacesOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("     "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimCopy(" benzene             "), "benzene");
}

// The range applies to the rounded value: 32767.4 fits as 32767 and -32768.5 goes to the even
// -32768, but 32767.5 would become 32768 and is refused. 0.49999999999999994 catches rounding done
// by adding 0.5, which would give 1.
TEST(RoundTo16, NearestWithHalvesToEven) {
  struct Case {
    double value;
    std::int16_t rounded;
  } const cases[] = {
      {2.5, 2},           {3.5, 4},
      {-2.5, -2},         {-3.5, -4},
      {0.5, 0},           {1.5, 2},
      {2.4999999, 2},     {2.5000001, 3},
      {-0.4, 0},          {0.49999999999999994, 0},
      {32767.4, 32767},   {32766.5, 32766},
      {-32768.5, -32768}, {-32767.5, -32768},
      {12, 12},
  };
  for (const Case& c : cases) {
    const auto got = RoundTo16(c.value);
    ASSERT_TRUE(got.has_value()) << c.value;
    EXPECT_EQ(*got, c.rounded) << c.value;
  }
  const double refused[] = {32767.5,     32768, -32768.6, -32769,
                            40000,       1e300, -1e300,   std::numeric_limits<double>::infinity(),
                            std::nan("")};
  for (const double value : refused) EXPECT_FALSE(RoundTo16(value).has_value()) << value;
}

// Trailing zeros are dropped but the point stays, so 3 gives "3.". A negative value that rounds to
// zero loses its sign, and 0.99995 carries into the whole part.
TEST(FormatMask, TotalsKeepThePointAndAtMostFourDecimals) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {5.84859991, "5.8486"}, {0, "0."},       {3, "3."},
      {-1.5, "-1.5"},         {0.00004, "0."}, {-0.00004, "0."},
      {0.00005, "0.0001"},  // 5e-05 lies just above the half
      {2.00005, "2."},        {0.99995, "1."}, {12345.67891, "12345.6789"},
      {0.5313, "0.5313"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMask(c.value, kMaskTotals), c.text) << c.value;
}

// The exponent has at least two digits and a third when needed, with no plus sign. The three
// leading spaces of the result mask are literal text and come before a minus sign.
TEST(FormatMask, ScientificMasksRoundTheBinaryValue) {
  struct Case {
    double value;
    const char* fraction;  // "0.000E-00#"
    const char* result;    // "   0.0000E-00#"
  } const cases[] = {
      {0.5, "5.000E-01", "   5.0000E-01"},
      {1e-100, "1.000E-100", "   1.0000E-100"},
      {1e100, "1.000E100", "   1.0000E100"},
      {0, "0.000E00", "   0.0000E00"},
      {1, "1.000E00", "   1.0000E00"},
      {1.10371, "1.104E00", "   1.1037E00"},
      {2321.24, "2.321E03", "   2.3212E03"},
      {1.0 / 3.0, "3.333E-01", "   3.3333E-01"},
      {-0.25, "-2.500E-01", "   -2.5000E-01"},
      // 9.99995 is stored just above the half and carries; 9.9995 just below.
      {9.99995, "1.000E01", "   1.0000E01"},
      {9.9995, "9.999E00", "   9.9995E00"},
      {1.7976931348623157e308, "1.798E308", "   1.7977E308"},
      {5e-324, "4.941E-324", "   4.9407E-324"},
  };
  for (const Case& c : cases) {
    // Each mask rounds the value itself: 2321.24 gives 2.321E03 here and 2.3212E03 with the result
    // mask's extra decimal.
    EXPECT_EQ(FormatMask(c.value, kMaskMoleFraction), c.fraction) << c.value;
    EXPECT_EQ(FormatMask(c.value, kMaskResult), c.result) << c.value;
  }
}

// Empty text is the only sign of failure, so a caller has to check for it before showing the
// result.
TEST(FormatMask, UnknownMaskOrNonFiniteValueGivesEmptyText) {
  EXPECT_EQ(FormatMask(1.5, "0.00"), "");
  EXPECT_EQ(FormatMask(1.5, ""), "");
  EXPECT_EQ(FormatMask(std::numeric_limits<double>::infinity(), kMaskResult), "");
  EXPECT_EQ(FormatMask(std::nan(""), kMaskTotals), "");
}

TEST(FormatMask, WhatAMaskWritesReadsBack) {
  for (const double value : {0.5, 1e-100, 1.10371, 2321.24, 1e100, 0.000123}) {
    const double back = LeadingNumberOrZero(FormatMask(value, kMaskResult));
    // Four decimals leave a relative error of at most 5e-5, half the tolerance: 2321.24 comes back
    // as 2321.2. Scaling by the value keeps the check meaningful at 1e-100, where a failed read
    // giving 0 would pass a fixed tolerance.
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-4) << value;
  }
}

}  // namespace
}  // namespace solvexa
