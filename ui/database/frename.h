// The rename dialog of the database manager: shows the previous name, takes
// the new one and reports through Tag which button ended it ("0" Cancel,
// "1" Next). It checks nothing; the caller stores the name.
#pragma once

#include <QGroupBox>
#include <QPushButton>

#include "platform/forms/forms.h"

namespace solvexa {

class fRename : public forms::Form {
  Q_OBJECT

 public:
  // The load: centres over the database manager.
  explicit fRename(const forms::Form& databaseWindow, QWidget* parent = nullptr);

  // The name shown as the previous one.
  void SetOldName(const QString& name);
  // The new name as typed.
  [[nodiscard]] QString NewNameText() const;

 protected:
  // A close by the window system counts as Cancel.
  void SystemClose() override;

 private:
  void Command1Click();
  void Command2Click();

  forms::Label* OldName = nullptr;
  forms::TextBox* NewName = nullptr;
};

}  // namespace solvexa
