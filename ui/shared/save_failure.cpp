#include "ui/shared/save_failure.h"

#include "platform/forms/forms.h"

namespace solvexa {

std::string SaveFailureText(const SaveReport& report) {
  return "The component database could not be saved.\n\r" + report.reason;
}

void ReportSaveFailure(const SaveReport& report) {
  forms::MsgBox(SaveFailureText(report), forms::MessageStyle::kExclamation, "Error");
}

}  // namespace solvexa
