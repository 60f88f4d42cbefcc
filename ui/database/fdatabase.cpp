/*
 * Fills a list box from the component store and runs commands on the selected record. List entry i
 * stands for record i + 1, and the handlers convert between the two before they call the store. A
 * change goes to the store first; the list is then patched or rebuilt with its signals blocked,
 * and SelectEntry restores a selection and refreshes the preview. Edit, Rename and Delete take the
 * record's properties key before the change, because the properties are found by the old key
 * afterwards. Leaving the window saves both stores.
 */
#include "ui/database/fdatabase.h"

#include <QColor>

#include <memory>
#include <string>
#include <utility>

#include "database/database_file.h"
#include "database/groupspec.h"
#include "database/library.h"
#include "platform/text/text_conventions.h"
#include "ui/builder/builder_protocol.h"
#include "ui/database/frename.h"
#include "ui/library/library_window.h"
#include "ui/library/structure_assignment.h"
#include "ui/shared/preview.h"
#include "ui/shared/save_failure.h"

namespace solvexa {

namespace {

const QColor kDarkBlue(0, 0, 128);

// A single-selection list whose selection the user can move but not clear.
// The record buttons act on the selected entry, and while they are enabled
// one is always selected; Qt's own single selection would let Ctrl+click,
// Ctrl+Space or a click below the last entry leave none.
class ComponentListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override {
    // An invalid index means the click hit no entry; the selection stays as it is.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    // For a single selection Qt answers Ctrl+click or Ctrl+Space on the selected entry with
    // Deselect, which would leave none selected.
    if (command.testFlag(QItemSelectionModel::Deselect)) return QItemSelectionModel::NoUpdate;
    return command;
  }
};

// Positions count from 1, unlike list entries.
QString NameOf(const ComponentStore& store, int position) {
  return QString::fromStdString(store.GetComponentName(position));
}

}  // namespace

// Holds references to the store, the properties and the main window, so all three must outlive
// this window.
fDatabase::fDatabase(ComponentStore& store, PropertiesStore& properties,
                     std::filesystem::path databaseDirectory, const forms::Form& mainWindow,
                     QWidget* parent)
    : forms::Form(parent),
      store_(store),
      properties_(properties),
      databaseDirectory_(std::move(databaseDirectory)),
      mainWindow_(mainWindow) {
  setObjectName("fDatabase");
  setWindowTitle("UNIFAC Component Database");
  SetOuterSize(4344, 3792);

  forms::Label* title = forms::NewLabel(this, "Label1", "Component Database", 180, 60, 2952, 372);
  title->setFont(forms::MakeFont("ZapfHumnst BT", 12, true));
  title->SetForeColor(kDarkBlue);

  ComponentList = forms::NewControl<ComponentListBox>(this, "ComponentList", 120, 420, 2172, 2160);
  ComponentList->setSelectionMode(QAbstractItemView::SingleSelection);

  Add = forms::NewButton(this, "Add", "Add ...", 3180, 360, 1032, 372);
  Edit = forms::NewButton(this, "Edit", "Edit ...", 3180, 840, 1032, 372);
  Rename = forms::NewButton(this, "Rename", "Rename ...", 3180, 1320, 1032, 372);
  Delete = forms::NewButton(this, "Delete", "Delete ...", 3180, 1800, 1032, 372);
  // Arrows from the ordinary font rather than a symbol font.
  MoveUp = forms::NewButton(this, "MoveUp", QString::fromUtf8("\u2191"), 2460, 720, 252, 312);
  forms::NewLabel(this, "Label4", "Move", 2400, 1140, 492, 252);
  MoveDown = forms::NewButton(this, "MoveDown", QString::fromUtf8("\u2193"), 2460, 1440, 252, 312);
  Reset = forms::NewButton(this, "Reset", "Reset Database ...", 2580, 2400, 1632, 372);
  Library = forms::NewButton(this, "Library", "Library ...", 3180, 2820, 1032, 372);

  forms::NewLabel(this, "Label3", "Preview", 180, 2760, 1992, 252);
  Preview = forms::NewLabel(this, "Preview", "", 120, 3000, 2892, 612);
  Preview->SetBackColor(Qt::white);
  Preview->SetSingleBorder(true);

  Exit = forms::NewButton(this, "Exit", "Exit", 3240, 3240, 1032, 372);

  SetDefaultButton(Add);
  SetCancelButton(Exit);
  forms::SetTabOrder(
      {ComponentList, Add, Edit, Rename, Reset, Library, Exit, MoveUp, MoveDown, Delete});

  connect(ComponentList, &QListWidget::itemSelectionChanged, this, &fDatabase::ComponentListClick);
  connect(Add, &QPushButton::clicked, this, &fDatabase::AddClick);
  connect(Edit, &QPushButton::clicked, this, &fDatabase::EditClick);
  connect(Rename, &QPushButton::clicked, this, &fDatabase::RenameClick);
  connect(Delete, &QPushButton::clicked, this, &fDatabase::DeleteClick);
  connect(MoveUp, &QPushButton::clicked, this, &fDatabase::MoveUpClick);
  connect(MoveDown, &QPushButton::clicked, this, &fDatabase::MoveDownClick);
  connect(Reset, &QPushButton::clicked, this, &fDatabase::ResetClick);
  connect(Library, &QPushButton::clicked, this, &fDatabase::LibraryClick);
  connect(Exit, &QPushButton::clicked, this, &fDatabase::ExitClick);

  DescribeControls();
  NameControls({{QStringLiteral("ComponentList"), QStringLiteral("Components of the database")}});

  // Load.
  CentreOver(mainWindow_);
  // The list has to be filled before an entry can be selected. Both calls block the list's
  // signals, so the connection made above does not fire during loading.
  UpdateDBList();
  if (store_.ComponentCount() == 0) {
    DisableRecordButtons();
  } else {
    SelectEntry(0);
  }
  ComponentList->setFocus();
}

