#include "ui/database/frename.h"

#include "database/component_store.h"

namespace solvexa {

fRename::fRename(const forms::Form& databaseWindow, QWidget* parent) : forms::Form(parent) {
  setObjectName("fRename");
  setWindowTitle("Rename UNIFAC Component");
  SetOuterSize(4212, 2040);

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  forms::Place(Frame1, 60, 60, 4092, 1332);

  Label2 = new forms::Label("Previous Name:", Frame1);
  Label2->setObjectName("Label2");
  forms::Place(Label2, 180, 360, 1272, 252);

  OldName = new forms::Label(Frame1);
  OldName->setObjectName("OldName");
  OldName->setFont(forms::MakeFont("MS Sans Serif", 7.8, true));
  forms::Place(OldName, 1560, 360, 2292, 252);

  Label1 = new forms::Label("New Name:", Frame1);
  Label1->setObjectName("Label1");
  forms::Place(Label1, 180, 840, 1212, 192);

  NewName = new forms::TextBox(Frame1);
  NewName->setObjectName("NewName");
  NewName->setMaxLength(kNameChars);
  NewName->SetFileCharactersOnly(true);
  forms::Place(NewName, 1560, 780, 2292, 288);

  Command1 = new QPushButton("Cancel", this);
  Command1->setObjectName("Command1");
  forms::Place(Command1, 780, 1560, 1212, 372);

  Command2 = new QPushButton("Next   >>", this);
  Command2->setObjectName("Command2");
  forms::Place(Command2, 2160, 1560, 1212, 372);

  SetCancelButton(Command1);
  SetDefaultButton(Command2);
  QWidget::setTabOrder(NewName, Command1);
  QWidget::setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, &fRename::Command1Click);
  connect(Command2, &QPushButton::clicked, this, &fRename::Command2Click);

  DescribeControls();

  // Load.
  CentreOver(databaseWindow);
  NewName->setFocus();
}

void fRename::Command1Click() {
  Tag = "0";
  hide();
}

void fRename::Command2Click() {
  Tag = "1";
  hide();
}

void fRename::SystemClose() { Command1Click(); }

}  // namespace solvexa
