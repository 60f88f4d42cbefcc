/*
 * Shows a component's old name and lets the user type a new one. The caller sets the old name,
 * runs the dialog modally, then reads the tag and, when it is 1, the typed text, so the dialog
 * object must outlive its modal run. Closing the window takes the same path as Cancel and leaves
 * the tag "0".
 */
#include "ui/database/frename.h"

#include "database/component_store.h"

namespace solvexa {

fRename::fRename(const forms::Form& databaseWindow, QWidget* parent) : forms::Form(parent) {
  setObjectName("fRename");
  setWindowTitle("Rename UNIFAC Component");
  SetOuterSize(4212, 2040);

  auto* frame1 = forms::NewControl<QGroupBox>(this, "Frame1", 60, 60, 4092, 1332);
  forms::NewLabel(frame1, "Label2", "Previous Name:", 180, 360, 1272, 252);
  OldName = forms::NewLabel(frame1, "OldName", "", 1560, 360, 2292, 252);
  OldName->setFont(forms::MakeFont("MS Sans Serif", 7.8, true));
  forms::NewLabel(frame1, "Label1", "New Name:", 180, 840, 1212, 192);

  NewName = forms::NewControl<forms::TextBox>(frame1, "NewName", 1560, 780, 2292, 288);
  // Length and characters are limited while typing, since neither button handler checks the text.
  NewName->setMaxLength(kNameChars);
  NewName->SetFileCharactersOnly(true);

  const CommandButtons buttons = AddCommandButtons("Next   >>", 780, 2160, 1560);
  forms::SetTabOrder({NewName, buttons.cancel, buttons.accept});
  connect(buttons.cancel, &QPushButton::clicked, this, &fRename::Command1Click);
  connect(buttons.accept, &QPushButton::clicked, this, &fRename::Command2Click);

  DescribeControls();
  NameControls({{QStringLiteral("NewName"), QStringLiteral("New name of the component")}});

  // Load.
  CentreOver(databaseWindow);
  NewName->setFocus();
}

void fRename::SetOldName(const QString& name) { OldName->SetCaption(name); }

QString fRename::NewNameText() const { return NewName->text(); }

void fRename::Command1Click() { EndWithTag("0"); }

void fRename::Command2Click() { EndWithTag("1"); }

void fRename::SystemClose() { Command1Click(); }

}  // namespace solvexa
