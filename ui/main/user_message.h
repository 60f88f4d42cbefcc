// A message for the user, as the main window's plain functions hand it to the
// window: the text with its own line separators, the title and the style of
// the message box.
#pragma once

#include <string>

#include "platform/forms/message_style.h"

namespace solvexa {

// The separator between the lines of the program's messages: LF then CR.
inline constexpr char kLineBreak[] = "\n\r";

struct UserMessage {
  std::string text;
  std::string title;
  // The program's error and notice boxes: exclamation icon, OK.
  forms::MessageStyle style = forms::MessageStyle::kExclamation;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace solvexa
