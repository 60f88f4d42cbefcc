// Text and number conventions: the leading-number reader, the display texts
// of numbers, trimming, 16-bit rounding and the calculator's format masks.
// Numbers are converted with std::from_chars / std::to_chars, which read and
// round the exact binary value and never depend on the process's locale.
#include "platform/text/text_conventions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace solvexa {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a number written by std::to_chars in scientific form with
// `decimals` digits after the point: the digits without point, the decimal
// exponent, and whether the value is negative. The rounding (and any carry
// into a new leading digit, 9.99995 -> 1.0000e+01) is that of printf: the
// exact binary value rounded to nearest, ties to even.
struct Scientific {
  bool negative = false;
  std::string digits;  // 1 + decimals digits
  int exponent = 0;
};

Scientific ToScientific(double value, int decimals) {
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, decimals);
  Scientific out;
  const char* p = buf;
  if (p < res.ptr && *p == '-') {
    out.negative = true;
    ++p;
  }
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (IsDigit(*p)) out.digits += *p;
  }
  if (p < res.ptr && *p == 'e') {
    ++p;
    std::from_chars(*p == '+' ? p + 1 : p, res.ptr, out.exponent);
  }
  return out;
}

// The exponent of the masks: "-" only when negative, at least two digits.
std::string MaskExponent(int exponent) {
  std::string text = exponent < 0 ? "-" : "";
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text += '0';
  return text + digits;
}

std::string ScientificMask(double value, int decimals) {
  if (value == 0) return "0." + std::string(static_cast<std::size_t>(decimals), '0') + "E00";
  const Scientific s = ToScientific(value, decimals);
  std::string text = s.negative ? "-" : "";
  text += s.digits[0];
  text += '.';
  text.append(s.digits, 1);
  return text + "E" + MaskExponent(s.exponent);
}

// "0.####": at least one digit before the point, at most four after it,
// trailing zeros dropped, the point always kept.
std::string DecimalMask(double value) {
  char buf[400];  // DBL_MAX has 309 integer digits
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
  std::string text(buf, res.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  // A negative value that rounds to zero shows as zero, not as "-0.".
  if (text == "-.") text = ".";
  if (text == "-0.") text = "0.";
  return text;
}

}  // namespace

std::optional<double> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  std::string number;  // the recognised part, in the form std::from_chars reads
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool point = false;
  bool anyDigit = false;
  int integerDigits = 0;    // significant digits before the point
  int zerosAfterPoint = 0;  // zeros between the point and the first non-zero digit
  bool nonZeroSeen = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      number += c;
      if (c != '0') nonZeroSeen = true;
      if (!point && nonZeroSeen) ++integerDigits;
      if (point && !nonZeroSeen) ++zerosAfterPoint;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0.0;

  // Exponent: used only when at least one digit follows the letter and sign.
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    std::string digits;
    bool exponentDigit = false;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      exponentDigit = true;
      // Leading zeros add nothing ("1e005" is 1e5). Beyond six significant
      // digits the exponent is out of every range anyway; keep the magnitude
      // bounded so that nothing overflows.
      if (digits.empty() && text[j] == '0') continue;
      if (digits.size() < 7) digits += text[j];
    }
    if (digits.empty() && exponentDigit) digits = "0";
    if (!digits.empty()) {
      exponent = std::atoll(digits.c_str());
      if (negativeExponent) exponent = -exponent;
      number += 'e';
      number += std::to_string(exponent);
    }
  }

  double value = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
  if (res.ec == std::errc()) return value;
  if (res.ec != std::errc::result_out_of_range || !nonZeroSeen) return 0.0;
  // Out of range: decide between too large and too small from the decimal
  // magnitude of the first significant digit.
  const long long magnitude =
      (integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1)) + exponent;
  if (magnitude < 0) return number[0] == '-' ? -0.0 : 0.0;
  return std::nullopt;
}

double LeadingNumberOrZero(std::string_view text) { return LeadingNumber(text).value_or(0.0); }

std::string WholeNumberText(long long value) { return std::to_string(value); }

std::string DisplayText(float value) {
  const double v = value;
  if (std::isnan(v)) return " NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : " Inf";
  if (v == 0) return " 0";

  // Seven significant digits, the precision of single precision.
  const Scientific s = ToScientific(v, 6);
  std::string digits = s.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = s.negative ? "-" : " ";

  // Plain digits for decimal exponents -4..6 (.0001 up to 9999999); beyond
  // that the exponent form " 1E+07", " 1.5E-05".
  const int e = s.exponent;
  if (e >= -4 && e <= 6) {
    const int integerDigits = e + 1;  // may be zero or negative
    if (integerDigits <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-integerDigits), '0');
      text += digits;
    } else if (static_cast<int>(digits.size()) <= integerDigits) {
      text += digits;
      text.append(static_cast<std::size_t>(integerDigits) - digits.size(), '0');
    } else {
      text.append(digits, 0, static_cast<std::size_t>(integerDigits));
      text += '.';
      text.append(digits, static_cast<std::size_t>(integerDigits));
    }
    return text;
  }
  text += digits[0];
  if (digits.size() > 1) {
    text += '.';
    text.append(digits, 1);
  }
  text += e < 0 ? "E-" : "E+";
  const std::string exponentDigits = std::to_string(std::abs(e));
  if (exponentDigits.size() < 2) text += '0';
  return text + exponentDigits;
}

std::string DisplayText(int value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string TrimCopy(std::string_view text) { return std::string(Trim(text)); }

std::optional<std::int16_t> RoundTo16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Reject far-out values before any arithmetic on them.
  if (value < -40000.0 || value > 40000.0) return std::nullopt;
  const double below = std::floor(value);
  const double fraction = value - below;  // exact for |value| < 2^52
  double rounded = below;
  if (fraction > 0.5) {
    rounded = below + 1;
  } else if (fraction == 0.5) {
    rounded = std::fmod(below, 2.0) == 0 ? below : below + 1;
  }
  if (rounded < -32768.0 || rounded > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::string FormatMask(double value, std::string_view mask) {
  if (!std::isfinite(value)) return {};
  if (mask == kMaskTotals) return DecimalMask(value);
  if (mask == kMaskMoleFraction) return ScientificMask(value, 3);
  if (mask == kMaskResult) return "   " + ScientificMask(value, 4);
  return {};
}

}  // namespace solvexa
