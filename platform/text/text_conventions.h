// Text and number conventions shared by the whole program: reading the
// leading number of a text, the display texts of numbers, trimming, rounding
// to 16 bits and the three format masks of the calculator ("0.####",
// "0.000E-00#" and "   0.0000E-00#"). Standard C++ only; texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solvexa {

// The number at the start of `text`: leading spaces skipped, then an optional
// sign, digits with at most one decimal point, and an optional exponent
// ("E" or "e", optional sign, digits). Anything after that is ignored, and a
// text that does not start with a number reads as 0 ("", "abc", ",5", "."
// and "-" all give 0; "1e" and "1e-" give 1; ".5" gives 0.5).
// Returns std::nullopt when the number lies outside the double range
// (for example "1e999"); a value too small to represent reads as 0.
[[nodiscard]] std::optional<double> LeadingNumber(std::string_view text);

// LeadingNumber for callers that have already ruled out the out-of-range
// case or accept 0 for it.
[[nodiscard]] double LeadingNumberOrZero(std::string_view text);

// Whole number to text: digits, with "-" in front when negative ("17", "-3").
[[nodiscard]] std::string WholeNumberText(long long value);

// Display text of a number: a leading space when not negative, "-" when
// negative, no zero before the decimal point, trailing zeros dropped.
// Single precision shows at most 7 significant digits (" .9011", " 1.4",
// " 0", "-.5", " 17"). After rounding to 7 significant digits, magnitudes
// from .0001 up to 9999999 are written in plain digits; anything larger or
// smaller uses the exponent form with a signed exponent of at least two
// digits (" 1E+07", " 1.5E-05"). Infinities and NaN give " Inf", "-Inf", " NaN".
[[nodiscard]] std::string DisplayText(float value);
[[nodiscard]] std::string DisplayText(int value);  // " 17", "-3"

// Removes leading and trailing spaces (only the space character).
[[nodiscard]] std::string_view Trim(std::string_view text);
[[nodiscard]] std::string TrimCopy(std::string_view text);

// Rounds to the nearest 16-bit signed integer, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). std::nullopt when the rounded value lies
// outside -32768..32767 or the value is not finite.
[[nodiscard]] std::optional<std::int16_t> RoundTo16(double value);

// Format masks. Each returns the text of `value` in its mask:
//   FormatMask(5.84859991, "0.####")          -> "5.8486";  0 -> "0."; 3 -> "3."
//   FormatMask(0.5, "0.000E-00#")             -> "5.000E-01"; 1e-100 -> "1.000E-100"
//   FormatMask(1.10371, "   0.0000E-00#")     -> "   1.1037E00"; 1e100 -> "   1.0000E100"
// The digits are the exact binary value rounded to nearest, ties to even, as
// printf rounds (9.99995 in "   0.0000E-00#" carries to "   1.0000E01"); a
// negative value gets "-" in front of its first digit. The exponent has at
// least two digits and a "-" only when negative. Any other mask, and a value
// that is not finite, gives the empty text.
[[nodiscard]] std::string FormatMask(double value, std::string_view mask);

inline constexpr std::string_view kMaskTotals = "0.####";
inline constexpr std::string_view kMaskMoleFraction = "0.000E-00#";
inline constexpr std::string_view kMaskResult = "   0.0000E-00#";

}  // namespace solvexa
