// The message the user sees when the component database could not be
// written: the store keeps every change in memory, so the next save may
// still succeed.
#pragma once

#include "database/database_file.h"

namespace solvexa {

// Shows the "Error" message box, exclamation icon, OK:
// "The component database could not be saved." LF CR and the report's reason.
void ReportSaveFailure(const SaveReport& report);

// The text of that message.
[[nodiscard]] std::string SaveFailureText(const SaveReport& report);

}  // namespace solvexa
