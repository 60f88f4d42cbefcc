#include "ui/shared/save_failure.h"

#include "platform/forms/forms.h"

namespace solvexa {

std::string SaveFailureText(const Status& status) {
  return "The component database could not be saved.\n\r" + status.message();
}

void ReportSaveFailure(const Status& status) {
  forms::MsgBox(SaveFailureText(status), forms::MessageStyle::kExclamation, "Error");
}

}  // namespace solvexa
