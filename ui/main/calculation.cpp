#include "ui/main/calculation.h"

#include <vector>

#include "database/groupspec.h"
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
  return UserMessage{text, "Error", kStyleExclamation};
}

}  // namespace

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

std::optional<double> TemperatureKelvin(std::string_view temperatureText, int unitIndex) {
  const std::optional<double> read = LeadingNumber(temperatureText);
  if (!read) return std::nullopt;
  const double t = *read;
  switch (unitIndex) {
    case 1:
      return t + 273.15;  // °C
    case 2:
      return (t - 32.0) / 1.8 + 273.15;  // °F
    case 3:
      return t / 1.8;  // °R
    default:
      return t;  // K, and any other index
  }
}

std::array<std::optional<std::string>, kMainRows> NormaliseMoleFractions(
    const std::array<std::string, kMainRows>& fractionTexts,
    const std::array<bool, kMainRows>& chosen) {
  std::array<std::optional<std::string>, kMainRows> written{};
  double sum = 0.0;
  for (const std::string& text : fractionTexts) sum += LeadingNumberOrZero(text);
  if (sum == 1.0) return written;
  if (sum != 0.0) {
    for (int r = 0; r < kMainRows; ++r) {
      if (chosen[r]) {
        written[r] = FormatMask(LeadingNumberOrZero(fractionTexts[r]) / sum, kMaskMoleFraction);
      }
    }
    return written;
  }
  int n = 0;
  for (bool c : chosen) n += c ? 1 : 0;
  if (n == 0) return written;
  const std::string share = FormatMask(1.0 / n, kMaskMoleFraction);
  for (int r = 0; r < kMainRows; ++r) {
    if (chosen[r]) written[r] = share;
  }
  return written;
}

std::optional<GroupCountMatrix> BuildGroupCountMatrix(
    const std::array<std::string, kMainRows>& groupTexts, int components, int& badComponent) {
  badComponent = -1;
  std::vector<ParsedGroupSpec> parsed;
  std::array<bool, kSubgroupCount + 1> present{};
  for (int i = 0; i < components; ++i) {
    parsed.push_back(ReadGroupSpec(groupTexts[i]));
    const ParsedGroupSpec& groups = parsed.back();
    bool readable = groups.errorFlag == 0;
    // A column left at subgroup 0 was not reached by the parse and is no pair.
    for (const GroupPair& pair : groups.columns) {
      if (pair.subgroup < 0 || pair.subgroup > kSubgroupCount) readable = false;
    }
    if (!readable) {
      badComponent = i;
      return std::nullopt;
    }
    for (const GroupPair& pair : groups.columns) {
      if (pair.subgroup != 0) present[pair.subgroup] = true;
    }
  }
  std::vector<int> columnSubgroups;
  for (int s = 1; s <= kSubgroupCount; ++s) {
    if (present[s]) columnSubgroups.push_back(s);
  }
  const int ng = static_cast<int>(columnSubgroups.size());
  GroupCountMatrix matrix(components, ng);
  for (int c = 1; c <= ng; ++c) matrix(0, c) = static_cast<std::int16_t>(columnSubgroups[c - 1]);
  for (int i = 1; i <= components; ++i) {
    for (int c = 1; c <= ng; ++c) {
      for (const GroupPair& pair : parsed[i - 1].columns) {
        if (pair.subgroup == matrix(0, c)) matrix(i, c) = pair.count;  // the last pair wins
      }
    }
  }
  return matrix;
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
  int badComponent = -1;
  std::optional<GroupCountMatrix> matrix = BuildGroupCountMatrix(groupTexts, nc, badComponent);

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

  if (!matrix) {
    const int r = rowOf[badComponent];
    out.message = ComponentDataMessage(TrimCopy(store.GetComponentName(input.rows[r].position)));
    return out;
  }

  const double temperatureK = *kelvin;
  std::vector<double> gamma(static_cast<std::size_t>(nc), 0.0);
  if (!UnifacGamma(*matrix, x, temperatureK, gamma)) {
    out.message = CalculationFailedMessage();
    return out;
  }
  for (int i = 0; i < nc; ++i) out.resultTexts[rowOf[i]] = FormatMask(gamma[i], kMaskResult);
  return out;
}

}  // namespace solvexa
