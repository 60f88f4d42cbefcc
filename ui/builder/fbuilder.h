// The second step of the component builder: the subgroups of a new (or an
// edited) component and how many of each it holds. Up to eight subgroups are
// picked in the list of all 84; each gets a row with its number, name, main
// group, R and Q, and a count box with a spin button. The totals of R and Q
// follow the counts.
#pragma once

#include "database/component_store.h"
#include "platform/forms/forms.h"
#include "ui/builder/builder_model.h"
#include "ui/builder/builder_rules.h"

#include <QListWidget>
#include <QPushButton>

#include <array>
#include <optional>
#include <string>

namespace solvexa {

class fBuilder : public forms::Form {
  Q_OBJECT

 public:
  // Load: centre over mainWindow, clear the rows, fill List1, totals "0.".
  fBuilder(ComponentStore& store, const forms::Form& mainWindow, QWidget* parent = nullptr);

  // Recomputes TotalR and TotalQ from the filled rows and their counts.
  void UpdateRQ();
  // Puts subgroup index + 1 (List1 index `index`) into the first free row.
  void SelectSub(int index);
  // Empties row `row`; the rows behind it move up by one.
  void DeselectLoc(int row);

  // Opens the window on a stored component: its name, its rows, no Back
  // button, the title "Edit component". Next then stores the group text
  // into record `position`, or without a position into the first component
  // named `name`, instead of appending a new component. Call before showing.
  void OpenForEdit(const QString& name, const BuilderRows& rows,
                   std::optional<int> position = std::nullopt);
  // Edit mode: Next stores the group text into this record position.
  void SetEditPosition(int position);
  // The name of the component being built, as the name step took it.
  void SetComponentName(const QString& name);

  // The rows as they stand, with the counts their boxes show.
  [[nodiscard]] const BuilderRows& Rows() const { return rows_; }
  // How the window was last left: Next stored the component (kStored) or
  // the store refused it (kRefused); Cancel, a close by the window system,
  // and a window not yet left give kCancelled.
  [[nodiscard]] BuilderOutcome Outcome() const { return outcome_; }

 protected:
  void SystemClose() override;

 private:
  void CreateControls();
  void ConnectControls();
  [[nodiscard]] bool RowShown(int row) const;
  void EmptyRow(int row);
  void ShowRow(int row);
  void OnList1Click();
  void OnNumSubLostFocus(int row);
  void OnSpinUp(int row);
  void OnSpinDown(int row);
  void OnCancel();
  void OnBack();
  void OnNext();
  // Stores the group text; false when the store refused it.
  [[nodiscard]] bool StoreGroups(const std::string& groups);

  forms::Label* CompName = nullptr;
  forms::Label* TotalR = nullptr;
  forms::Label* TotalQ = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;
  QListWidget* List1 = nullptr;
  std::array<forms::Label*, kBuilderRows> SubNum{};
  std::array<forms::Label*, kBuilderRows> GroupName{};
  std::array<forms::Label*, kBuilderRows> MainNum{};
  std::array<forms::Label*, kBuilderRows> R{};
  std::array<forms::Label*, kBuilderRows> Q{};
  std::array<forms::TextBox*, kBuilderRows> NumSub{};
  std::array<forms::SpinButton*, kBuilderRows> Spin{};

  ComponentStore& store_;
  BuilderRows rows_;
  bool editing_ = false;
  std::optional<int> editPosition_;
  BuilderOutcome outcome_ = BuilderOutcome::kCancelled;
};

}  // namespace solvexa
