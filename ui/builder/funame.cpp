#include "ui/builder/funame.h"

#include "ui/builder/builder_rules.h"

namespace solvexa {

fUName::fUName(ComponentStore& store, const forms::Form& mainWindow, QWidget* parent)
    : forms::Form(parent), store_(store) {
  setObjectName("fUName");
  setWindowTitle("UNIFAC Component Builder - Step 1 of 2");
  SetOuterSize(4212, 1596);

  Frame1 = new QGroupBox("Enter name of new component", this);
  Frame1->setObjectName("Frame1");
  forms::Place(Frame1, 60, 60, 4092, 912);

  NewName = new forms::TextBox(Frame1);
  NewName->setObjectName("NewName");
  NewName->setMaxLength(kNameChars);
  NewName->SetFileCharactersOnly(true);
  forms::Place(NewName, 420, 360, 3192, 288);

  Command1 = new QPushButton("Cancel", this);
  Command1->setObjectName("Command1");
  forms::Place(Command1, 840, 1140, 1212, 372);

  Command2 = new QPushButton("Next   >>", this);
  Command2->setObjectName("Command2");
  forms::Place(Command2, 2220, 1140, 1212, 372);

  SetCancelButton(Command1);
  SetDefaultButton(Command2);
  setTabOrder(NewName, Command1);
  setTabOrder(Command1, Command2);
  NewName->setFocus();

  connect(Command1, &QPushButton::clicked, this, &fUName::OnCancel);
  connect(Command2, &QPushButton::clicked, this, &fUName::OnNext);

  DescribeControls();

  // Load: placement only; the window is not moved again.
  CentreOver(mainWindow);
}

void fUName::OnCancel() {
  Tag = "0";
  hide();
}

// No control box is offered; a close by the window system is a Cancel.
void fUName::SystemClose() { OnCancel(); }

void fUName::OnNext() {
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
  Tag = "1";
  hide();
}

}  // namespace solvexa
