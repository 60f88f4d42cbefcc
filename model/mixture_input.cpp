/*
 * Brings mole fractions to a sum of 1 in two independent ways: one works in place on doubles, the
 * other returns replacement texts for the chosen boxes only.
 */
#include "model/mixture_input.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_conventions.h"

namespace solvexa {

bool NormaliseToUnitSum(std::span<double> fractions) {
  double sum = 0;
  for (const double x : fractions) sum += x;
  if (sum == 0) return false;
  if (std::isfinite(sum)) {
    for (double& x : fractions) x /= sum;
    return true;
  }
  // Two fractions of 1e308 overflow the plain sum; divided by the largest, each becomes 1, the
  // scaled sum is 2 and both end at 0.5.
  const double largest = *std::max_element(fractions.begin(), fractions.end());
  double scaledSum = 0;
  for (double& x : fractions) {
    x /= largest;
    scaledSum += x;
  }
  for (double& x : fractions) x /= scaledSum;
  return true;
}

std::vector<std::optional<std::string>> RewriteFractionsToUnitSum(
    std::span<const std::string> texts, std::span<const bool> chosen) {
  std::vector<std::optional<std::string>> written(texts.size());
  double sum = 0.0;
  for (const std::string& text : texts) sum += LeadingNumberOrZero(text);
  if (sum == 1.0) return written;
  if (sum != 0.0) {
    for (std::size_t r = 0; r < texts.size(); ++r) {
      if (chosen[r])
        written[r] = FormatMask(LeadingNumberOrZero(texts[r]) / sum, kMaskMoleFraction);
    }
    return written;
  }
  // The return at n = 0 keeps 1.0 / n from dividing by zero; with four chosen boxes each gets
  // 0.25.
  const auto n = static_cast<int>(std::count(chosen.begin(), chosen.end(), true));
  if (n == 0) return written;
  const std::string share = FormatMask(1.0 / n, kMaskMoleFraction);
  for (std::size_t r = 0; r < texts.size(); ++r) {
    if (chosen[r]) written[r] = share;
  }
  return written;
}

}  // namespace solvexa
