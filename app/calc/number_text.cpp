// The calculator's numbers in printf's "%.*g" form, without printf, and
// plain decimals read without std::from_chars.
//
// A decimal of at most 15 digits is an integer below 2^53 divided by a power
// of ten up to 10^15, both held exactly by a double, so one correctly
// rounded division gives the nearest double, as std::from_chars does.
//
// For a precision P up to 15 the P digits come from one multiplication (or
// division) by an exact power of ten, 10^k with |k| <= 22, that brings the
// value into [10^(P-1), 10^P), and a rounding to the nearest integer. That
// product carries one rounding error of at most half a unit in its last
// place, far below 1; it can only change the digits where the product lies
// that close to a half-integer, and there, as for every other case (zero
// excepted), std::to_chars is asked for the precision itself.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "app/calc/calculator_parts.h"

namespace solvexa::calc {
namespace {

constexpr int kFastDigits = 15;   // P whose scaled value stays below 2^53
constexpr int kExactPowers = 22;  // 10^22 is the largest power of ten a double holds exactly

constexpr std::array<double, kExactPowers + 1> kPowersOfTen = [] {
  std::array<double, kExactPowers + 1> powers{};
  double p = 1.0;
  for (double& power : powers) {
    power = p;
    p *= 10.0;
  }
  return powers;
}();

// %.*g through std::to_chars with the precision (exact, but slower).
void AppendExact(std::string& to, double value, int precision) {
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, precision);
  to.append(buffer.data(), ec == std::errc() ? end : buffer.data());
}

// value * 10^k for |k| <= 22, with one rounding.
double Scaled(double value, int k) {
  return k >= 0 ? value * kPowersOfTen[static_cast<std::size_t>(k)]
                : value / kPowersOfTen[static_cast<std::size_t>(-k)];
}

// The `precision` digits of `magnitude` (positive and normal) as an integer
// in [10^(P-1), 10^P), and its decimal exponent; false where only the exact
// conversion can tell.
bool RoundedDigits(double magnitude, int precision, std::uint64_t& digits, int& exponent) {
  // floor(log10(magnitude)), or one off: floor(e log10(2)) for the binary
  // exponent e, with log10(2) as 78913 / 2^18.
  const int binaryExponent =
      static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7ff) - 1023;
  exponent = (binaryExponent * 78913) >> 18;
  const double low = kPowersOfTen[static_cast<std::size_t>(precision - 1)];
  const double high = kPowersOfTen[static_cast<std::size_t>(precision)];
  double scaled = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = precision - 1 - exponent;
    if (k > kExactPowers || k < -kExactPowers) return false;
    scaled = Scaled(magnitude, k);
    if (scaled >= high) {
      ++exponent;
    } else if (scaled < low) {
      --exponent;
    } else {
      break;
    }
  }
  if (scaled < low || scaled >= high) return false;
  const auto whole = static_cast<std::uint64_t>(scaled);        // scaled < 2^53
  const double fraction = scaled - static_cast<double>(whole);  // exact
  // The product's own error is at most half its spacing, which is at most
  // scaled / 2^52.
  const double spacing = scaled * 0x1p-52;
  if (std::abs(fraction - 0.5) <= spacing) return false;
  digits = whole + (fraction > 0.5 ? 1 : 0);
  if (digits == static_cast<std::uint64_t>(high)) {  // 9.99... rounded up to 10.0
    digits /= 10;
    ++exponent;
  }
  return true;
}

}  // namespace

bool ReadPlainDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (end - p > kFastDigits + 1) return false;  // too many digits for sure
  std::uint64_t mantissa = 0;
  const char* digitsStart = p;
  while (p != end && static_cast<unsigned>(*p - '0') < 10) {
    mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  }
  int digits = static_cast<int>(p - digitsStart);
  int fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* fractionStart = ++p;
    while (p != end && static_cast<unsigned>(*p - '0') < 10) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    }
    fractionDigits = static_cast<int>(p - fractionStart);
    digits += fractionDigits;
  }
  if (p != end || digits == 0 || digits > kFastDigits) return false;
  const double magnitude =
      static_cast<double>(mantissa) / kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
  value = negative ? -magnitude : magnitude;
  return true;
}

void AppendNumber(std::string& to, double value, int precision) {
  if (value == 0) {
    to += std::signbit(value) ? "-0" : "0";
    return;
  }
  const double magnitude = std::abs(value);
  std::uint64_t rounded = 0;
  int exponent = 0;
  if (precision < 1 || precision > kFastDigits ||
      !(magnitude >= std::numeric_limits<double>::min()) ||
      magnitude > std::numeric_limits<double>::max() ||
      !RoundedDigits(magnitude, precision, rounded, exponent)) {
    AppendExact(to, value, precision);
    return;
  }
  // The digits, without the zeros that %g drops at the end.
  std::array<char, kFastDigits> digits{};
  for (int at = precision - 1; at >= 0; --at) {
    digits[static_cast<std::size_t>(at)] = static_cast<char>('0' + rounded % 10);
    rounded /= 10;
  }
  int count = precision;
  while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;

  std::array<char, 40> text{};
  char* p = text.data();
  if (value < 0) *p++ = '-';
  auto put = [&p](const char* from, int n) {
    std::memcpy(p, from, static_cast<std::size_t>(n));
    p += n;
  };
  if (exponent < -4 || exponent >= precision) {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      put(digits.data() + 1, count - 1);
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *p++ = static_cast<char>('0' + e / 100);
    *p++ = static_cast<char>('0' + e / 10 % 10);
    *p++ = static_cast<char>('0' + e % 10);
  } else if (exponent >= 0) {
    const int whole = exponent + 1;  // digits before the point
    if (count <= whole) {
      put(digits.data(), count);
      for (int n = count; n < whole; ++n) *p++ = '0';
    } else {
      put(digits.data(), whole);
      *p++ = '.';
      put(digits.data() + whole, count - whole);
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int n = 0; n < -exponent - 1; ++n) *p++ = '0';
    put(digits.data(), count);
  }
  to.append(text.data(), p);
}

std::string FormatNumber(double value, int precision) {
  std::string text;
  AppendNumber(text, value, precision);
  return text;
}

}  // namespace solvexa::calc
