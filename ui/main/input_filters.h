// The keystroke filters of the main window's temperature and mole-fraction
// boxes, and the row switch of its component lists, as functions of plain
// values. A filter sees the character code of one key press (Windows-1252)
// and the box's whole text before the key; it returns the code to let
// through, or 0 to drop the key. Neither looks at the caret or a selection.
#pragma once

#include <string_view>

namespace solvexa {

inline constexpr int kKeyBackspace = 8;

// Indices of the temperature unit list.
inline constexpr int kUnitKelvin = 0;
inline constexpr int kUnitCelsius = 1;
inline constexpr int kUnitFahrenheit = 2;
inline constexpr int kUnitRankine = 3;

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
