#include "ui/builder/builder_protocol.h"

#include "ui/builder/builder_rules.h"
#include "ui/builder/fbuilder.h"
#include "ui/builder/funame.h"

#include <memory>

namespace solvexa {

BuilderOutcome RunComponentBuilder(ComponentStore& store, const forms::Form& mainWindow,
                                   const BuilderCompletion& completion, QWidget* owner) {
  // Both steps are loaded now and stay loaded, hidden between showings, so
  // that Back finds the typed name and Next the chosen rows again.
  auto nameStep = std::make_unique<fUName>(store, mainWindow, owner);
  auto subgroupStep = std::make_unique<fBuilder>(store, mainWindow, owner);

  nameStep->Tag = "-1";
  bool showName = true;
  BuilderOutcome outcome = BuilderOutcome::kCancelled;
  while (true) {
    if (showName) {
      subgroupStep->Tag = "-1";
      nameStep->ShowModal();
    }
    const BuilderStep next = NextBuilderStep(nameStep->TagNumber(), subgroupStep->TagNumber());
    if (next == BuilderStep::kEnd) {
      // Ended in the name step: cancelled; in the subgroup step: as it was left.
      if (!showName) outcome = subgroupStep->Outcome();
      break;
    }
    if (next == BuilderStep::kNameStep) {
      showName = true;
      continue;
    }
    nameStep->Tag = "-1";
    subgroupStep->SetComponentName(nameStep->Name());
    subgroupStep->ShowModal();
    showName = false;
  }

  if (completion) completion(outcome);
  // Unload: the windows are destroyed here, after the caller's completion work.
  return outcome;
}

BuilderOutcome RunComponentBuilder(ComponentStore& store, const forms::Form& mainWindow,
                                   const std::function<void()>& completion, QWidget* owner) {
  BuilderCompletion told;
  if (completion) told = [&completion](BuilderOutcome /*outcome*/) { completion(); };
  return RunComponentBuilder(store, mainWindow, told, owner);
}

BuilderOutcome EditComponentGroups(ComponentStore& store, const forms::Form& mainWindow,
                                   int position, std::string_view groups, QWidget* owner) {
  auto builder = std::make_unique<fBuilder>(store, mainWindow, owner);
  builder->OpenForEdit(QString::fromStdString(store.GetComponentName(position)),
                       RowsOfGroupText(groups), position);
  builder->ShowModal();
  return builder->Outcome();
}

}  // namespace solvexa
