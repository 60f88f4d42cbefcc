/*
 * Passes digits and Backspace first, then tests the few other accepted characters against the text
 * already in the box, so nothing is remembered between keys.
 */
#include "ui/main/input_filters.h"

namespace solvexa {

namespace {

bool IsDigit(int code) { return code >= '0' && code <= '9'; }

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

}  // namespace

int FilterTempKey(int code, std::string_view textBefore, int unitIndex) {
  if (IsDigit(code) || code == kKeyBackspace) return code;
  if (code == '-') {
    const TemperatureUnit unit = TemperatureUnitAt(unitIndex);
    const bool signedUnit =
        unit == TemperatureUnit::kCelsius || unit == TemperatureUnit::kFahrenheit;
    return textBefore.empty() && signedUnit ? code : 0;
  }
  if (code == '.') return Contains(textBefore, '.') ? 0 : code;
  return 0;
}

int FilterMoleFractKey(int code, std::string_view textBefore) {
  if (IsDigit(code) || code == kKeyBackspace) return code;
  const bool hasExponent = Contains(textBefore, 'e') || Contains(textBefore, 'E');
  // With "1e" in the box a point is dropped, since an exponent takes none; "1.5" still accepts an
  // "e".
  if (code == '.') return Contains(textBefore, '.') || hasExponent ? 0 : code;
  if (code == 'e' || code == 'E') return hasExponent ? 0 : code;
  if (code == '-') {
    const bool afterExponent =
        !textBefore.empty() && (textBefore.back() == 'e' || textBefore.back() == 'E');
    // "1e" lets the sign through, "1e-" does not, because its last character is no longer the
    // letter.
    return afterExponent ? code : 0;
  }
  return 0;
}

// Index 0 and -1, a list without selection, both count as empty.
RowState RowStateFor(int selectedIndex) {
  return selectedIndex >= 1 ? RowState::kChosen : RowState::kEmpty;
}

}  // namespace solvexa
