/*
 * Lets the user pick library compounds or type a SMILES, and stores the choice in the component
 * database. The list's selection and the SMILES box exclude each other: a choice made in one
 * clears the other with signals blocked, then sets the preview and the Add button. structure_
 * holds the groups of the typed SMILES, and AddClick takes it before the list when its groups are
 * not empty, so it must be reset whenever the box is cleared. Each component passes through Store,
 * which may ask for a name; the database is saved once after the last.
 */
#include "ui/library/library_window.h"

#include <QColor>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <utility>

#include "database/database_file.h"
#include "platform/text/text_conventions.h"
#include "ui/builder/funame.h"
#include "ui/library/library_logic.h"
#include "ui/shared/save_failure.h"

namespace solvexa {

namespace {

constexpr int kCompoundRole = Qt::UserRole;  // item data: the compound's place in the library
const QColor kDarkBlue(0, 0, 128);

// The size is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The width a list cell needs to show `text` whole: the text and the
// margins the style puts on either side of an item's text.
int FormulaPixels(const QTreeWidget& list, std::string_view text) {
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  return list.fontMetrics().horizontalAdvance(Text(text)) + 2 * margin;
}

}  // namespace

LibraryWindow::LibraryWindow(ComponentStore& store, PropertiesStore& properties,
                             std::filesystem::path databaseDirectory,
                             std::span<const LibraryCompound> library, AssignGroups assign,
                             const forms::Form& owner, QWidget* parent)
    : forms::Form(parent),
      store_(store),
      properties_(properties),
      databaseDirectory_(std::move(databaseDirectory)),
      library_(library),
      assign_(std::move(assign)),
      owner_(owner) {
  setObjectName("LibraryWindow");
  setWindowTitle("UNIFAC Compound Library");
  SetOuterSize(6900, 5700);

  forms::Label* title = forms::NewLabel(this, "Label1", "Compound Library", 180, 60, 4000, 372);
  title->setFont(forms::MakeFont("ZapfHumnst BT", 12, true));
  title->SetForeColor(kDarkBlue);

  forms::NewLabel(this, "Label2", "Search:", 180, 540, 852, 252);
  Search = forms::NewControl<forms::TextBox>(this, "Search", 1080, 480, 4440, 288);

  CompoundList = forms::NewControl<QTreeWidget>(this, "CompoundList", 120, 900, 5400, 3000);
  CompoundList->setColumnCount(3);
  CompoundList->setHeaderLabels({"Name", "Formula", "CAS"});
  CompoundList->setRootIsDecorated(false);
  CompoundList->setUniformRowHeights(true);
  CompoundList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  CompoundList->setSortingEnabled(false);
  CompoundList->header()->setStretchLastSection(true);
  CompoundList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // columns fit the width
  // The formula column is as wide as the library's widest molecular formula
  // needs (at least 1200 twips, at most 1800); a wider formula, such as the
  // databank's for air, shows whole in its tooltip.
  int formulaPixels = forms::TwipsToPixels(1200);
  for (const LibraryCompound& compound : library_) {
    if (!compound.formula.empty())
      formulaPixels = std::max(formulaPixels, FormulaPixels(*CompoundList, compound.formula));
  }
  formulaPixels = std::min(formulaPixels, forms::TwipsToPixels(1800));
  CompoundList->setColumnWidth(kLibraryFormulaColumn, formulaPixels);
  // Name and formula share 3840 twips: a formula column of 1200 leaves 2640 for the name, one of
  // 1800 leaves 2040. The last column stretches over the rest.
  CompoundList->setColumnWidth(kLibraryNameColumn, forms::TwipsToPixels(3840) - formulaPixels);

  forms::NewLabel(this, "Label4", "SMILES:", 180, 4080, 852, 252);
  Smiles = forms::NewControl<forms::TextBox>(this, "Smiles", 1080, 4020, 4440, 288);
  Smiles->setEnabled(static_cast<bool>(assign_));

  forms::NewLabel(this, "Label3", "Preview", 180, 4440, 1992, 252);
  Preview = forms::NewLabel(this, "Preview", "", 120, 4680, 5400, 852);
  Preview->SetBackColor(Qt::white);
  Preview->SetSingleBorder(true);
  Preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Add = forms::NewButton(this, "Add", "Add", 5700, 900, 1032, 372);
  Add->setEnabled(false);
  Close = forms::NewButton(this, "Close", "Close", 5700, 5160, 1032, 372);

  SetDefaultButton(Add);
  SetCancelButton(Close);
  forms::SetTabOrder({Search, CompoundList, Smiles, Add, Close});

  connect(Search, &QLineEdit::textChanged, this, &LibraryWindow::SearchChange);
  connect(CompoundList, &QTreeWidget::itemSelectionChanged, this,
          &LibraryWindow::CompoundListClick);
  // The current entry can change while the selection stays the same, and the preview depends on
  // both, so both signals lead to the same slot.
  connect(CompoundList, &QTreeWidget::currentItemChanged, this, &LibraryWindow::CompoundListClick);
  connect(Smiles, &QLineEdit::textChanged, this, &LibraryWindow::SmilesChange);
  connect(Add, &QPushButton::clicked, this, &LibraryWindow::AddClick);
  connect(Close, &QPushButton::clicked, this, &LibraryWindow::CloseClick);

  DescribeControls();
  NameControls({{QStringLiteral("Search"),
                 QStringLiteral("Search the library by name, CAS number or formula")},
                {QStringLiteral("CompoundList"), QStringLiteral("Library compounds")},
                {QStringLiteral("Smiles"), QStringLiteral("SMILES of a structure")}});

  // Load.
  CentreOver(owner_);
  // Runs after the column widths are set, since FillList compares each formula with the width of
  // its column to decide on a tooltip.
  FillList();
  Search->setFocus();
}

// The item must be one that FillList made, as the index comes from its data. The reference points
// into the caller's library, not into the list, so it outlives the item.
const LibraryCompound& LibraryWindow::CompoundOf(const QTreeWidgetItem* item) const {
  return library_[item->data(kLibraryNameColumn, kCompoundRole).toULongLong()];
}

// The entries the search finds; those still shown stay selected.
void LibraryWindow::FillList() {
  // The selection is noted as library indices before clear() deletes the items. An entry the new
  // search does not find loses its selection for good, even if a later search shows it again.
  std::vector<std::size_t> selected;
  for (const QTreeWidgetItem* item : CompoundList->selectedItems())
    selected.push_back(item->data(kLibraryNameColumn, kCompoundRole).toULongLong());
  const QColor outside = palette().color(QPalette::Disabled, QPalette::Text);
  {
    // Without the blocker, each setSelected below could run CompoundListClick on a partly restored
    // selection; it runs once at the end instead.
    const QSignalBlocker quiet(CompoundList);
    CompoundList->clear();
    QList<QTreeWidgetItem*> items;
    for (const std::size_t i : FilterLibrary(library_, Search->text().toStdString())) {
      const LibraryCompound& compound = library_[i];
      auto* item = new QTreeWidgetItem(
          QStringList{Text(compound.name), Text(ListFormula(compound)), Text(compound.cas)});
      // The row says nothing about the place in the library: if the search finds entries 7 and 2
      // in that order, row 0 carries 7 and row 1 carries 2.
      item->setData(kLibraryNameColumn, kCompoundRole, QVariant::fromValue<qulonglong>(i));
      if (FormulaPixels(*CompoundList, ListFormula(compound)) >
          CompoundList->columnWidth(kLibraryFormulaColumn))
        item->setToolTip(kLibraryFormulaColumn, Text(ListFormula(compound)));
      // The grey text is only a hint: such an entry can still be selected and previewed, and
      // AddClick reports it instead of storing it.
      if (!CanBeAdded(compound)) {
        for (int c = 0; c < 3; ++c) item->setForeground(c, outside);
      }
      items.push_back(item);
    }
    CompoundList->addTopLevelItems(items);
    CompoundList->scrollToTop();
    // An item can be selected only once it belongs to the tree, so this comes after
    // addTopLevelItems.
    for (QTreeWidgetItem* item : items) {
      const auto i =
          static_cast<std::size_t>(item->data(kLibraryNameColumn, kCompoundRole).toULongLong());
      if (std::find(selected.begin(), selected.end(), i) != selected.end()) item->setSelected(true);
    }
  }
  CompoundListClick();
}

void LibraryWindow::SearchChange() { FillList(); }

// Walks the rows from top to bottom, so compounds are added and reported in the order shown, not
// in the order clicked.
std::vector<const LibraryCompound*> LibraryWindow::ChosenCompounds() const {
  std::vector<const LibraryCompound*> chosen;
  for (int row = 0; row < CompoundList->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = CompoundList->topLevelItem(row);
    if (item->isSelected()) chosen.push_back(&CompoundOf(item));
  }
  return chosen;
}

// The list's choice replaces a typed structure; the preview shows the
// entry under the cursor, or else the first one chosen.
void LibraryWindow::CompoundListClick() {
  const std::vector<const LibraryCompound*> chosen = ChosenCompounds();
  if (chosen.empty()) {
    // With text in the SMILES box the preview and Add belong to that structure, so a search that
    // leaves nothing selected must not touch them.
    if (Smiles->text().isEmpty()) {
      Preview->SetCaption(QString());
      Add->setEnabled(false);
    }
    return;
  }
  if (!Smiles->text().isEmpty()) {
    // Unblocked, clearing the box would run SmilesChange, which would clear the selection just
    // made. structure_ is therefore reset by hand.
    const QSignalBlocker quiet(Smiles);
    Smiles->clear();
    structure_ = {};
  }
  const QTreeWidgetItem* current = CompoundList->currentItem();
  // The current entry need not be selected, for instance after a Ctrl+click that deselects it.
  const LibraryCompound& shown =
      current != nullptr && current->isSelected() ? CompoundOf(current) : *chosen.front();
  Preview->SetCaption(Text(CompoundPreviewText(shown)));
  // One compound that can be added is enough: with three chosen and one outside the table, Add
  // stores two and reports the third.
  bool any = false;
  for (const LibraryCompound* compound : chosen) any = any || CanBeAdded(*compound);
  Add->setEnabled(any);
}

// A typed structure replaces the list's choice; its groups are assigned as
// the user types.
void LibraryWindow::SmilesChange() {
  {
    const QSignalBlocker quiet(CompoundList);
    CompoundList->clearSelection();
  }
  const std::string smiles = TrimCopy(Smiles->text().toStdString());
  if (smiles.empty() || !assign_) {
    structure_ = {};
    Preview->SetCaption(QString());
    Add->setEnabled(false);
    return;
  }
  // Runs at each change of the text, so a half-typed SMILES may show a refusal until it is
  // complete. Empty groups mark the refusal, here and in AddClick.
  structure_ = assign_(smiles);
  Preview->SetCaption(Text(structure_.groups.empty()
                               ? StructureRefusalText(structure_.reason)
                               : StructurePreviewText(structure_.groups, structure_.parts)));
  Add->setEnabled(!structure_.groups.empty());
}

std::string LibraryWindow::AskName(const std::string& offered) {
  auto nameStep = std::make_unique<fUName>(store_, owner_, this);
  nameStep->setWindowTitle("UNIFAC Compound Library - Name");
  nameStep->OfferName(Text(offered));
  // Only a Tag of 1 after the modal step counts as a confirmed name; any other value, the starting
  // -1 included, gives the empty text, on which Store gives up.
  nameStep->Tag = "-1";
  nameStep->ShowModal();
  if (nameStep->TagNumber() != 1) return {};
  return TrimCopy(nameStep->Name().toStdString());
}

std::string LibraryWindow::Store(const std::string& name, const std::string& groups,
                                 const ComponentProperties& properties) {
  std::string stored = name;
  // A name the file cannot hold as it stands goes through the name step's
  // checks, offered cut to the name field for the user to edit: nothing is
  // stored under a name that would be cut without the user seeing it.
  if (CheckLibraryName(stored, store_) != LibraryNameCheck::kAccepted) {
    stored = AskName(NameForEditing(stored));
    if (stored.empty()) return {};
  }
  // Only a name the file cannot represent leads to another turn, with a new name from the user.
  // Success leaves the loop; a failure that no other name would cure returns with nothing stored.
  for (;;) {
    const StoreStatus status = store_.AddComponent(stored, groups);
    if (status == StoreStatus::kOk) break;
    if (status == StoreStatus::kNotRepresentable) {
      forms::MsgBox("The database file cannot hold this name:\r\n" + stored,
                    forms::MessageStyle::kInformation, "Please note");
      stored = AskName(NameForEditing(stored));
      if (stored.empty()) return {};
      continue;
    }
    const std::string why = status == StoreStatus::kFull
                                ? "The database holds as many components as it can."
                                : "Its group text is longer than the database's " +
                                      std::to_string(kGroupsChars) + " characters.";
    // append changes stored itself, which does no harm only because the function returns the empty
    // text right after.
    forms::MsgBox(stored.append(" cannot be added.\r\n").append(why),
                  forms::MessageStyle::kExclamation, "Please note");
    return {};
  }
  // Set only once the component is in the store, and under the final name, which may differ from
  // the library's if the user edited it.
  properties_.Set(KeyOf(stored, groups), properties);
  return stored;
}

void LibraryWindow::AddClick() {
  if (!Add->isEnabled()) return;
  std::vector<std::string> added;
  std::vector<std::string> outside;
  // Non-empty groups mean that a typed structure is the current choice; otherwise the list's
  // selection counts.
  if (!structure_.groups.empty()) {
    const std::string smiles = TrimCopy(Smiles->text().toStdString());
    // The very SMILES of a library compound brings its name and properties.
    const LibraryCompound* known = CompoundWithSmiles(library_, smiles);
    ComponentProperties properties;
    if (known != nullptr) properties = PropertiesOf(*known);
    properties.smiles = smiles;
    // The groups are those assigned to the structure, even when a library compound matches.
    // Without a match there is no name to offer, so Store starts from an empty one.
    const std::string name = Store(known != nullptr ? std::string(known->name) : std::string(),
                                   structure_.groups, properties);
    if (!name.empty()) added.push_back(name);
  } else {
    for (const LibraryCompound* compound : ChosenCompounds()) {
      if (!CanBeAdded(*compound)) {
        outside.emplace_back(compound->name);
        continue;
      }
      // Cancelling the name step skips this compound only; the loop goes on with the next.
      const std::string name = Store(std::string(compound->name), std::string(compound->groups),
                                     PropertiesOf(*compound));
      if (!name.empty()) added.push_back(name);
    }
  }

  if (!added.empty()) {
    const Status saved = SaveDatabaseAndProperties(store_, properties_, databaseDirectory_);
    if (!saved.ok()) ReportSaveFailure(saved);
  }
  if (!outside.empty()) {
    std::string text = "Outside the UNIFAC parameter table, not added:";
    for (const std::string& name : outside) text += "\r\n" + name;
    forms::MsgBox(text, forms::MessageStyle::kInformation, "Please note");
  }
  // With nothing added, the selection, the SMILES and the preview stay as they were, so the user
  // can try again.
  if (added.empty()) return;

  std::string done = "Added to the database:";
  for (const std::string& name : added) done += "\r\n" + name;
  {
    const QSignalBlocker quietList(CompoundList);
    const QSignalBlocker quietBox(Smiles);
    CompoundList->clearSelection();
    Smiles->clear();
  }
  // The blocked signals kept SmilesChange from doing this. Groups left here would make the next
  // Add store the old structure in place of the compound then chosen in the list.
  structure_ = {};
  Add->setEnabled(false);
  Preview->SetCaption(Text(done));
}

// The window is only hidden, not destroyed, and Tag is set before it disappears.
void LibraryWindow::CloseClick() {
  Tag = "0";
  hide();
}

void LibraryWindow::SystemClose() { CloseClick(); }

}  // namespace solvexa
