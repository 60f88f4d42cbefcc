// The styles of the program's message boxes. Each value is the sum of a
// button set (0 OK, 4 Yes and No), an icon (48 exclamation, 64 information)
// and a default button (256 the second), as the forms runtime reads it. The
// header holds no Qt, so that the windows' plain functions can name a style.
#pragma once

namespace solvexa::forms {

enum class MessageStyle : int {
  kExclamation = 48,          // exclamation icon, OK
  kInformation = 64,          // information icon, OK
  kYesNoExclamationNo = 308,  // exclamation, Yes and No, No the default
};

}  // namespace solvexa::forms
