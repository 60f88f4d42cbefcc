#include "ui/builder/fbuilder.h"

#include "model/parameter_tables.h"
#include "platform/text/text_conventions.h"
#include "ui/builder/builder_rules.h"
#include "ui/builder/group_text.h"

#include <QEvent>
#include <QGroupBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <vector>

namespace solvexa {

namespace {

void SetBold(QWidget* control) {
  QFont font = control->font();
  font.setBold(true);
  control->setFont(font);
}

// The subgroup list: simple multiple selection, where a click or the space
// bar toggles the one item under it. Qt's multiple selection would also
// select by dragging across items and by Ctrl+A, several items in one
// change, while the rows follow the selection one item per Click.
class SubgroupList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  void selectAll() override {}

 protected:
  [[nodiscard]] QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override {
    if (event != nullptr && event->type() == QEvent::MouseMove) {
      return QItemSelectionModel::NoUpdate;
    }
    return QListWidget::selectionCommand(index, event);
  }
};

// Rows stand 300 twips apart; the labels sit 60 twips below the boxes.
constexpr int kRowPitchTwips = 300;
constexpr int kRowLabelTopTwips = 600;
constexpr int kRowBoxTopTwips = 540;

}  // namespace

fBuilder::fBuilder(ComponentStore& store, const forms::Form& mainWindow, QWidget* parent)
    : forms::Form(parent), store_(store) {
  setObjectName("fBuilder");
  setWindowTitle("UNIFAC Component Builder - Step 2 of 2");
  SetOuterSize(6456, 4464);

  CreateControls();
  ConnectControls();
  DescribeControls();
  NameControls({{QStringLiteral("List1"), QStringLiteral("UNIFAC subgroups")}});
  for (int k = 0; k < kBuilderRows; ++k) {
    NumSub[static_cast<std::size_t>(k)]->setAccessibleName(
        QStringLiteral("Count of chosen subgroup %1").arg(k + 1));
  }

  // Load.
  CentreOver(mainWindow);
  for (int k = 0; k < kBuilderRows; ++k) EmptyRow(k);
  for (int s = 1; s <= kSubgroupCount; ++s) List1->addItem(RowTextsFor(s).groupName);
  UpdateRQ();
}

