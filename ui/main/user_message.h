// A message for the user, as the main window's plain functions hand it to the
// window: the text with its own line separators, the title and the style of
// the message box.
#pragma once

#include <string>

namespace solvexa {

// The style of the program's error and notice boxes (exclamation icon, OK),
// and the separator between their lines: LF then CR.
inline constexpr int kStyleExclamation = 48;
inline constexpr char kLineBreak[] = "\n\r";

struct UserMessage {
  std::string text;
  std::string title;
  int style = 0;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace solvexa
