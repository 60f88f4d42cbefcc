// The database manager: lists the components of the store, previews the
// selected one's subgroups and adds, edits, renames, deletes, reorders and
// resets components. Every change goes to the store at once; Exit writes the
// store to the database file.
#pragma once

#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <filesystem>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "platform/forms/forms.h"

namespace solvexa {

class fDatabase : public forms::Form {
  Q_OBJECT

 public:
  // The load: centres over `mainWindow`, fills the list, selects entry 0 or,
  // on an empty store, disables the record buttons. The components'
  // properties follow every rename, edit, delete and reset.
  fDatabase(ComponentStore& store, PropertiesStore& properties,
            std::filesystem::path databaseDirectory, const forms::Form& mainWindow,
            QWidget* parent = nullptr);

  // Refills the list with the padded names of the store, in order; no entry
  // is selected afterwards.
  void UpdateDBList();

  // The preview text of record `position` (see PreviewText in preview.h).
  void sPreview(int position, QString& text) const;

 protected:
  // A close by the window system counts as Exit: the database is saved.
  void SystemClose() override;

 private:
  void ComponentListClick();
  void AddClick();
  void EditClick();
  void RenameClick();
  void DeleteClick();
  void MoveUpClick();
  void MoveDownClick();
  void ResetClick();
  void LibraryClick();
  void ExitClick();

  void DisableRecordButtons();
  [[nodiscard]] int SelectedEntry() const;  // -1 when none
  void SelectEntry(int entry);

  QListWidget* ComponentList = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Edit = nullptr;
  QPushButton* Rename = nullptr;
  QPushButton* Delete = nullptr;
  QPushButton* MoveUp = nullptr;
  QPushButton* MoveDown = nullptr;
  QPushButton* Reset = nullptr;
  QPushButton* Library = nullptr;
  forms::Label* Preview = nullptr;
  QPushButton* Exit = nullptr;

  ComponentStore& store_;
  PropertiesStore& properties_;
  std::filesystem::path databaseDirectory_;
  const forms::Form& mainWindow_;
};

}  // namespace solvexa
