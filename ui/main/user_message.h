// A message for the user, as the main window's plain functions hand it to the
// window: the text with its own line separators, the title and the style of
// the message box.
#pragma once

#include <string>

namespace solvexa {

struct UserMessage {
  std::string text;
  std::string title;
  int style = 0;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace solvexa
