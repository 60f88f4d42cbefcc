// The keystroke filters of the main window's temperature and mole-fraction
// boxes, and the row switch of its component lists, as functions of plain
// values. A filter sees the character code of one key press (Windows-1252)
// and the box's whole text before the key; it returns the code to let
// through, or 0 to drop the key. Neither looks at the caret or a selection.
#pragma once

#include <string_view>

#include "model/mixture_input.h"
#include "platform/text/key_codes.h"

namespace solvexa {

// Indices of the temperature unit list, in the order of TemperatureUnit.
inline constexpr int kUnitKelvin = static_cast<int>(TemperatureUnit::kKelvin);
inline constexpr int kUnitCelsius = static_cast<int>(TemperatureUnit::kCelsius);
inline constexpr int kUnitFahrenheit = static_cast<int>(TemperatureUnit::kFahrenheit);
inline constexpr int kUnitRankine = static_cast<int>(TemperatureUnit::kRankine);

// Digits and Backspace always; "-" only into an empty box while the unit is
// °C or °F; "." while the text holds none; nothing else.
[[nodiscard]] int FilterTempKey(int code, std::string_view textBefore, int unitIndex);

// Digits and Backspace always; "." while the text holds none of ".", "e",
// "E"; "e"/"E" while it holds neither; "-" right after an "e"/"E" at the end;
// nothing else.
[[nodiscard]] int FilterMoleFractKey(int code, std::string_view textBefore);

// A row is chosen exactly when its list selects a component (index >= 1).
enum class RowState { kEmpty, kChosen };
[[nodiscard]] RowState RowStateFor(int selectedIndex);

}  // namespace solvexa
