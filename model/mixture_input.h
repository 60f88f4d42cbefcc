// How a mixture is set up for the model, in one place for the window program
// and the calculator: the two ways the mole fractions are made to sum to 1.
// (The temperature in kelvin from its unit: model/units.h.)
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/units.h"

namespace solvexa {

// The calculator's rule: divides every fraction by their sum in double
// precision. Fractions near the top of the double range whose plain sum
// overflows are first scaled by the largest one, so that none turns into 0
// by a division by infinity. False, changing nothing, when the fractions sum
// to 0. The fractions are not negative.
[[nodiscard]] bool NormaliseToUnitSum(std::span<double> fractions);

// The main window's rule, over the texts of its mole-fraction boxes: when
// the leading numbers of all boxes add up to exactly 1 nothing changes;
// otherwise each chosen box gets its number divided by the sum, or
// 1 / (chosen boxes) when the sum is 0, written with the four-digit mask
// "0.000E-00#". Boxes not chosen are never written. The result has one entry
// per box, set for the boxes to rewrite. Every text must hold a readable
// number (LeadingNumber not nullopt); `chosen` has as many entries as `texts`.
[[nodiscard]] std::vector<std::optional<std::string>> RewriteFractionsToUnitSum(
    std::span<const std::string> texts, std::span<const bool> chosen);

}  // namespace solvexa