void fDatabase::UpdateDBList() {
  // Clearing and deselecting would otherwise run ComponentListClick in the middle of the rebuild.
  const QSignalBlocker quiet(ComponentList);
  ComponentList->clear();
  for (int k = 1; k <= store_.ComponentCount(); ++k) ComponentList->addItem(NameOf(store_, k));
  ComponentList->setCurrentRow(-1);
  ComponentList->clearSelection();
}

// Replaces the whole of `text`; `position` counts from 1.
void fDatabase::sPreview(int position, QString& text) const {
  text = QString::fromStdString(PreviewText(store_.GetComponentGroups(position)));
}

void fDatabase::DisableRecordButtons() {
  for (QPushButton* button : {Edit, Rename, Delete, MoveUp, MoveDown}) button->setEnabled(false);
}

// Asks the items themselves rather than the current row, since Qt can have a current row that is
// not selected. With single selection the first hit is the only one.
int fDatabase::SelectedEntry() const {
  for (int i = 0; i < ComponentList->count(); ++i) {
    if (ComponentList->item(i)->isSelected()) return i;
  }
  return -1;
}

// Selecting from code refreshes the preview as a click does.
void fDatabase::SelectEntry(int entry) {
  {
    // Qt signals only a selection that changes. With the signal blocked and the handler called
    // below, the preview is refreshed exactly once, even when the entry was already selected.
    const QSignalBlocker quiet(ComponentList);
    ComponentList->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
  }
  ComponentListClick();
}

void fDatabase::ComponentListClick() {
  const int entry = SelectedEntry();
  // Without a selection the preview keeps its former text.
  if (entry < 0) return;
  QString text;
  sPreview(entry + 1, text);
  Preview->SetCaption(text);
}

void fDatabase::AddClick() {
  if (RunComponentBuilder(store_, mainWindow_, BuilderCompletion{}, this) ==
      BuilderOutcome::kStored) {
    // The new record is taken to be the last one, so the last entry is selected after the rebuild.
    // Any other outcome leaves list and selection alone.
    UpdateDBList();
    SelectEntry(ComponentList->count() - 1);
  }
}

void fDatabase::EditClick() {
  const int entry = SelectedEntry();
  if (entry < 0) return;
  const int k = entry + 1;
  // A copy of the text as it stands before the edit; both the check and the builder work from it.
  const std::string groups = store_.GetComponentGroups(k);

  // Texts the builder cannot show are refused before it opens, so the record stays untouched.
  switch (CheckEditable(groups)) {
    case EditRefusal::kTooManyPairs:
      forms::MsgBox(
          "Component specification has more subgroups\r\nthan can be handled by the component "
          "builder",
          forms::MessageStyle::kInformation, "Please note");
      return;
    case EditRefusal::kUnknownSubgroup:
      forms::MsgBox("Component specification can not be read\r\nby the component builder",
                    forms::MessageStyle::kInformation, "Please note");
      return;
    case EditRefusal::kNone:
      break;
  }

  // The key must be read before the edit; afterwards KeyOf describes the changed record and the
  // old key could no longer be formed.
  const PropertiesKey before = KeyOf(store_, k);
  if (EditComponentGroups(store_, mainWindow_, k, groups, this) == BuilderOutcome::kStored) {
    properties_.Rekey(before, KeyOf(store_, k), store_);  // the properties follow the record
  }

  // The list entry stays as it is; only the preview is redrawn, whatever the outcome.
  ComponentListClick();
}

