// The compound library window: finds compounds of the library by name, CAS
// number or formula as the user types, previews the chosen one's subgroups
// with its formula and boiling point, and adds one or several of them to the
// component database, or a molecule typed as SMILES with the groups assigned
// to it. Every Add stores the components and their properties and saves the
// database at once. Opened modally from the main window and the database
// manager.
#pragma once

#include <QPushButton>
#include <QTreeWidget>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/component_properties.h"
#include "database/component_store.h"
#include "database/library.h"
#include "platform/forms/forms.h"

namespace solvexa {

// The groups assigned to a molecule: a group text, or the empty text and
// the reason the molecule was refused.
struct StructureGroups {
  std::string groups;
  std::string reason;
  int parts = 1;  // the molecules whose groups are summed (parts separated by ".")
};
using AssignGroups = std::function<StructureGroups(std::string_view smiles)>;

// Columns of the compound list.
inline constexpr int kLibraryNameColumn = 0;
inline constexpr int kLibraryFormulaColumn = 1;
inline constexpr int kLibraryCasColumn = 2;

class LibraryWindow : public forms::Form {
  Q_OBJECT

 public:
  // The load: centres over `owner` and lists every compound of `library`.
  // Without `assign` the SMILES box is disabled.
  LibraryWindow(ComponentStore& store, PropertiesStore& properties,
                std::filesystem::path databaseDirectory, std::span<const LibraryCompound> library,
                AssignGroups assign, const forms::Form& owner, QWidget* parent = nullptr);

  // The compound of a list entry.
  [[nodiscard]] const LibraryCompound& CompoundOf(const QTreeWidgetItem* item) const;

 protected:
  void SystemClose() override;

 private:
  void SearchChange();
  void CompoundListClick();
  void SmilesChange();
  void AddClick();
  void CloseClick();

  void FillList();
  // Asks for a name in the name step, starting from `offered`; the empty
  // text when the user cancels.
  [[nodiscard]] std::string AskName(const std::string& offered);
  // Stores one component under a name the user may have to give first; the
  // stored name, or the empty text when nothing was stored.
  [[nodiscard]] std::string Store(const std::string& name, const std::string& groups,
                                  const ComponentProperties& properties);
  [[nodiscard]] std::vector<const LibraryCompound*> ChosenCompounds() const;

  forms::TextBox* Search = nullptr;
  QTreeWidget* CompoundList = nullptr;
  forms::TextBox* Smiles = nullptr;
  forms::Label* Preview = nullptr;
  QPushButton* Add = nullptr;
  QPushButton* Close = nullptr;

  ComponentStore& store_;
  PropertiesStore& properties_;
  std::filesystem::path databaseDirectory_;
  std::span<const LibraryCompound> library_;
  AssignGroups assign_;
  const forms::Form& owner_;
  StructureGroups structure_;  // of the SMILES box's text
};

}  // namespace solvexa
