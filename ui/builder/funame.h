// The first step of the component builder: the name of the new component,
// accepted when it is not blank and no stored component bears it.
#pragma once

#include "database/component_store.h"
#include "platform/forms/forms.h"

#include <QGroupBox>
#include <QPushButton>

namespace solvexa {

class fUName : public forms::Form {
  Q_OBJECT

 public:
  // Load: centre over mainWindow; the name box starts empty.
  fUName(ComponentStore& store, const forms::Form& mainWindow, QWidget* parent = nullptr);

  // The name as typed.
  [[nodiscard]] QString Name() const;
  // Offers `name` in the name box, selected, for the user to edit.
  void OfferName(const QString& name);

 protected:
  void SystemClose() override;

 private:
  void OnCancel();
  void OnNext();

  forms::TextBox* NewName = nullptr;

  const ComponentStore& store_;
};

}  // namespace solvexa