void fBuilder::CreateControls() {
  forms::NewLabel(this, "Label1", "Selected subgroups", 60, 180, 1512, 252);

  List1 = forms::NewControl<SubgroupList>(this, "List1", 60, 420, 1452, 3504);
  List1->setSelectionMode(QAbstractItemView::MultiSelection);

  auto* frame1 = forms::NewControl<QGroupBox>(this, "Frame1", 1620, 0, 4752, 852);
  auto* frame2 = forms::NewControl<QGroupBox>(this, "Frame2", 1620, 840, 4752, 3084);

  Command1 = forms::NewButton(this, "Command1", "Cancel", 2400, 4020, 1092, 372);
  Command2 = forms::NewButton(this, "Command2", "<<  Back", 3780, 4020, 1092, 372);
  Command3 = forms::NewButton(this, "Command3", "Next  >>", 5040, 4020, 1092, 372);

  forms::NewLabel(frame1, "Label2", "Component Name:", 180, 180, 2232, 192);
  CompName = forms::NewLabel(frame1, "CompName", "", 300, 420, 2232, 252);
  SetBold(CompName);
  forms::NewLabel(frame1, "Label4", "Total R:", 2820, 240, 732, 252);
  forms::NewLabel(frame1, "Label5", "Total Q:", 2820, 480, 732, 192);
  TotalR = forms::NewLabel(frame1, "TotalR", "", 3540, 240, 1032, 252);
  SetBold(TotalR);
  TotalQ = forms::NewLabel(frame1, "TotalQ", "", 3540, 480, 1032, 252);
  SetBold(TotalQ);

  forms::NewLabel(frame2, "Label8", "Sub #", 180, 240, 612, 252);
  forms::NewLabel(frame2, "Label9", "Group", 780, 240, 552, 252);
  forms::NewLabel(frame2, "Label10", "Main #", 1800, 240, 732, 252);
  forms::NewLabel(frame2, "Label11", "R", 2580, 240, 192, 252);
  forms::NewLabel(frame2, "Label12", "Q", 3300, 240, 192, 252);
  forms::NewLabel(frame2, "Label13", "Number", 3960, 240, 672, 192);

  auto* digitsOnly =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (int k = 0; k < kBuilderRows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const int labelTop = kRowLabelTopTwips + kRowPitchTwips * k;
    const int boxTop = kRowBoxTopTwips + kRowPitchTwips * k;
    SubNum[i] = forms::NewLabel(frame2, forms::ArrayName("SubNum", k), "", 180, labelTop, 312, 252);
    SubNum[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    GroupName[i] =
        forms::NewLabel(frame2, forms::ArrayName("GroupName", k), "", 780, labelTop, 852, 252);
    SetBold(GroupName[i]);
    MainNum[i] =
        forms::NewLabel(frame2, forms::ArrayName("MainNum", k), "", 1800, labelTop, 312, 252);
    MainNum[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    R[i] = forms::NewLabel(frame2, forms::ArrayName("R", k), "", 2460, labelTop, 672, 252);
    R[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Q[i] = forms::NewLabel(frame2, forms::ArrayName("Q", k), "", 3180, labelTop, 672, 252);
    Q[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    NumSub[i] = forms::NewControl<forms::TextBox>(frame2, forms::ArrayName("NumSub", k), 3960,
                                                  boxTop, 432, 288);
    NumSub[i]->setAlignment(Qt::AlignRight);
    NumSub[i]->setMaxLength(3);
    // Typed keys pass the count filter below; a paste or a drop reaches no
    // filter, so the box itself takes nothing but digits.
    NumSub[i]->setValidator(digitsOnly);
    NumSub[i]->setText("1");
    Spin[i] = forms::NewControl<forms::SpinButton>(frame2, forms::ArrayName("Spin", k), 4440,
                                                   boxTop, 192, 288);
  }

  // Tab order: the list, the three buttons, then the count boxes row by row.
  forms::SetTabOrder({List1, Command1, Command2, Command3, NumSub[0]});
  for (std::size_t k = 1; k < NumSub.size(); ++k) setTabOrder(NumSub[k - 1], NumSub[k]);
  List1->setFocus();
  SetCancelButton(Command1);
  SetDefaultButton(Command3);
}

void fBuilder::ConnectControls() {
  for (int k = 0; k < kBuilderRows; ++k) {
    const auto i = static_cast<std::size_t>(k);
    forms::TextBox* box = NumSub[i];
    box->KeyPress = [box](int code) { return CountKeyFilter(code, box->text().toStdString()); };
    connect(box, &QLineEdit::textChanged, this, [this, k](const QString& text) {
      if (k < rows_.Size()) rows_.SetCount(k, text.toStdString());
      UpdateRQ();
    });
    connect(box, &forms::TextBox::LostFocus, this, [this, k] { OnNumSubLostFocus(k); });
    connect(Spin[i], &forms::SpinButton::SpinUp, this, [this, k] { OnSpinUp(k); });
    connect(Spin[i], &forms::SpinButton::SpinDown, this, [this, k] { OnSpinDown(k); });
  }

  connect(Command1, &QPushButton::clicked, this, &fBuilder::OnCancel);
  connect(Command2, &QPushButton::clicked, this, &fBuilder::OnBack);
  connect(Command3, &QPushButton::clicked, this, &fBuilder::OnNext);
  connect(List1, &QListWidget::itemSelectionChanged, this, &fBuilder::OnList1Click);
}

void fBuilder::OpenForEdit(const QString& name, const BuilderRows& rows,
                           std::optional<int> position) {
  CompName->SetCaption(name);
  Command2->setVisible(false);
  setWindowTitle("Edit component");
  editing_ = true;
  editPosition_ = position;
  // The list's selection follows the rows; the window is hidden, so the
  // selection makes no rows of its own.
  for (const BuilderRowValue& row : rows.Values()) {
    if (QListWidgetItem* item = List1->item(row.subgroup - 1)) item->setSelected(true);
  }
  while (rows_.Size() > 0) DeselectLoc(0);
  for (const BuilderRowValue& row : rows.Values()) {
    if (!rows_.Append(row.subgroup, row.count)) break;
    ShowRow(rows_.Size() - 1);
  }
  UpdateRQ();
}

void fBuilder::SetComponentName(const QString& name) { CompName->SetCaption(name); }

void fBuilder::SetEditPosition(int position) {
  editing_ = true;
  editPosition_ = position;
}

bool fBuilder::RowShown(int row) const { return row < rows_.Size(); }

void fBuilder::EmptyRow(int row) {
  const auto i = static_cast<std::size_t>(row);
  SubNum[i]->SetCaption("");
  GroupName[i]->SetCaption("");
  MainNum[i]->SetCaption("");
  R[i]->SetCaption("");
  Q[i]->SetCaption("");
  NumSub[i]->setVisible(false);
  Spin[i]->setVisible(false);
}

// Fills row `row` of the window from the row model.
void fBuilder::ShowRow(int row) {
  const auto i = static_cast<std::size_t>(row);
  const BuilderRowValue& value = rows_.At(row);
  const SubgroupRowTexts texts = RowTextsFor(value.subgroup);
  SubNum[i]->SetCaption(texts.subNum);
  GroupName[i]->SetCaption(texts.groupName);
  MainNum[i]->SetCaption(texts.mainNum);
  R[i]->SetCaption(texts.r);
  Q[i]->SetCaption(texts.q);
  const std::string count = value.count;  // setText writes back into the model
  NumSub[i]->setText(QString::fromStdString(count));
  NumSub[i]->setVisible(true);
  Spin[i]->setVisible(true);
}

void fBuilder::UpdateRQ() {
  std::vector<RQRowTexts> rows;
  for (const BuilderRowValue& row : rows_.Values()) {
    const SubgroupRowTexts texts = RowTextsFor(row.subgroup);
    rows.push_back({texts.r.toStdString(), texts.q.toStdString(), row.count});
  }
  const RQTotalsText totals = TotalsOf(rows);
  TotalR->SetCaption(QString::fromStdString(totals.r));
  TotalQ->SetCaption(QString::fromStdString(totals.q));
}

void fBuilder::SelectSub(int index) {
  if (!rows_.Append(index + 1)) return;
  ShowRow(rows_.Size() - 1);
}

void fBuilder::DeselectLoc(int row) {
  if (row < 0 || row >= rows_.Size()) return;
  rows_.Remove(row);
  for (int k = row; k < rows_.Size(); ++k) ShowRow(k);
  for (int k = rows_.Size(); k < kBuilderRows; ++k) EmptyRow(k);
}

// Brings the rows in line with the list's selection, one change per event:
// the first row whose subgroup is no longer selected goes; otherwise the
// lowest selected subgroup without a row gets one (or is refused when all
// eight rows are taken). Selections set while the window is hidden belong to
// a caller that fills the rows itself.
void fBuilder::OnList1Click() {
  if (!isVisible()) return;

  for (int k = 0; k < rows_.Size(); ++k) {
    QListWidgetItem* item = List1->item(rows_.At(k).subgroup - 1);
    if (item == nullptr || !item->isSelected()) {
      DeselectLoc(k);
      UpdateRQ();
      return;
    }
  }

  for (int i = 0; i < List1->count(); ++i) {
    if (!List1->item(i)->isSelected()) continue;
    if (rows_.RowOf(i + 1) >= 0) continue;
    if (!rows_.Full()) {
      SelectSub(i);
    } else {
      forms::MsgBox("A maximum of eight subgroups is\r\nallowed in this component builder",
                    forms::MessageStyle::kInformation, "Please note");
      List1->item(i)->setSelected(false);
    }
    UpdateRQ();
    return;
  }
}

void fBuilder::OnNumSubLostFocus(int row) {
  forms::TextBox* box = NumSub[static_cast<std::size_t>(row)];
  if (CountNeedsReset(box->text().toStdString())) box->setText("1");
}

void fBuilder::OnSpinUp(int row) {
  forms::TextBox* box = NumSub[static_cast<std::size_t>(row)];
  box->setText(QString::fromStdString(SpinUpText(box->text().toStdString())));
  UpdateRQ();
}

void fBuilder::OnSpinDown(int row) {
  forms::TextBox* box = NumSub[static_cast<std::size_t>(row)];
  box->setText(QString::fromStdString(SpinDownText(box->text().toStdString())));
  UpdateRQ();
}

void fBuilder::OnCancel() {
  outcome_ = BuilderOutcome::kCancelled;
  EndWithTag("0");
}

// No control box is offered; a close by the window system is a Cancel.
void fBuilder::SystemClose() { OnCancel(); }

void fBuilder::OnBack() { EndWithTag("1"); }

void fBuilder::OnNext() {
  // Enter presses Next without moving the focus, so a count box may still
  // hold an empty text or zeros: correct it as leaving the box would.
  for (int k = 0; k < kBuilderRows && RowShown(k); ++k) OnNumSubLostFocus(k);

  if (!RowShown(0)) {
    forms::MsgBox("At least one subgroup must be selected", forms::MessageStyle::kExclamation,
                  "Please note");
    return;
  }

  std::vector<BuilderRow> rows;
  for (const BuilderRowValue& row : rows_.Values()) {
    rows.push_back({RowTextsFor(row.subgroup).subNum, QString::fromStdString(row.count)});
  }
  std::array<bool, kSubgroupCount> selected{};
  for (int i = 0; i < List1->count() && i < kSubgroupCount; ++i) {
    selected[static_cast<std::size_t>(i)] = List1->item(i)->isSelected();
  }
  const std::string groups = GroupTextOf(rows, selected);

  // A text cut to the field's width would lose or damage its last pairs.
  if (groups.size() > static_cast<std::size_t>(kGroupsChars)) {
    forms::MsgBox("Component specification is too long\r\nto be stored in the database",
                  forms::MessageStyle::kExclamation, "Please note");
    return;
  }

  const bool stored = StoreGroups(groups);
  outcome_ = stored ? BuilderOutcome::kStored : BuilderOutcome::kRefused;
  EndWithTag(stored ? "2" : "0");
}

bool fBuilder::StoreGroups(const std::string& groups) {
  const std::string name = TrimCopy(CompName->Caption().toStdString());
  if (!editing_) return store_.AddComponent(name, groups) == StoreStatus::kOk;

  // Edit mode: the record the window was opened on, by position; without a
  // position, the first component of that name.
  if (editPosition_) {
    return store_.SetComponentGroups(*editPosition_, groups) == StoreStatus::kOk;
  }
  for (int i = 1; i <= store_.ComponentCount(); ++i) {
    if (Trim(store_.GetComponentName(i)) == name) {
      return store_.SetComponentGroups(i, groups) == StoreStatus::kOk;
    }
  }
  return false;
}

}  // namespace solvexa
