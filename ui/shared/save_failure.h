// The message the user sees when the component database could not be
// written: the store keeps every change in memory, so the next save may
// still succeed.
#pragma once

#include "database/database_file.h"

namespace solvexa {

// Shows the "Error" message box, exclamation icon, OK:
// "The component database could not be saved." LF CR and the status's message.
void ReportSaveFailure(const Status& status);

// The text of that message.
[[nodiscard]] std::string SaveFailureText(const Status& status);

}  // namespace solvexa
