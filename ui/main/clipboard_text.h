// The text that the Clipboard command puts on the clipboard: one line per
// chosen row, in row order, each the padded 20-character component name, a
// tab, the mole-fraction text, a tab, the result text, then LF and CR (in
// that order, after the last line too).
#pragma once

#include <span>
#include <string>

namespace solvexa {

struct ClipboardRow {
  bool chosen = false;   // the row's mole-fraction box is enabled
  std::string name;      // GetComponentName of the row's component, padding kept
  std::string fraction;  // the box's text as shown
  std::string result;    // the result label's caption as shown
};

[[nodiscard]] std::string ClipboardTextOf(std::span<const ClipboardRow> rows);

}  // namespace solvexa
