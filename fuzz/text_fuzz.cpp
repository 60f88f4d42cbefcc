// Fuzz harness: the leading-number reader, rounding to 16 bits, the display
// text and the three format masks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/text_conventions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::optional<double> number = solvexa::LeadingNumber(text);
  if (number && !std::isfinite(*number)) std::abort();
  const double value = number.value_or(0.0);

  if (const auto rounded = solvexa::RoundTo16(value)) {
    if (std::fabs(static_cast<double>(*rounded) - value) > 0.5) std::abort();
  }
  for (std::string_view mask :
       {solvexa::kMaskTotals, solvexa::kMaskMoleFraction, solvexa::kMaskResult}) {
    const std::string formatted = solvexa::FormatMask(value, mask);
    if (formatted.empty()) std::abort();
    // What a mask writes reads back as a number close to the value.
    const double back = solvexa::LeadingNumberOrZero(formatted);
    if (mask != solvexa::kMaskTotals && value != 0.0 &&
        std::fabs(back - value) > std::fabs(value) * 1e-3) {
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
