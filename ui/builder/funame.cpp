/*
 * Takes the new component's name and reports the user's choice through the tag: "0" ends the run,
 * "1" leads to the subgroup step. The store is only read here, to find names in use; fBuilder
 * appends the component later.
 */
#include "ui/builder/funame.h"

#include "ui/builder/builder_rules.h"

namespace solvexa {

fUName::fUName(ComponentStore& store, const forms::Form& mainWindow, QWidget* parent)
    : forms::Form(parent), store_(store) {
  setObjectName("fUName");
  setWindowTitle("UNIFAC Component Builder - Step 1 of 2");
  SetOuterSize(4212, 1596);

  auto* frame1 = new QGroupBox("Enter name of new component", this);
  frame1->setObjectName("Frame1");
  forms::Place(frame1, 60, 60, 4092, 912);

  NewName = forms::NewControl<forms::TextBox>(frame1, "NewName", 420, 360, 3192, 288);
  // QLineEdit also cuts text set by code to this length, so a name from OfferName is bound by it
  // too.
  NewName->setMaxLength(kNameChars);
  NewName->SetFileCharactersOnly(true);

  const CommandButtons buttons = AddCommandButtons("Next   >>", 840, 2220, 1140);
  forms::SetTabOrder({NewName, buttons.cancel, buttons.accept});
  NewName->setFocus();

  connect(buttons.cancel, &QPushButton::clicked, this, &fUName::OnCancel);
  connect(buttons.accept, &QPushButton::clicked, this, &fUName::OnNext);

  DescribeControls();
  NameControls({{QStringLiteral("NewName"), QStringLiteral("Name of the new component")}});

  // Load: placement only; the window is not moved again.
  CentreOver(mainWindow);
}

// Returned untrimmed: " Water " is checked as "Water" but keeps its spaces here until
// fBuilder::StoreGroups trims it.
QString fUName::Name() const { return NewName->text(); }

void fUName::OfferName(const QString& name) {
  NewName->setText(name);
  // With everything selected, the first typed character replaces the offered name.
  NewName->selectAll();
}

void fUName::OnCancel() { EndWithTag("0"); }

// No control box is offered; a close by the window system is a Cancel.
void fUName::SystemClose() { OnCancel(); }

void fUName::OnNext() {
  // A refused name returns before EndWithTag, leaving the typed text for correction.
  switch (CheckNewName(NewName->text().toStdString(), store_)) {
    case NameCheck::kBlank:
      forms::MsgBox("Component name cannot be blank", forms::MessageStyle::kInformation, "Error");
      return;
    case NameCheck::kInUse:
      forms::MsgBox("Component name is already in use", forms::MessageStyle::kInformation,
                    "Please note");
      return;
    case NameCheck::kAccepted:
      break;
  }
  EndWithTag("1");
}

}  // namespace solvexa