void fDatabase::RenameClick() {
  const int entry = SelectedEntry();
  if (entry < 0) return;
  const int k = entry + 1;

  // The dialog must still exist after ShowModal, because its tag and the typed text are read from
  // it.
  auto dialog = std::make_unique<fRename>(*this, this);
  dialog->SetOldName(NameOf(store_, k));
  dialog->ShowModal();
  if (dialog->TagNumber() == 1) {
    // The name is taken as typed. The box holds at most 20 characters, all
    // of them representable in the file, so the store refuses nothing; a
    // refusal would leave the name as it was.
    const PropertiesKey before = KeyOf(store_, k);
    if (store_.SetComponentName(k, dialog->NewNameText().toStdString()) == StoreStatus::kOk) {
      properties_.Rekey(before, KeyOf(store_, k), store_);
      {
        const QSignalBlocker quiet(ComponentList);
        // takeItem hands the item to the caller, who must delete it. The replacement goes to the
        // same index with the name read back from the store, so the list shows what was stored
        // rather than what was typed.
        delete ComponentList->takeItem(k - 1);
        ComponentList->insertItem(k - 1, NameOf(store_, k));
      }
      SelectEntry(k - 1);
    }
  }
}

void fDatabase::DeleteClick() {
  const int a = SelectedEntry();
  if (a < 0) return;
  const int k = a + 1;
  const std::string question =
      "Do you wish to delete the component\n\r" + store_.GetComponentName(k) + " ?";
  // Any answer but Yes leaves the record alone.
  if (forms::MsgBox(question, forms::MessageStyle::kYesNoExclamationNo, "Delete component") !=
      forms::kIdYes)
    return;

  // Taken before the deletion, because position k then belongs to the following record or to none.
  const PropertiesKey deleted = KeyOf(store_, k);
  store_.DeleteComponent(k);
  properties_.Forget(deleted, store_);
  {
    const QSignalBlocker quiet(ComponentList);
    delete ComponentList->takeItem(a);
    // Taking the current item makes Qt choose another one; this clears it so that the choice below
    // decides.
    ComponentList->clearSelection();
  }
  const int n = store_.ComponentCount();
  if (n == 0) {
    DisableRecordButtons();  // the preview keeps the deleted component's text
  } else if (a < n) {
    SelectEntry(a);
  } else {
    SelectEntry(a - 1);
  }
}

void fDatabase::MoveUpClick() {
  const int entry = SelectedEntry();
  // An entry of 0 is already at the top, and -1 means no selection.
  if (store_.ComponentCount() < 2 || entry <= 0) return;
  const int k = entry + 1;
  store_.SwapComponents(k, k - 1);
  {
    const QSignalBlocker quiet(ComponentList);
    // Only the moved entry is recreated; its neighbour shifts by itself. For entry 2, k is 3:
    // records 3 and 2 are swapped, item 2 is taken out and the name of record 2 goes in at index
    // 1.
    delete ComponentList->takeItem(k - 1);
    ComponentList->insertItem(k - 2, NameOf(store_, k - 1));
  }
  SelectEntry(k - 2);
}

void fDatabase::MoveDownClick() {
  const int entry = SelectedEntry();
  if (store_.ComponentCount() < 2 || entry < 0 || entry >= ComponentList->count() - 1) return;
  const int k = entry + 1;
  store_.SwapComponents(k, k + 1);
  {
    const QSignalBlocker quiet(ComponentList);
    // For entry 1, k is 2: once item 1 is taken, the former entry 2 slides to index 1, and the
    // name of record 3 goes in at index 2.
    delete ComponentList->takeItem(k - 1);
    ComponentList->insertItem(k, NameOf(store_, k + 1));
  }
  SelectEntry(k);
}

void fDatabase::ResetClick() {
  // An empty store has nothing to lose, so no question is asked.
  if (store_.ComponentCount() > 0) {
    // The text is the program's own, "pernamently" included.
    const std::string question =
        "Resetting the database will pernamently\n\rclear the current database.\n\r\n\r"
        "Are you sure you want to reset the database?";
    if (forms::MsgBox(question, forms::MessageStyle::kYesNoExclamationNo, "Reset Database") !=
        forms::kIdYes)
      return;
  }
  ResetToDefaultComponents(store_);
  // Runs after the reset because it links the records that are now in the store.
  LinkDefaultComponents(properties_, store_, LibraryCompounds());
  UpdateDBList();
  SelectEntry(0);
}

// As Add: the list is rebuilt and the last new component selected.
void fDatabase::LibraryClick() {
  // The library window reports no outcome, so a larger count is the sign that components were
  // added.
  const int countBefore = store_.ComponentCount();
  {
    LibraryWindow library(store_, properties_, databaseDirectory_, LibraryCompounds(),
                          AssignGroupsOfStructure, *this, this);
    library.ShowModal();
  }
  if (store_.ComponentCount() > countBefore) {
    UpdateDBList();
    SelectEntry(ComponentList->count() - 1);
  }
}

// Every change stays in the store when the save fails, so the next Exit
// tries again.
void fDatabase::ExitClick() {
  // The window hides whether or not the save succeeds; a failure is only reported.
  const Status saved = SaveDatabaseAndProperties(store_, properties_, databaseDirectory_);
  if (!saved.ok()) ReportSaveFailure(saved);
  hide();
}

void fDatabase::SystemClose() { ExitClick(); }

}  // namespace solvexa
