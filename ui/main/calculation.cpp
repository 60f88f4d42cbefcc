#include "ui/main/calculation.h"

#include <algorithm>
#include <vector>

#include "database/groupspec.h"
#include "database/mixture.h"
#include "model/mixture_input.h"
#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"

namespace solvexa {

namespace {

// The floor of a mole fraction handed to the model, and its text.
constexpr double kFractionFloor = 1e-100;
constexpr char kFractionFloorText[] = "1.000E-100";

UserMessage ErrorMessage(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) text += kLineBreak;
    text += line;
  }
  return UserMessage{text, "Error", forms::MessageStyle::kExclamation};
}

}  // namespace

// The texts of the messages are the program's own, spelling included
// ("abosolute", "more then once"): users and their notes know them so.
UserMessage TemperatureMessage() {
  return ErrorMessage(
      {"Error in temperature input.", "Temperature must be above", "abosolute zero."});
}

UserMessage DuplicateComponentMessage() {
  return ErrorMessage(
      {"Error in component input.", "Components can not be selected", "more then once"});
}

UserMessage CalculationFailedMessage() {
  return ErrorMessage({"Error in calculation.", "The activity coefficients can not",
                       "be calculated for this mixture."});
}

UserMessage ComponentDataMessage(std::string_view trimmedName) {
  const std::string second = "The subgroups of " + std::string(trimmedName);
  return ErrorMessage({"Error in component data.", second, "can not be read."});
}

UserMessage MoleFractionRangeMessage() {
  return ErrorMessage(
      {"Error in mole fraction input.", "A mole fraction is too large", "to be read as a number."});
}

std::array<std::optional<std::string>, kMainRows> NormaliseMoleFractions(
    const std::array<std::string, kMainRows>& fractionTexts,
    const std::array<bool, kMainRows>& chosen) {
  const std::vector<std::optional<std::string>> rewritten =
      RewriteFractionsToUnitSum(fractionTexts, chosen);
  std::array<std::optional<std::string>, kMainRows> written{};
  std::copy(rewritten.begin(), rewritten.end(), written.begin());
  return written;
}

GroupMatrixResult BuildGroupCountMatrix(const std::array<std::string, kMainRows>& groupTexts,
                                        int components) {
  return MatrixOfGroupTexts(
      std::span<const std::string>(groupTexts)
          .first(static_cast<std::size_t>(std::clamp(components, 0, kMainRows))));
}

CalculationOutcome RunCalculation(const CalculationInput& input, const ComponentStore& store) {
  CalculationOutcome out;

  // A temperature that cannot be read as a number is refused like one at or
  // below absolute zero: reading it as 0 would run at 0 °C or 0 °F unasked.
  const std::optional<double> kelvin = TemperatureKelvin(input.temperatureText, input.unitIndex);
  if (!kelvin || !(*kelvin > 0.0)) {
    out.message = TemperatureMessage();
    out.focus = FocusTarget::kTemp;
    out.selectTemp = true;
    return out;
  }

  std::array<bool, kMainRows> chosen{};
  int nc = 0;
  for (int r = 0; r < kMainRows; ++r) {
    chosen[r] = input.rows[r].position != 0;
    nc += chosen[r] ? 1 : 0;
  }
  if (nc == 0) return out;
  if (nc == 1) {
    for (int r = 0; r < kMainRows; ++r) {
      if (chosen[r]) {
        out.fractionTexts[r] = "1";
        out.resultTexts[r] = "1";
      }
    }
    return out;
  }
  for (int l = 0; l < kMainRows; ++l) {
    if (!chosen[l]) continue;
    for (int m = l + 1; m < kMainRows; ++m) {
      if (input.rows[m].position == input.rows[l].position) {
        out.message = DuplicateComponentMessage();
        out.focus = FocusTarget::kComponent;
        out.focusRow = m;
        return out;
      }
    }
  }

  // Every box must hold a number the program can represent before any is
  // rewritten: the boxes have no length limit, so "1e999" can be typed.
  std::array<std::string, kMainRows> fractionTexts;
  for (int r = 0; r < kMainRows; ++r) {
    fractionTexts[r] = input.rows[r].fractionText;
    if (!LeadingNumber(fractionTexts[r]).has_value()) {
      out.message = MoleFractionRangeMessage();
      out.focus = FocusTarget::kMoleFract;
      out.focusRow = r;
      return out;
    }
  }

  out.fractionTexts = NormaliseMoleFractions(fractionTexts, chosen);
  for (int r = 0; r < kMainRows; ++r) {
    if (out.fractionTexts[r]) fractionTexts[r] = *out.fractionTexts[r];
  }

  // The chosen rows in ascending order are the model's components 1..nc.
  std::array<int, kMainRows> rowOf{};
  std::array<std::string, kMainRows> groupTexts;
  {
    int i = 0;
    for (int r = 0; r < kMainRows; ++r) {
      if (!chosen[r]) continue;
      rowOf[i] = r;
      groupTexts[i] = store.GetComponentGroups(input.rows[r].position);
      ++i;
    }
  }
  const GroupMatrixResult groups = BuildGroupCountMatrix(groupTexts, nc);

  // The mole fractions at their four significant digits, as the boxes show them.
  std::vector<double> x(static_cast<std::size_t>(nc));
  for (int i = 0; i < nc; ++i) {
    const int r = rowOf[i];
    x[i] = LeadingNumberOrZero(fractionTexts[r]);
    if (x[i] < kFractionFloor) {
      x[i] = kFractionFloor;
      out.fractionTexts[r] = kFractionFloorText;
    }
  }

  if (!groups.ok()) {
    const int r = rowOf[groups.badComponent];
    out.message = ComponentDataMessage(TrimCopy(store.GetComponentName(input.rows[r].position)));
    return out;
  }

  const double temperatureK = *kelvin;
  std::vector<double> gamma(static_cast<std::size_t>(nc), 0.0);
  if (!UnifacGamma(*input.parameters, groups.matrix, x, temperatureK, gamma)) {
    out.message = CalculationFailedMessage();
    return out;
  }
  out.missingPairs = MissingPairs(*input.parameters, groups.matrix);
  for (int i = 0; i < nc; ++i) out.resultTexts[rowOf[i]] = FormatMask(gamma[i], kMaskResult);
  return out;
}

std::string ParameterStatusText(const ParameterSet& parameters,
                                const std::vector<MainGroupPair>& missing) {
  std::string text;
  if (parameters.name != StandardParameters().name) text = parameters.name;
  if (!missing.empty()) text += text.empty() ? "\u26a0 not reliable" : " \u26a0 not reliable";
  return text;
}

}  // namespace solvexa
