#include "ui/builder/builder_protocol.h"

#include "ui/builder/builder_rules.h"
#include "ui/builder/fbuilder.h"
#include "ui/builder/funame.h"

#include <memory>

namespace solvexa {

void RunComponentBuilder(ComponentStore& store, const forms::Form& mainWindow,
                         const std::function<void()>& completion, QWidget* owner) {
  // Both steps are loaded now and stay loaded, hidden between showings, so
  // that Back finds the typed name and Next the chosen rows again.
  auto nameStep = std::make_unique<fUName>(store, mainWindow, owner);
  auto subgroupStep = std::make_unique<fBuilder>(store, mainWindow, owner);

  nameStep->Tag = "-1";
  bool showName = true;
  while (true) {
    if (showName) {
      subgroupStep->Tag = "-1";
      nameStep->ShowModal();
    }
    const BuilderStep next = NextBuilderStep(nameStep->TagNumber(), subgroupStep->TagNumber());
    if (next == BuilderStep::kEnd) break;
    if (next == BuilderStep::kNameStep) {
      showName = true;
      continue;
    }
    nameStep->Tag = "-1";
    subgroupStep->CompName->SetCaption(nameStep->NewName->text());
    subgroupStep->ShowModal();
    showName = false;
  }

  if (completion) completion();
  // Unload: the windows are destroyed here, after the caller's completion work.
}

}  // namespace solvexa
