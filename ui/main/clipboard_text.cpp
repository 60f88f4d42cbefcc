#include "ui/main/clipboard_text.h"

namespace solvexa {

std::string ClipboardTextOf(std::span<const ClipboardRow> rows) {
  std::string text;
  for (const ClipboardRow& row : rows) {
    if (!row.chosen) continue;
    text += row.name;
    text += '\t';
    text += row.fraction;
    text += '\t';
    text += row.result;
    text += "\n\r";  // LF then CR, the line end the program has always written
  }
  return text;
}

}  // namespace solvexa
