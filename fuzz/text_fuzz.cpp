// Fuzz harness: the leading-number reader, rounding to 16 bits, the display
// text and the three format masks. The number read must be what
// std::from_chars makes of the prefix the reader accepts (found here
// independently, by the written form of a leading number), sign included;
// each mask's text must read back to the value within the mask's rounding.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/text/text_conventions.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The accepted prefix in the form from_chars reads: spaces and a "+" left
// out; empty when the text does not start with a number.
std::string AcceptedPrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string prefix;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') prefix += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (Digit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    prefix += text[i];
  }
  if (!digits) return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exponent += '-';
      ++j;
    }
    if (j < text.size() && Digit(text[j])) {
      while (j < text.size() && Digit(text[j])) exponent += text[j++];
      prefix += exponent;
    }
  }
  return prefix;
}

// The largest difference between a value and what its text in `mask` reads
// back as: half a unit in the mask's last place, and a little for the
// reading itself.
double MaskTolerance(std::string_view mask, double back) {
  const double a = std::fabs(back);
  if (mask == solvexa::kMaskTotals) return 0.5e-4 + a * 1e-15;
  const int significant = mask == solvexa::kMaskMoleFraction ? 4 : 5;
  if (a == 0) return 0;
  const double unit = std::pow(10.0, std::floor(std::log10(a)) - (significant - 1));
  return 0.5 * unit * (1 + 1e-9) + a * 1e-15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<double> number = solvexa::LeadingNumber(text);
  if (number && !std::isfinite(*number)) std::abort();

  const std::string prefix = AcceptedPrefix(text);
  if (prefix.empty() || prefix == "-") {
    if (!number || *number != 0.0) std::abort();
  } else {
    double expected = 0;
    const auto [end, ec] = std::from_chars(prefix.data(), prefix.data() + prefix.size(), expected);
    if (ec == std::errc::result_out_of_range) {
      // Beyond the double range no value, below it 0 (sign kept or not).
      if (number && *number != 0.0) std::abort();
    } else if (ec != std::errc() || end != prefix.data() + prefix.size()) {
      std::abort();  // the prefix is a number by construction
    } else if (!number || *number != expected || std::signbit(*number) != std::signbit(expected)) {
      std::abort();
    }
  }
  const double value = number.value_or(0.0);

  if (const auto rounded = solvexa::RoundTo16(value)) {
    if (std::fabs(static_cast<double>(*rounded) - value) > 0.5) std::abort();
  } else if (std::fabs(value) < 32767.5) {
    std::abort();
  }
  for (std::string_view mask :
       {solvexa::kMaskTotals, solvexa::kMaskMoleFraction, solvexa::kMaskResult}) {
    const std::string formatted = solvexa::FormatMask(value, mask);
    if (formatted.empty()) std::abort();
    const std::optional<double> back = solvexa::LeadingNumber(formatted);
    if (!back) {
      // Only a value that rounds up past the largest double may fail to read back.
      if (std::fabs(value) < 1.79e308) std::abort();
    } else if (std::fabs(*back - value) > MaskTolerance(mask, *back)) {
      std::abort();
    }
  }
  const float single = static_cast<float>(value);
  if (std::isfinite(single)) {
    const std::string shown = solvexa::DisplayText(single);
    if (shown.empty()) std::abort();
  }
  return 0;
}
